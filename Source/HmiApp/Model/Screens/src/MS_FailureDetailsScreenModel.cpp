/*
 * Failure details model: the constructor gives the subtitle the new handler, reads the default
 * since and failure-IDs texts, then lets FailureTexts share the handler with those two texts. The
 * destructor releases the handler from all three texts, and setFailureData only forwards the entry
 * to it.
 */
#include "MS_FailureDetailsScreenModel.h"

#include "MS_FailureTexts.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using FailureTexts::isWaiting;
using Service::FailureHandling::DynamicFailureDetailsTextHandler;
using Service::FailureHandling::FailureEntry;
using Service::ResourceHandling::UidlReader;

FailureDetailsScreenModel::FailureDetailsScreenModel(const uint32_t& screenId)
    : AbstractScreenModel(screenId), dynamicTextHandler(new DynamicFailureDetailsTextHandler())
{
    subtitleStr.setDynamicContentHandler(dynamicTextHandler);
    UidlReader& reader = getUidlReader();
    FailureTexts::readDefaultText(reader, UIDL::KeyTDefaultFailureDetailsSince, dynSinceText);
    FailureTexts::readDefaultText(reader, UIDL::KeyTDefaultFailureDetailsFailureIDs, dynFailureIDsText);
    FailureTexts::shareValidHandler(dynamicTextHandler, {&dynSinceText, &dynFailureIDsText});
}

FailureDetailsScreenModel::~FailureDetailsScreenModel()
{
    FailureTexts::releaseSharedHandler(dynamicTextHandler, {&subtitleStr, &dynSinceText, &dynFailureIDsText});
}

bool FailureDetailsScreenModel::isPending() const
{
    // Any one of the three conditions keeps the screen pending, so it stays pending until the
    // handler and both texts are ready.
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
