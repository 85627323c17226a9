#include "Label.h"

#include "AbstractWidget.h"
#include "DynamicText.h"
#include "TextPlacement.h"

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

Label::Label(AbstractWidget* parent) : Label(Rect(), parent) {}

// The widget is not kept: owners call setParent.
Label::Label(const Rect& r, AbstractWidget*)
    : GuiElement(), recalcOfAlignmentNecessary(true), rect(r), textMargin(0), textData(), textEngine()
{
    textData.setLineOption(TextureEngineData::CharDotTrunction);
    textData.setAlignment(AlignHCenter);
}

Label::~Label()
{
    dropDynamicContentHandler();
}

void Label::dropDynamicContentHandler()
{
    textData.dropDynamicContentHandler();
}

void Label::setRect(const Rect& r)
{
    rect = r;
    recalcOfAlignmentNecessary = true;
}

Rect Label::getRect() const
{
    return rect;
}

void Label::setTextMargin(uint16_t margin)
{
    textMargin = margin;
    recalcOfAlignmentNecessary = true;
}

void Label::setAlignment(const Alignment_enum& alignment)
{
    textData.setAlignment(alignment);
    recalcOfAlignmentNecessary = true;
}

void Label::setLinePitch(const uint8_t& pitch)
{
    textData.setLinePitch(pitch);
}

void Label::setText(const char* text)
{
    dropDynamicContentHandler();
    textData.setText(text);
    recalcOfAlignmentNecessary = true;
}

void Label::setText(DynamicText* text)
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
    }
}

void Label::clearText()
{
    dropDynamicContentHandler();
    textData.setText(nullptr);
    recalcOfAlignmentNecessary = true;
}

void Label::setFont(const uint8_t& number, Font::FontManager::FontStyle style)
{
    textData.setFont(number, style);
}

void Label::setTextColor(const unsigned& color)
{
    textData.setTextColor(color);
}

void Label::setTransparentBackground(bool transparent)
{
    textData.setTransparentText(transparent);
}

void Label::setLineOption(const TextureEngineData::LineOption& option)
{
    textData.setLineOption(option);
}

Size Label::paint()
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

void Label::recalculateAlignment()
{
    textData.setRect(placeText(textEngine, textData, rect, textMargin));
}

Size Label::simulateTextSize(const char* text)
{
    TextureEngineData copy(textData);
    copy.setText(text);
    textEngine.setData(&copy);
    return textEngine.simulateTextDimensions();
}

Size Label::simulateTextSize(DynamicText* text)
{
    if (text == nullptr) {
        return Size(0, 0);
    }
    ITextureDynamicContentHandler* own = textData.getDynamicContentHandler();
    if (own != nullptr) {
        own->setObserver(nullptr);
    }
    TextureEngineData copy(textData);
    copy.setText(text->getText());
    copy.setDynamicContentHandler(text->getDynamicContentHandler());
    textEngine.setData(&copy);
    const Size size = textEngine.simulateTextDimensions();
    if (own != nullptr) {
        own->setObserver(this);
    }
    return size;
}

Size Label::simulateTextHeight(uint16_t width, const char* text)
{
    TextureEngineData copy(textData);
    copy.setText(text);
    textEngine.setData(&copy);
    return textEngine.simulateTextHeight(width);
}

void Label::textureDynamicContentChanged()
{
    if (getParent() != nullptr) {
        getParent()->update();
    }
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
