#ifndef VE_SELECTION_LIST_VIEW_H
#define VE_SELECTION_LIST_VIEW_H

#include "AbstractList.h"
#include "Image.h"
#include "Label.h"
#include "ScrollBar.h"
#include "SelectionFrame.h"
#include "StyleColors.h"
#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// What the selection list and the localisation list share: a framed list of rows under
// the title, scroll hints above and below the frame, a scroll bar beside it, and rows
// with an action hint on the left and the tick on the right. The wheel moves the
// selection, Enter ticks the selected entry.
class SelectionListView : public EditorElement, public Core::Gui::AbstractList
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    static constexpr ColorDefinition_enum itemBkFocusedColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum itemBkFocusedColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr ColorDefinition_enum itemBkOddRowColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemBkOddRowColorDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemBkEvenRowColorEnabled = Core::Gui::StyleColors::COLOR_6;
    static constexpr ColorDefinition_enum itemBkEvenRowColorDisabled = Core::Gui::StyleColors::COLOR_6;
    static constexpr ColorDefinition_enum itemTextFocusedColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemTextFocusedColorDisabled = Core::Gui::StyleColors::COLOR_28;
    static constexpr ColorDefinition_enum itemTextColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum itemTextColorDisabled = Core::Gui::StyleColors::COLOR_25;
    static constexpr ColorDefinition_enum scrollBarColor = Core::Gui::StyleColors::COLOR_25;
    static constexpr uint16_t scrollBarStretchFactor = 4;
    static constexpr int16_t scrollBarWidth = 6;
    static constexpr int16_t hintBoxWidth = 16;

    // How the two lists differ in painting their rows.
    struct RowStyle
    {
        // The text rectangle is this much narrower than the row (and starts a hint box in).
        int16_t textWidthReduction;
        // The row's state reaches the label too.
        bool labelState;
    };

    SelectionListView(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent, const RowStyle& rowStyle);
    ~SelectionListView() override = default;

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void resizeEvent() override;
    void modelEvent(Core::Gui::ModelEventType_enum event) override;
    void userEvent(Core::Application::Event& event) override;

    using AbstractWidget::getParent;
    using AbstractWidget::getRect;
    using AbstractWidget::setParent;

protected:
    // The rows the element's model asks for.
    virtual uint32_t getModelRows() = 0;
    // Ticks the entry; false when it cannot be chosen.
    virtual bool checkModelItemAt(uint16_t index) = 0;
    // Whether the entry itself allows choosing it.
    virtual bool isEntryEnabled(const Core::Gui::AbstractListItem& item) const;

    // Makes the model the one the list shows; null detaches.
    void attachListModel(Core::Gui::AbstractListModel* listModel);
    // The rows the list shows: the model's, at most as many as there are entries.
    uint16_t visibleRows();

    Core::Entities::Rect listWidgetDelegate(const Core::Entities::Rect& listRect) override;
    void listItemDelegate(const Core::Entities::Rect& itemRect, const uint16_t& index, const bool& selected,
                          const Core::Gui::AbstractListItem& item) override;

    View::Widget::SelectionFrame selectionFrame;
    Core::Gui::Label itemLabel;
    Core::Gui::Image scrollUpImage;
    Core::Gui::Image scrollDownImage;
    View::Widget::ScrollBar scrollBar;
    Core::Gui::Image actionItemImage;
    Core::Gui::Image selectionItemImage;

private:
    void placeList();
    void paintHintImage(Core::Gui::Image& image, Core::Gui::GuiState_enum state, int16_t x, int16_t y);

    RowStyle rowStyle;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
