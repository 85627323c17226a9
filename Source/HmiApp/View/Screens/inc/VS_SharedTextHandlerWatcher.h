#ifndef VS_SHARED_TEXT_HANDLER_WATCHER_H
#define VS_SHARED_TEXT_HANDLER_WATCHER_H

#include "AbstractWidget.h"
#include "ITextureDynamicContentHandler.h"
#include "TextElement.h"

#include <initializer_list>
#include <vector>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

// Observes one argument handler that several texts of a screen share. A handler reports
// to one observer only, so each text element that binds it would cut out the one
// before; this watcher takes the handler over after the binding, repaints the screen on
// a change and tells every element when the handler goes with its model.
class SharedTextHandlerWatcher : public Core::Gui::TextureDynamicContentObserver
{
public:
    SharedTextHandlerWatcher(Core::Gui::AbstractWidget& screen, std::initializer_list<Core::Gui::TextElement*> texts)
        : screen(screen), texts(texts), handler(nullptr)
    {}
    SharedTextHandlerWatcher(const SharedTextHandlerWatcher&) = delete;
    SharedTextHandlerWatcher& operator=(const SharedTextHandlerWatcher&) = delete;

    // Nothing to undo here: the text elements still bound to a living handler clear its
    // observer as they go, and a handler that is gone must not be reached.
    ~SharedTextHandlerWatcher() override = default;

    // After every binding of the shared texts.
    void watch(Core::Gui::ITextureDynamicContentHandler* newHandler)
    {
        handler = newHandler;
        if (handler != nullptr) {
            handler->setObserver(this);
        }
    }

    void textureDynamicContentChanged() override
    {
        if (screen.isVisible()) {
            screen.update();
        }
    }

    void textureDynamicContentHandlerGone(Core::Gui::ITextureDynamicContentHandler* gone) override
    {
        for (Core::Gui::TextElement* text : texts) {
            text->textureDynamicContentHandlerGone(gone);
        }
        if (handler == gone) {
            handler = nullptr;
        }
    }

private:
    Core::Gui::AbstractWidget& screen;
    std::vector<Core::Gui::TextElement*> texts;
    Core::Gui::ITextureDynamicContentHandler* handler;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
