#ifndef ME_TEXT_ELEMENT_MODEL_H
#define ME_TEXT_ELEMENT_MODEL_H

#include "DynamicText.h"
#include "ME_EditorElementModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// A text of the UIDL with live arguments; never selected.
class TextElementModel : public EditorElementModel
{
public:
    TextElementModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent);

    bool isSelectable() const override { return false; }
    // Reads the text's arguments again when the entry asks for it.
    void refreshParameter() override;

    Core::Gui::DynamicText* getText() { return &dynamicText; }

protected:
    Core::Gui::DynamicText dynamicText;
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
