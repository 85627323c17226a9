/*
 * Abstract interface through which a text engine drives a format parser. A caller sets the
 * control, the dynamic content handler and the text, then brackets repeated parseNext calls with
 * startParsing and endParsing. saveInternalState and recoverInternalState let it return to a
 * remembered reading position.
 */
#ifndef TE_I_FORMAT_PARSER_H
#define TE_I_FORMAT_PARSER_H

namespace Hmi {
namespace Core {
namespace Gui {
class TextureEngineControl;
class ITextureDynamicContentHandler;
} // namespace Gui

namespace Text {

class IFormatParser
{
public:
    virtual ~IFormatParser() = default;
    virtual void init() = 0;
    virtual void setControl(Gui::TextureEngineControl* control) = 0;
    virtual void setDynamicContentHandler(Gui::ITextureDynamicContentHandler* handler) = 0;
    virtual void setText(const char* text) = 0;
    virtual void setIgnoreNativeNewlines(const bool& ignore) = 0;
    virtual void startParsing() = 0;
    virtual void endParsing() = 0;
    virtual bool parseNext() = 0;
    virtual const char* getInternalPosition() = 0;
    virtual void saveInternalState() = 0;
    virtual void recoverInternalState() = 0;
};

} // namespace Text
} // namespace Core
} // namespace Hmi

#endif
