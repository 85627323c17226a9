#ifndef MS_FAILURE_TEXTS_H
#define MS_FAILURE_TEXTS_H

#include "DynamicText.h"
#include "ITextureDynamicContentHandler.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <initializer_list>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The failure page and its details page both fill the arguments of their subtitle and of
// some texts from one failure handler of their own; these are the steps they share.
namespace FailureTexts {

using Core::Gui::DynamicText;
using Core::Gui::ITextureDynamicContentHandler;

// A key the UIDL lacks leaves the text unset.
inline void readDefaultText(Service::ResourceHandling::UidlReader& reader, UIDL::UIDLKey_enum key, DynamicText& text)
{
    std::string content;
    if (reader.getDefaultTranslatedString(key, content)) {
        text.setText(content);
    }
}

inline void shareValidHandler(ITextureDynamicContentHandler* handler, std::initializer_list<DynamicText*> texts)
{
    if (handler->isValid()) {
        for (DynamicText* text : texts) {
            text->setDynamicContentHandler(handler);
        }
    }
}

// The texts share the one handler and none of them owns it. Whoever watches it last (the
// view) hears that it goes, so that no widget reaches it afterwards.
inline void releaseSharedHandler(ITextureDynamicContentHandler* handler, std::initializer_list<DynamicText*> texts)
{
    Core::Gui::TextureDynamicContentObserver* watcher = handler->getObserver();
    for (DynamicText* text : texts) {
        text->removeDynamicContentHandler();
    }
    if (watcher != nullptr) {
        watcher->textureDynamicContentHandlerGone(handler);
    }
    delete handler;
}

// A text that holds nothing waits for nothing: an empty list leaves cause and corrective
// unset, and the page must still count as laid out.
inline bool isWaiting(const DynamicText& text)
{
    return text.isValid() && !text.isReady();
}

} // namespace FailureTexts

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
