#include "MS_FailureDetailsScreenModel.h"

#include "UidlKeys.h"

#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Core::Gui::DynamicText;
using Core::Gui::TextureDynamicContentObserver;
using Service::FailureHandling::DynamicFailureDetailsTextHandler;
using Service::FailureHandling::FailureEntry;
using Service::ResourceHandling::UidlReader;

namespace {

bool isWaiting(const DynamicText& text)
{
    return text.isValid() && !text.isReady();
}

} // namespace

FailureDetailsScreenModel::FailureDetailsScreenModel(const uint32_t& screenId)
    : AbstractScreenModel(screenId), dynamicTextHandler(new DynamicFailureDetailsTextHandler())
{
    subtitleStr.setDynamicContentHandler(dynamicTextHandler);
    UidlReader& reader = getUidlReader();
    std::string text;
    if (reader.getDefaultTranslatedString(UIDL::KeyTDefaultFailureDetailsSince, text)) {
        dynSinceText.setText(text);
    }
    text.clear();
    if (reader.getDefaultTranslatedString(UIDL::KeyTDefaultFailureDetailsFailureIDs, text)) {
        dynFailureIDsText.setText(text);
    }
    if (dynamicTextHandler->isValid()) {
        dynSinceText.setDynamicContentHandler(dynamicTextHandler);
        dynFailureIDsText.setDynamicContentHandler(dynamicTextHandler);
    }
}

// As on the failure page: the texts share the handler, the last watcher hears it go.
FailureDetailsScreenModel::~FailureDetailsScreenModel()
{
    TextureDynamicContentObserver* watcher = dynamicTextHandler->getObserver();
    subtitleStr.removeDynamicContentHandler();
    dynSinceText.removeDynamicContentHandler();
    dynFailureIDsText.removeDynamicContentHandler();
    if (watcher != nullptr) {
        watcher->textureDynamicContentHandlerGone(dynamicTextHandler);
    }
    delete dynamicTextHandler;
}

bool FailureDetailsScreenModel::isPending() const
{
    return dynamicTextHandler->isDataPending() || isWaiting(dynSinceText) || isWaiting(dynFailureIDsText);
}

void FailureDetailsScreenModel::setFailureData(const FailureEntry& entry)
{
    dynamicTextHandler->setFailureData(entry);
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
