#ifndef ME_SHOW_IMAGE_MODEL_H
#define ME_SHOW_IMAGE_MODEL_H

#include "GuiNamespace.h"
#include "ME_EditorElementModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// A picture of the package centred in its element; never selected.
class ShowImageModel : public EditorElementModel
{
public:
    static constexpr size_t imageFilenameSize = 256;
    // Longest size-policy text read, with its terminating zero.
    static constexpr size_t sizePolicyBufferSize = 50;

    ShowImageModel(const uint32_t& uidlPosition, AbstractModel* parent);
    // For the home image, which reads the same entry under its own kind.
    ShowImageModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent);

    bool isSelectable() const override { return false; }
    void refreshParameter() override;

    const char* getImage() const { return imageFilename; }
    Core::Gui::SizePolicy_enum getSizePolicy() const { return sizePolicy; }

private:
    char imageFilename[imageFilenameSize];
    Core::Gui::SizePolicy_enum sizePolicy;

    void readImageEntry(const uint32_t& uidlPosition);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
