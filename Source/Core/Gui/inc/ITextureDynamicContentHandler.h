#ifndef I_TEXTURE_DYNAMIC_CONTENT_HANDLER_H
#define I_TEXTURE_DYNAMIC_CONTENT_HANDLER_H

#include <string>

namespace Hmi {
namespace Core {
namespace Gui {

class ITextureDynamicContentHandler;

class TextureDynamicContentObserver
{
public:
    virtual ~TextureDynamicContentObserver() = default;
    virtual void textureDynamicContentChanged() = 0;
    // The handler it observes is being destroyed: its owner (a model's text) may go
    // before the widget that shows it, and the widget must not reach it afterwards.
    virtual void textureDynamicContentHandlerGone(ITextureDynamicContentHandler* handler) { (void)handler; }
};

// Supplies the texts of "\arg" words while a text is drawn.
class ITextureDynamicContentHandler
{
public:
    // Every handler is known while it lives, so that a script can ask whether the texts
    // on the display are complete.
    ITextureDynamicContentHandler();
    ITextureDynamicContentHandler(const ITextureDynamicContentHandler&);
    ITextureDynamicContentHandler& operator=(const ITextureDynamicContentHandler&) = default;
    virtual ~ITextureDynamicContentHandler();

    // True when a handler that a text shows (one with an observer) still waits for the
    // values of its arguments.
    static bool isAnyShownContentPending();

    virtual bool isValid() const = 0;
    virtual bool isDataPending() const = 0;
    virtual std::string getArgumentText(unsigned short n) = 0;
    virtual void setObserver(TextureDynamicContentObserver* observer) = 0;
    virtual void setPaintActive(bool active) = 0;
    virtual bool refreshParameters() = 0;
    // Handlers that report to an observer name it, so that their owner can let the
    // observer go first; the default is for those that never report.
    virtual TextureDynamicContentObserver* getObserver() const { return nullptr; }
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
