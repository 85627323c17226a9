#ifndef ME_SPACER_MODEL_H
#define ME_SPACER_MODEL_H

#include "GuiNamespace.h"
#include "ME_EditorElementModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// Empty space of a given size in an editor's layout; never selected.
class SpacerModel : public EditorElementModel
{
public:
    // Longest size-policy text read, with its terminating zero.
    static constexpr size_t sizePolicyBufferSize = 50;

    SpacerModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent);

    bool isSelectable() const override { return false; }
    void refreshParameter() override {}

    uint32_t getSpacing() const { return spacing; }
    Core::Gui::SizePolicy_enum getSizePolicy() const { return sizePolicy; }

private:
    uint32_t spacing;
    Core::Gui::SizePolicy_enum sizePolicy;
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
