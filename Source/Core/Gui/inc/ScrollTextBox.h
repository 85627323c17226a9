/*
 * Declares a windowed text view that lays its text out with its own engine and text data, keeps
 * the result as a list of page records and draws a scroll bar and two hint images inside its
 * window. As an observer of the text's dynamic-content handler it hears both of the handler's
 * content changes and the handler's destruction.
 */
#ifndef SCROLL_TEXT_BOX_H
#define SCROLL_TEXT_BOX_H

#include "AbstractWidget.h"
#include "FontManager.h"
#include "ITextureDynamicContentHandler.h"
#include "Image.h"
#include "ScrollBar.h"
#include "TextureEngine.h"
#include "TextureEngineData.h"

#include <cstdint>
#include <list>

namespace Hmi {
namespace Core {
namespace Gui {

class DynamicText;

// A long word-wrapped text shown page by page, with a thin scroll bar and optional up
// and down hints at its right side.
class ScrollTextBox : public AbstractWidget, public TextureDynamicContentObserver
{
public:
    static constexpr int16_t hSpacing = 10;
    static constexpr int16_t vSpacing = 0;

    ScrollTextBox(const Entities::Rect& rect, AbstractWidget* parent);
    ~ScrollTextBox() override;

    void setAlignment(const Alignment_enum& alignment);
    void setLinePitch(const uint8_t& pitch);
    void setFont(const uint8_t& number, const Font::FontManager::FontStyle& style);
    void setTextColor(const unsigned& color);
    void setText(const char* text);
    // The text keeps ownership of its handler; the box only borrows and observes it, so the text
    // may be destroyed first.
    void setText(DynamicText* text);
    bool canScrollUp() const;
    bool scrollUp();
    bool canScrollDown() const;
    bool scrollDown();
    void setUseScrollHints(bool use);
    void setScrollHintsVisible(bool visible);
    void setScrollUpHintImage(const char* filename);
    void setScrollDownHintImage(const char* filename);
    void setScrollBarColor(const unsigned& color);

    void paintEvent(LCD_RECT* rect) override;
    void textureDynamicContentChanged() override;
    void textureDynamicContentHandlerGone(ITextureDynamicContentHandler* handler) override;

private:
    void updatePaging();
    void recalculateDimensions();
    void dropDynamicContentHandler();

    bool recalcDimensionsNecessary;
    bool useScrollHints;
    bool visibleScrollHints;
    // A window-less element: this widget paints it from its own paint handler, in its window's
    // coordinates.
    App::View::Widget::ScrollBar scrollBar;
    // Page records in the form the text engine's paging simulation returns.
    std::list<TextureEnginePageData> pages;
    TextureEngineData textData;
    TextureEngine textEngine;
    Image scrollUpImage;
    Image scrollDownImage;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
