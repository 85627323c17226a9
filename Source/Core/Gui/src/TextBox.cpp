#include "TextBox.h"

#include "DynamicText.h"
#include "GUI.h"
#include "TextPlacement.h"

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

TextBox::TextBox(AbstractWidget* parent) : TextBox(Rect(), parent) {}

TextBox::TextBox(const Rect& r, AbstractWidget* parent)
    : GuiElement(), TextureDynamicContentObserver(), ApplicationNotifier(), recalcOfAlignmentNecessary(true), rect(r),
      textMargin(0), textData(), textEngine(), flagDynamicContentChanged(false),
      dynamicTextRefreshTimer(this, REFRESH_INTERVAL_MS)
{
    setParent(parent);
    textData.setLineOption(TextureEngineData::WordWrap);
    textData.setAlignment(AlignLeft | AlignTop);
    dynamicTextRefreshTimer.setSingleShot(false);
}

TextBox::~TextBox()
{
    dynamicTextRefreshTimer.stopTimer();
    dropDynamicContentHandler();
}

void TextBox::dropDynamicContentHandler()
{
    textData.dropDynamicContentHandler();
}

void TextBox::setRect(const Rect& r)
{
    rect = r;
    recalcOfAlignmentNecessary = true;
}

Rect TextBox::getRect() const
{
    return rect;
}

void TextBox::setTextMargin(uint16_t margin)
{
    textMargin = margin;
    recalcOfAlignmentNecessary = true;
}

void TextBox::setAlignment(const Alignment_enum& alignment)
{
    textData.setAlignment(alignment);
    recalcOfAlignmentNecessary = true;
}

void TextBox::setLinePitch(const uint8_t& pitch)
{
    textData.setLinePitch(pitch);
}

void TextBox::setFont(const uint8_t& number, const Font::FontManager::FontStyle& style)
{
    textData.setFont(number, style);
}

void TextBox::setTextColor(const unsigned& color)
{
    textData.setTextColor(color);
}

void TextBox::setText(const char* text)
{
    dropDynamicContentHandler();
    textData.setText(text);
    recalcOfAlignmentNecessary = true;
    dynamicTextRefreshTimer.stopTimer();
}

void TextBox::setText(DynamicText* text)
{
    dropDynamicContentHandler();
    textData.setText(nullptr);
    if (text == nullptr) {
        return;
    }
    textData.setText(text->getText());
    ITextureDynamicContentHandler* handler = text->getDynamicContentHandler();
    textData.setDynamicContentHandler(handler);
    if (handler != nullptr) {
        handler->setObserver(this);
        dynamicTextRefreshTimer.startTimer();
    }
}

void TextBox::clearText()
{
    dropDynamicContentHandler();
    textData.setText(nullptr);
    recalcOfAlignmentNecessary = true;
    dynamicTextRefreshTimer.stopTimer();
}

Size TextBox::paint()
{
    const char* text = textData.getText();
    if (text == nullptr || text[0] == '\0') {
        return Size(0, 0);
    }
    if (recalcOfAlignmentNecessary) {
        recalculateAlignment();
        recalcOfAlignmentNecessary = false;
    }
    textData.setState(getState());
    textEngine.setData(&textData);
    return textEngine.draw();
}

void TextBox::recalculateAlignment()
{
    textData.setRect(placeText(textEngine, textData, rect, textMargin));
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
    flagDynamicContentChanged = true;
}

void TextBox::event(Application::Event& e)
{
    if (e.getType() == Application::Event::TimerEvent && flagDynamicContentChanged) {
        flagDynamicContentChanged = false;
        if (getParent() != nullptr) {
            getParent()->update();
        }
    }
}

TextBoxWidget::TextBoxWidget(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), textBox(nullptr), textBgColor(0)
{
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
    textBox.setRect(Rect(0, 0, getWidth(), getHeight()));
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
