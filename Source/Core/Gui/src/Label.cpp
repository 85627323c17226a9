/*
 * Label is a text element that truncates with dots and centres horizontally. It measures text
 * without changing what it shows, and it repaints its parent as soon as dynamic content changes.
 */
#include "Label.h"

#include "AbstractWidget.h"
#include "DynamicText.h"

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

Label::Label(AbstractWidget* parent) : Label(Rect(), parent) {}

// The widget is not kept: owners call setParent.
Label::Label(const Rect& r, AbstractWidget*) : TextElement(r, TextureEngineData::CharDotTrunction, AlignHCenter) {}

void Label::setTransparentBackground(bool transparent)
{
    textData.setTransparentText(transparent);
}

void Label::setLineOption(const TextureEngineData::LineOption& option)
{
    textData.setLineOption(option);
}

Size Label::simulateTextSize(const char* text)
{
    // Measured on a copy of the text data, so the label's own text and settings stay as they are.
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
    // The label's own handler has no observer while the copy, which carries the other text's
    // handler, is measured; it gets the label as observer again afterwards.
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
    // Each change repaints the parent at once; a label without a parent ignores changes.
    if (getParent() != nullptr) {
        getParent()->update();
    }
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
