/*
 * TextBox is a word-wrapping text element that turns bursts of dynamic content changes into one
 * parent repaint per timer tick. TextBoxWidget wraps one TextBox and fills its own area with a
 * background colour before painting it. A change only sets the box's flag. The repeating timer,
 * started when dynamic text is bound, delivers timer events through event, which clears the flag
 * and updates the parent. A shared atomic counter tracks how many boxes have their flag set, for
 * isAnyChangeWaiting.
 */
#include "TextBox.h"

#include "DynamicText.h"
#include "GUI.h"

#include <atomic>

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

namespace {

// Text boxes whose flag is set, whichever task each one runs on.
std::atomic<unsigned int> changesWaiting{0};

} // namespace

TextBox::TextBox(AbstractWidget* parent) : TextBox(Rect(), parent) {}

TextBox::TextBox(const Rect& r, AbstractWidget* parent)
    : TextElement(r, TextureEngineData::WordWrap, AlignLeft | AlignTop), ApplicationNotifier(),
      flagDynamicContentChanged(false), dynamicTextRefreshTimer(this, REFRESH_INTERVAL_MS)
{
    setParent(parent);
    dynamicTextRefreshTimer.setSingleShot(false);
}

TextBox::~TextBox()
{
    dynamicTextRefreshTimer.stopTimer();
    // Clearing the flag takes this box out of the shared count before it is gone.
    setChangeWaiting(false);
}

void TextBox::setText(const char* text)
{
    TextElement::setText(text);
    dynamicTextRefreshTimer.stopTimer();
    // Plain text stops refreshing and withdraws any waiting change.
    setChangeWaiting(false);
}

void TextBox::setText(DynamicText* text)
{
    // The timer starts only when TextElement accepts the dynamic text.
    if (TextElement::setText(text)) {
        dynamicTextRefreshTimer.startTimer();
    }
}

void TextBox::clearText()
{
    TextElement::clearText();
    dynamicTextRefreshTimer.stopTimer();
    setChangeWaiting(false);
}

Size TextBox::getPreferredSize()
{
    textEngine.setData(&textData);
    return textEngine.simulateTextDimensions();
}

int16_t TextBox::getPreferredHeight(uint16_t width)
{
    textEngine.setData(&textData);
    return textEngine.simulateTextHeight(width).height();
}

// Any number of changes within a period become one repaint at the next tick.
void TextBox::textureDynamicContentChanged()
{
    setChangeWaiting(true);
}

void TextBox::event(Application::Event& e)
{
    if (e.getType() == Application::Event::TimerEvent && flagDynamicContentChanged) {
        setChangeWaiting(false);
        if (getParent() != nullptr) {
            getParent()->update();
        }
    }
}

void TextBox::setChangeWaiting(bool waiting)
{
    if (waiting != flagDynamicContentChanged) {
        // The count moves only on a real transition, so setting the flag twice counts the box
        // once.
        waiting ? ++changesWaiting : --changesWaiting;
        flagDynamicContentChanged = waiting;
    }
}

bool TextBox::isAnyChangeWaiting()
{
    return changesWaiting > 0;
}

TextBoxWidget::TextBoxWidget(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), textBox(nullptr), textBgColor(0)
{
    // The inner box is built without a parent and then attached to this widget, whose update its
    // refreshes call.
    textBox.setParent(this);
    textBox.setRect(Rect(0, 0, rect.width(), rect.height()));
    setVisible(true);
}

void TextBoxWidget::setTextMargin(uint16_t margin)
{
    textBox.setTextMargin(margin);
}

void TextBoxWidget::setAlignment(const Alignment_enum& alignment)
{
    textBox.setAlignment(alignment);
}

void TextBoxWidget::setLinePitch(const uint8_t& pitch)
{
    textBox.setLinePitch(pitch);
}

void TextBoxWidget::setFont(const uint8_t& number, const Font::FontManager::FontStyle& style)
{
    textBox.setFont(number, style);
}

void TextBoxWidget::setTextColor(const unsigned& color)
{
    textBox.setTextColor(color);
}

void TextBoxWidget::setText(const char* text)
{
    textBox.setText(text);
}

void TextBoxWidget::setText(DynamicText* text)
{
    textBox.setText(text);
}

Size TextBoxWidget::getPreferredSize()
{
    return textBox.getPreferredSize();
}

int16_t TextBoxWidget::getPreferredHeight(uint16_t width)
{
    return textBox.getPreferredHeight(width);
}

// Only the text's background: the widget's own background stays unset.
void TextBoxWidget::setBackgroundColor(const unsigned& color)
{
    textBgColor = color;
}

void TextBoxWidget::paintEvent(LCD_RECT*)
{
    GUI_SetBkColor(textBgColor);
    GUI_SetColor(textBgColor);
    GUI_FillRect(0, 0, getWidth() - 1, getHeight() - 1);
    textBox.paint();
}

void TextBoxWidget::resizeEvent()
{
    // Keeps the inner box filling the widget after a resize.
    textBox.setRect(Rect(0, 0, getWidth(), getHeight()));
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
