#ifndef TEXT_BOX_H
#define TEXT_BOX_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "AbstractWidget.h"
#include "FontManager.h"
#include "Rect.h"
#include "Size.h"
#include "TextElement.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class DynamicText;

// A word-wrapped text in a rectangle of its parent widget. Changes of its dynamic content
// repaint the parent at most once a refresh period.
class TextBox : public TextElement, public Application::ApplicationNotifier
{
public:
    static constexpr unsigned int REFRESH_INTERVAL_MS = 1200;

    explicit TextBox(AbstractWidget* parent);
    TextBox(const Entities::Rect& rect, AbstractWidget* parent);
    ~TextBox() override;

    void setText(const char* text);
    void setText(DynamicText* text);
    void clearText();
    Entities::Size getPreferredSize();
    int16_t getPreferredHeight(uint16_t width);
    void textureDynamicContentChanged() override;
    void event(Application::Event& e) override;

    // True while a text box holds a change of its dynamic content for the next tick.
    static bool isAnyChangeWaiting();

private:
    void setChangeWaiting(bool waiting);

    bool flagDynamicContentChanged;
    Application::ApplicationTimer dynamicTextRefreshTimer;
};

// A widget that shows one text box on a filled background.
class TextBoxWidget : public AbstractWidget
{
public:
    TextBoxWidget(const Entities::Rect& rect, AbstractWidget* parent);

    void setTextMargin(uint16_t margin);
    void setAlignment(const Alignment_enum& alignment);
    void setLinePitch(const uint8_t& pitch);
    void setFont(const uint8_t& number, const Font::FontManager::FontStyle& style);
    void setTextColor(const unsigned& color);
    void setText(const char* text);
    void setText(DynamicText* text);
    Entities::Size getPreferredSize();
    int16_t getPreferredHeight(uint16_t width);

    void setBackgroundColor(const unsigned& color) override;
    void paintEvent(LCD_RECT* rect) override;
    void resizeEvent() override;

private:
    TextBox textBox;
    Color textBgColor;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
