#ifndef DYNAMIC_TEXT_H
#define DYNAMIC_TEXT_H

#include <string>

namespace Hmi {
namespace Core {
namespace Gui {

class ITextureDynamicContentHandler;

// A formatted text with the handler that supplies its argument texts. The handler is
// owned here; widgets that show the text only borrow it.
class DynamicText
{
public:
    DynamicText();
    // Copies take the texts only, and an assigned text drops its own handler: a handler
    // never has two owners.
    DynamicText(const DynamicText& other);
    DynamicText& operator=(const DynamicText& other);
    virtual ~DynamicText();

    void setText(const char* text);
    void setText(const char* text, unsigned int n);
    void setText(const std::string& text);
    void setExternalText(const char* text);
    const char* getText() const;
    bool isValid() const;
    bool isReady() const;

    ITextureDynamicContentHandler* getDynamicContentHandler() const;
    void setDynamicContentHandler(ITextureDynamicContentHandler* handler);
    // Hands the handler, detached from its observer, over to the caller.
    ITextureDynamicContentHandler* removeDynamicContentHandler();

private:
    void deleteHandler();

    std::string text;
    const char* externalText;
    ITextureDynamicContentHandler* dynamicContentHandler;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
