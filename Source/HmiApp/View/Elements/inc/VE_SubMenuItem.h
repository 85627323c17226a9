#ifndef VE_SUB_MENU_ITEM_H
#define VE_SUB_MENU_ITEM_H

#include "Image.h"
#include "Label.h"
#include "ME_SubMenuItemModel.h"
#include "Point.h"
#include "Rect.h"
#include "StyleColors.h"
#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// One slot of a sub-menu's list: title, info line and, for an entry leading to a
// further sub-menu, a hint. The selected slot is framed while its screen has the focus.
class SubMenuItem : public EditorElement
{
public:
    using SubMenuItemModel = Model::Element::SubMenuItemModel;
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    struct Colors
    {
        ColorDefinition_enum text;
        ColorDefinition_enum background;
    };

    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect infoLineRect;
    static const Core::Entities::Point navHintPosition;
    static constexpr int focusBorderWidth = 2;
    static constexpr Colors enabledColors = {Core::Gui::StyleColors::COLOR_1, Core::Gui::StyleColors::COLOR_2};
    static constexpr Colors selectedColors = {Core::Gui::StyleColors::COLOR_2, Core::Gui::StyleColors::COLOR_10};
    static constexpr Colors disabledColors = {Core::Gui::StyleColors::COLOR_40, Core::Gui::StyleColors::COLOR_38};
    static constexpr Colors selectedDisabledColors = {Core::Gui::StyleColors::COLOR_28,
                                                      Core::Gui::StyleColors::COLOR_39};

    SubMenuItem(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    void setModel(EditorElementModel* model) override;
    SubMenuItemModel* getModel() const;
    int16_t getPreferredHeightForWidth(int16_t width) override;
    // Also false when the entry's activation disables it.
    bool isEnabled() const;

    void paintEvent(LCD_RECT* rect) override;

private:
    bool isScreenFocused() const;
    void paintNavigateHint();

    Core::Gui::Image navHintImage;
    Core::Gui::Label lblInfoLine;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
