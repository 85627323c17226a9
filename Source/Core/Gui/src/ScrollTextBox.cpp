/*
 * ScrollTextBox wraps text into pages and shows one page per scroll position; the scroll bar's
 * value is the page index and its maximum is the page count. The text area is the widget's width
 * minus a right column for the scroll bar and the optional up and down hint images. This layout is
 * recomputed lazily before paging or painting. Bound dynamic text makes the box its observer: each
 * content change repages, returns to the first page and repaints. The handler is dropped on
 * destruction or when plain text is set.
 */
#include "ScrollTextBox.h"

#include "DynamicText.h"

#include <algorithm>
#include <iterator>

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

ScrollTextBox::ScrollTextBox(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), TextureDynamicContentObserver(), recalcDimensionsNecessary(true),
      useScrollHints(false), visibleScrollHints(true), scrollBar(), pages(), textData(), textEngine(), scrollUpImage(),
      scrollDownImage()
{
    // With a stretch factor of 2, the thumb is two pages tall once there are more than two pages.
    scrollBar.setStretchFactor(2);
    textData.setLineOption(TextureEngineData::WordWrap);
    textData.setAlignment(AlignLeft | AlignTop);
    enableAutofillBackground();
}

ScrollTextBox::~ScrollTextBox()
{
    dropDynamicContentHandler();
}

void ScrollTextBox::textureDynamicContentHandlerGone(ITextureDynamicContentHandler* handler)
{
    textData.forgetDynamicContentHandler(handler);
}

void ScrollTextBox::dropDynamicContentHandler()
{
    textData.dropDynamicContentHandler();
}

void ScrollTextBox::setAlignment(const Alignment_enum& alignment)
{
    textData.setAlignment(alignment);
    recalcDimensionsNecessary = true;
}

void ScrollTextBox::setLinePitch(const uint8_t& pitch)
{
    textData.setLinePitch(pitch);
}

void ScrollTextBox::setFont(const uint8_t& number, const Font::FontManager::FontStyle& style)
{
    textData.setFont(number, style);
}

void ScrollTextBox::setTextColor(const unsigned& color)
{
    textData.setTextColor(color);
}

void ScrollTextBox::setText(const char* text)
{
    // The dynamic binding is dropped first, so it cannot replace the plain text later.
    dropDynamicContentHandler();
    textData.setText(text);
    recalcDimensionsNecessary = true;
    updatePaging();
}

void ScrollTextBox::setText(DynamicText* text)
{
    textData.bindDynamicText(text, this);
    // Pages are recomputed only for a non-null text.
    if (text != nullptr) {
        updatePaging();
    }
}

bool ScrollTextBox::canScrollUp() const
{
    return scrollBar.getValue() != 0;
}

bool ScrollTextBox::scrollUp()
{
    if (!canScrollUp()) {
        return false;
    }
    scrollBar.setValue(static_cast<uint16_t>(scrollBar.getValue() - 1));
    update();
    return true;
}

bool ScrollTextBox::canScrollDown() const
{
    // With 3 pages the values are 0 to 2; at 2 the test 2 < 2 fails, so the last page cannot
    // scroll further.
    return scrollBar.getValue() < scrollBar.getMaxValue() - 1;
}

bool ScrollTextBox::scrollDown()
{
    if (!canScrollDown()) {
        return false;
    }
    scrollBar.setValue(static_cast<uint16_t>(scrollBar.getValue() + 1));
    update();
    return true;
}

void ScrollTextBox::setUseScrollHints(bool use)
{
    useScrollHints = use;
    recalcDimensionsNecessary = true;
}

void ScrollTextBox::setScrollHintsVisible(bool visible)
{
    visibleScrollHints = visible;
}

void ScrollTextBox::setScrollUpHintImage(const char* filename)
{
    scrollUpImage.setFilename(filename);
    recalcDimensionsNecessary = true;
}

void ScrollTextBox::setScrollDownHintImage(const char* filename)
{
    scrollDownImage.setFilename(filename);
    recalcDimensionsNecessary = true;
}

void ScrollTextBox::setScrollBarColor(const unsigned& color)
{
    scrollBar.setBarColor(color);
}

// Every new text or content change starts again at the first page.
void ScrollTextBox::updatePaging()
{
    // Dimensions come first because the page size is the text rect set there.
    if (recalcDimensionsNecessary) {
        recalculateDimensions();
    }
    textEngine.setData(&textData);
    pages = textEngine.simulateTextPaging(textData.getRect().size());
    scrollBar.setMaxValue(static_cast<uint16_t>(pages.size()));
    scrollBar.setValue(0);
}

void ScrollTextBox::recalculateDimensions()
{
    const int width = getWidth();
    const int height = getHeight();
    // The right column is as wide as the widest of the scroll bar and, with hints, both hint
    // images, plus hSpacing. For example, a 4-wide bar and an hSpacing of 6 leave a 190-wide text
    // area in a 200-wide box.
    int side = scrollBar.getRect().width();
    if (useScrollHints) {
        side = std::max({int{scrollUpImage.getSize().width()}, int{scrollDownImage.getSize().width()}, side});
    }
    side += hSpacing;

    textData.setRect(Rect(0, 0, static_cast<int16_t>(width - side), static_cast<int16_t>(height)));
    const int right = width - side - 1;

    int upHeight = 0;
    int downHeight = 0;
    if (useScrollHints) {
        const Size up = scrollUpImage.getSize();
        const Size down = scrollDownImage.getSize();
        scrollUpImage.setRect(Rect(static_cast<int16_t>(right + (up.width() - side) + 20), 0, up.width(), up.height()));
        scrollDownImage.setRect(Rect(static_cast<int16_t>(right + (down.width() - side) + 20),
                                     static_cast<int16_t>(height - 1 - down.height()), down.width(), down.height()));
        upHeight = up.height();
        downHeight = down.height();
        // Vertically the bar runs from below the up image down to the top of the down image.
        scrollBar.setRect(Rect(static_cast<int16_t>(right + (side - hSpacing - 2) / 2 + hSpacing),
                               static_cast<int16_t>(upHeight), App::View::Widget::ScrollBar::scrollBarWidth,
                               static_cast<int16_t>(height - upHeight - downHeight)));
    } else {
        scrollUpImage.setRect(Rect());
        scrollDownImage.setRect(Rect());
        // Without hints the bar spans the full height, just past the spacing gap to the right of
        // the text.
        scrollBar.setRect(Rect(static_cast<int16_t>(right + hSpacing), 0, App::View::Widget::ScrollBar::scrollBarWidth,
                               static_cast<int16_t>(height)));
    }
    recalcDimensionsNecessary = false;
}

void ScrollTextBox::paintEvent(LCD_RECT*)
{
    if (textData.getText() == nullptr) {
        return;
    }
    if (recalcDimensionsNecessary) {
        recalculateDimensions();
    }
    if (!pages.empty()) {
        auto page = pages.begin();
        // The index is clamped to the last page in case the value equals the maximum.
        std::advance(page, std::min<size_t>(scrollBar.getValue(), pages.size() - 1));
        textEngine.setData(&textData);
        textEngine.drawPage(*page);
    }
    if (useScrollHints && visibleScrollHints) {
        // The bar, like the hints, is drawn only with hints in use and visible, and only when
        // there is more than one page.
        if (scrollBar.getMaxValue() > 1) {
            scrollBar.paint();
        }
        if (canScrollUp()) {
            scrollUpImage.paint();
        }
        if (canScrollDown()) {
            scrollDownImage.paint();
        }
    }
}

void ScrollTextBox::textureDynamicContentChanged()
{
    updatePaging();
    update();
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
