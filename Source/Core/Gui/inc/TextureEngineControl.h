/*
 * An abstract set of callbacks through which a formatted-text parser hands a layout engine each
 * character, image, bold or italic switch, line alignment, font colour and number, line break,
 * paragraph and cursor position; each implementer decides how every call is laid out and drawn.
 */
#ifndef TEXTURE_ENGINE_CONTROL_H
#define TEXTURE_ENGINE_CONTROL_H

namespace Hmi {
namespace Core {
namespace Gui {

// What the formatted-text parser asks of the engine that lays the text out.
class TextureEngineControl
{
public:
    virtual void tecDrawChar(unsigned short c) = 0;
    virtual void tecDrawChar(unsigned short c, bool wordEnd, bool last) = 0;
    virtual void tecDrawImage(const char* filename, const unsigned& len) = 0;
    virtual void tecDrawImage(const char* filename, const unsigned& len, const unsigned short& x,
                              const unsigned short& y) = 0;
    virtual void tecSetBoldFormat() = 0;
    virtual void tecResetBoldFormat() = 0;
    virtual void tecSetItalicFormat() = 0;
    virtual void tecResetItalicFormat() = 0;
    virtual void tecSetLineAlignmentLeft() = 0;
    virtual void tecSetLineAlignmentCenter() = 0;
    virtual void tecSetLineAlignmentRight() = 0;
    virtual void tecSetFontColor(const short& color) = 0;
    virtual void tecSetFontNumber(short number) = 0;
    virtual void tecNewline() = 0;
    virtual void tecParagraph(short pitch) = 0;
    virtual void tecPosCursorX(short x) = 0;
    virtual void tecPosCursor(short x, short y) = 0;

protected:
    // Protected and non-virtual: an implementer can only be destroyed through its own type, never
    // through this interface.
    ~TextureEngineControl() = default;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
