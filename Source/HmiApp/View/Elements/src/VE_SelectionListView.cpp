/*
 * Builds a list editor element from two bases: EditorElement gives the title and the element
 * model, and AbstractList gives the scrolling rows. The constructor parents the frame, label, hint
 * images and scroll bar and loads their images and colours from the style. attachListModel
 * connects a list model and sets how many rows are visible. When painting, AbstractList calls
 * listWidgetDelegate, which draws the frame, scroll hints and scroll bar and returns the area for
 * the rows. It then calls listItemDelegate once per row. Subclasses supply getModelRows,
 * checkModelItemAt and, if needed, isEntryEnabled. Wheel keys scroll the list and Enter checks the
 * selected entry.
 */
#include "VE_SelectionListView.h"

#include "FontManager.h"
#include "GUI.h"
#include "RH_StyleManager.h"

#include <algorithm>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Entities::Rect;
using Core::Entities::Size;
using Core::Gui::GuiState_enum;
using Service::ResourceHandling::StyleManager;

namespace {

// Reads a colour from the style singleton.
uint32_t styleColor(Core::Gui::StyleColors::ColorDefinition_enum color)
{
    return StyleManager::getInstance().getColor(color);
}

// Reads an image file name for a style image slot from the style singleton.
const char* styleImage(StyleManager::ImageDefinition_enum slot)
{
    return StyleManager::getInstance().getImageToDefinition(slot);
}

} // namespace

SelectionListView::SelectionListView(const Rect& rect, Core::Gui::AbstractWidget* parent, const RowStyle& rowStyle)
    : EditorElement(rect, parent), AbstractList(), selectionFrame(), itemLabel(nullptr), scrollUpImage(),
      scrollDownImage(), scrollBar(), actionItemImage(), selectionItemImage(), rowStyle(rowStyle)
{
    // The list part is parented to this element, so its rectangle, set by placeList, is relative
    // to the element.
    AbstractList::setParent(this);
    selectionFrame.setParent(this);
    itemLabel.setParent(this);
    itemLabel.setAlignment(Core::Gui::AlignHCenter);
    itemLabel.setFont(2, Core::Font::FontManager::FS_Bold);
    scrollUpImage.setParent(this);
    scrollUpImage.setFilename(styleImage(StyleManager::SelectionListScrollUpHint));
    scrollDownImage.setParent(this);
    scrollDownImage.setFilename(styleImage(StyleManager::SelectionListScrollDownHint));
    scrollBar.setParent(this);
    scrollBar.setBarColor(styleColor(scrollBarColor));
    scrollBar.setStretchFactor(scrollBarStretchFactor);
    actionItemImage.setParent(this);
    actionItemImage.setFilename(styleImage(StyleManager::SelectionListActionHint));
    selectionItemImage.setParent(this);
    selectionItemImage.setFilename(styleImage(StyleManager::SelectionListSelectionHint));
    // Places the list under the title at construction time, before any model is attached.
    placeList();
}

bool SelectionListView::isEntryEnabled(const Core::Gui::AbstractListItem&) const
{
    return true;
}

void SelectionListView::attachListModel(Core::Gui::AbstractListModel* listModel)
{
    setListModel(listModel);
    reset();
    // Rows and the scroll to the checked entry apply only when there is a model. Without one,
    // visibleRows would give 0 anyway.
    if (listModel != nullptr) {
        setRows(visibleRows());
        // A model whose answers came before its view sends no event that would show the tick.
        scrolltoCheckedItem();
    }
    placeList();
}

uint16_t SelectionListView::visibleRows()
{
    if (getListModel() == nullptr) {
        return 0;
    }
    // The model's wanted row count, capped by the number of items. For example, a model asking for
    // 5 rows with 3 items gives 3.
    return static_cast<uint16_t>(std::min<uint32_t>(getModelRows(), getNumberOfItems()));
}

// ---- Geometry ----

void SelectionListView::placeList()
{
    // The list fills the whole width and all the height below the title offset.
    const int16_t top = getPaintYTitleOffset();
    AbstractList::setRect(Rect(0, top, getWidth(), static_cast<int16_t>(getHeight() - top)));
}

void SelectionListView::resizeEvent()
{
    EditorElement::resizeEvent();
    placeList();
}

int16_t SelectionListView::getPreferredHeightForWidth(int16_t)
{
    // Title, then the rows, then the frame border on both sides plus 2, then both hint images and
    // 8 pixels of gap (4 on each side of the frame, as listWidgetDelegate uses). For example, with
    // a title of 20, 3 rows of 30, a border of 2 and hints 10 high: 20+90+4+2+10+8+10 = 144.
    const int height = getPaintYTitleOffset() + visibleRows() * getItemHeight() + 2 * selectionFrame.getFrameBorder() +
        2 + scrollUpImage.getImageSize().height() + 8 + scrollDownImage.getImageSize().height();
    return static_cast<int16_t>(height);
}

// The frame and the hint space keep their place whether the list scrolls or not.
Rect SelectionListView::listWidgetDelegate(const Rect& listRect)
{
    // 8 pixels on the right are kept for the scroll bar, which sits 2 pixels right of the frame.
    const int16_t contentWidth = static_cast<int16_t>(listRect.width() - 8);
    // The list scrolls only when fewer rows are shown than there are items.
    const bool scrollable = getRows() < getNumberOfItems();
    const bool enabled = isEnabled();
    const int16_t upHeight = scrollUpImage.getImageSize().height();
    const int16_t downHeight = scrollDownImage.getImageSize().height();
    if (scrollable) {
        // Both hints use the down image's width to centre, so both land at the same x.
        const int16_t hintX = static_cast<int16_t>((contentWidth - scrollDownImage.getImageSize().width()) / 2);
        if (enabled && canScrollUp()) {
            scrollUpImage.paint(hintX, listRect.y());
        }
        if (enabled && canScrollDown()) {
            scrollDownImage.paint(hintX, static_cast<int16_t>(listRect.y1() - downHeight + 1));
        }
    }
    // The frame starts 4 pixels below the up hint and ends 4 pixels above the down hint.
    const Rect frame(listRect.x(), static_cast<int16_t>(listRect.y() + upHeight + 4), contentWidth,
                     static_cast<int16_t>(listRect.height() - upHeight - downHeight - 8));
    selectionFrame.setSelected(isSelected() && enabled);
    selectionFrame.setRect(frame);
    selectionFrame.paint();
    Rect content = selectionFrame.getContentRectangle();
    // The scroll bar is drawn only when the element is enabled and can scroll. Its range is the
    // item count and its value is the selected index.
    if (enabled && (canScrollUp() || canScrollDown())) {
        scrollBar.setRect(
            Rect(static_cast<int16_t>(frame.x() + frame.width() + 2), content.y(), scrollBarWidth, content.height()));
        scrollBar.setMaxValue(getNumberOfItems());
        scrollBar.setValue(getSelectedItemIndex());
        scrollBar.paint();
    }
    // Shrinks the area by one pixel on each side, so rows do not touch the frame's inner edge.
    content.adjust(1, 1, -1, -1);
    return content;
}

void SelectionListView::listItemDelegate(const Rect& itemRect, const uint16_t& index, const bool& selected,
                                         const Core::Gui::AbstractListItem& item)
{
    const EditorElementModel* model = getModel();
    // A row looks enabled only if the model's activation state, the widget and the subclass's
    // entry check all agree.
    const bool enabled = model != nullptr && model->isActivationStateEnabled() && isEnabled() && isEntryEnabled(item);
    ColorDefinition_enum background;
    // Selection wins over striping. Among unselected rows, indices 1, 3, 5 and so on get the
    // odd-row colour.
    if (selected) {
        background = enabled ? itemBkFocusedColorEnabled : itemBkFocusedColorDisabled;
    } else if (index % 2 != 0) {
        background = enabled ? itemBkOddRowColorEnabled : itemBkOddRowColorDisabled;
    } else {
        background = enabled ? itemBkEvenRowColorEnabled : itemBkEvenRowColorDisabled;
    }
    ColorDefinition_enum text;
    GuiState_enum state;
    if (selected) {
        text = enabled ? itemTextFocusedColorEnabled : itemTextFocusedColorDisabled;
        state = enabled ? Core::Gui::Selected : Core::Gui::SelectedDisabled;
    } else {
        text = enabled ? itemTextColorEnabled : itemTextColorDisabled;
        state = enabled ? Core::Gui::Enabled : Core::Gui::Disabled;
    }
    GUI_SetBkColor(styleColor(background));
    GUI_ClearRect(itemRect.x(), itemRect.y(), itemRect.x1(), itemRect.y1());

    if (item.hasItemAction) {
        paintHintImage(actionItemImage, state, itemRect.x(), itemRect.y());
    }
    // From the widget's left edge, not the row's.
    if (item.isChecked) {
        paintHintImage(selectionItemImage, state, static_cast<int16_t>(itemRect.width() - hintBoxWidth), itemRect.y());
    }
    Rect textRect = itemRect;
    // Text starts after the hint box. Its width is reduced by the row style's amount, not by the
    // hint width.
    textRect.setX(static_cast<int16_t>(itemRect.x() + hintBoxWidth));
    textRect.setWidth(static_cast<int16_t>(itemRect.width() - rowStyle.textWidthReduction));
    // Only row styles with labelState set pass the state on to the label.
    if (rowStyle.labelState) {
        itemLabel.setState(state);
    }
    itemLabel.setTextColor(styleColor(text));
    itemLabel.setRect(textRect);
    // An entry with no name is shown as an empty label.
    itemLabel.setText(item.itemName != nullptr ? item.itemName : "");
    itemLabel.paint();
}

// Centred in a box of the hint width and the row height.
void SelectionListView::paintHintImage(Core::Gui::Image& image, GuiState_enum state, int16_t x, int16_t y)
{
    image.setState(state);
    const Size size = image.getImageSize();
    // Centres the image in the hint box. For example, a box 30 wide and an image 20 wide give an
    // offset of 5. An image wider than the box gets 0 and sticks out on the right.
    const int16_t offsetX = static_cast<int16_t>(std::max(0, (hintBoxWidth - size.width()) / 2));
    const int16_t offsetY = static_cast<int16_t>(std::max(0, (static_cast<int>(getItemHeight()) - size.height()) / 2));
    image.paint(static_cast<int16_t>(x + offsetX), static_cast<int16_t>(y + offsetY));
}

// ---- Events ----

void SelectionListView::paintEvent(LCD_RECT* rect)
{
    // The base draws the background and title first, and the list is painted over it.
    EditorElement::paintEvent(rect);
    AbstractList::paint();
}

// The rows are set again on every layout: entries that become visible only after their
// conditions were answered get their rows back.
void SelectionListView::modelEvent(Core::Gui::ModelEventType_enum event)
{
    switch (event) {
    // A change of selection only scrolls to the checked entry. The row count stays as it is.
    case Core::Gui::SelectionChanged:
        scrolltoCheckedItem();
        break;
    case Core::Gui::LayoutEvent:
        setRows(visibleRows());
        scrolltoCheckedItem();
        update();
        break;
    default:
        EditorElement::modelEvent(event);
        break;
    }
}

void SelectionListView::userEvent(Event& event)
{
    bool handled = false;
    // Only key releases that nothing has accepted yet are handled, and only while a list model is
    // attached.
    if (!event.isAccepted() && getListModel() != nullptr && event.getType() == Event::KeyReleaseEvent) {
        switch (event.keyEventData.keyType) {
        case Event::KeyEventData::WheelLeft:
            scrollUp();
            handled = true;
            break;
        case Event::KeyEventData::WheelRight:
            scrollDown();
            handled = true;
            break;
        case Event::KeyEventData::Enter:
            // A chosen entry goes on to the screen, which saves the element; Enter on an
            // entry that cannot be chosen ends here.
            if (checkModelItemAt(getSelectedItemIndex())) {
                update();
            } else {
                handled = true;
            }
            break;
        default:
            break;
        }
    }
    // A handled key is accepted and repaints the element. An unhandled key that is still open goes
    // straight to AbstractWidget's handler.
    if (handled) {
        event.accept();
        update();
    } else if (!event.isAccepted()) {
        AbstractWidget::userEvent(event);
    }
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
