/*
 * Failure list page model: the constructor reads three fixed labels, the default since text and
 * the optional arrow hint. One handler, shared by the subtitle, the since text and the hint, gets
 * the page position and the entry from setFailureEntry. processFailureContent then fills the
 * title, cause, corrective text, info box and context for a failure id, or falls back to
 * placeholders.
 */
#include "MS_FailureScreenModel.h"

#include "LogManager.h"
#include "MS_FailureTexts.h"
#include "RH_UidlFailureContentFactory.h"
#include "UidlKeys.h"

#include <new>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using FailureTexts::isWaiting;
using Service::FailureHandling::DynamicFailureTextHandler;
using Service::FailureHandling::FailureEntry;
using Service::ResourceHandling::UidlFailureContentFactory;
using Service::ResourceHandling::UidlReader;

namespace {

void readLabel(UidlReader& reader, UIDL::UIDLKey_enum key, char* buffer, size_t size)
{
    // A failed read always leaves an empty label.
    if (!reader.getDefaultTranslatedString(key, buffer, size, true)) {
        buffer[0] = '\0';
    }
}

} // namespace

FailureScreenModel::FailureScreenModel(const uint32_t& screenId)
    : AbstractScreenModel(screenId), dynamicTextHandler(new DynamicFailureTextHandler()), sinceLabelText(),
      causeLabelText(), correctiveLabelText()
{
    subtitleStr.setDynamicContentHandler(dynamicTextHandler);
    UidlReader& reader = getUidlReader();
    readLabel(reader, UIDL::KeyTDefaultFailureSinceLabel, sinceLabelText, sizeof(sinceLabelText));
    readLabel(reader, UIDL::KeyTDefaultFailureCauseLabel, causeLabelText, sizeof(causeLabelText));
    readLabel(reader, UIDL::KeyTDefaultFailureCorrectiveLabel, correctiveLabelText, sizeof(correctiveLabelText));
    FailureTexts::readDefaultText(reader, UIDL::KeyTDefaultFailureSince, dynSinceText);
    std::string text;
    // The hint text is optional; without it dynArrowHintText keeps its default.
    if (reader.getTranslatedString(UIDL::KeyTAdditionalText, text)) {
        dynArrowHintText.setText(text);
    }
    // The cause and corrective texts are left out here, because their handlers come from the
    // content factory for each failure.
    FailureTexts::shareValidHandler(dynamicTextHandler, {&dynSinceText, &dynArrowHintText});
}

FailureScreenModel::~FailureScreenModel()
{
    FailureTexts::releaseSharedHandler(dynamicTextHandler, {&subtitleStr, &dynSinceText, &dynArrowHintText});
}

bool FailureScreenModel::isPending() const
{
    return dynamicTextHandler->isDataPending() || isWaiting(dynSinceText) || isWaiting(dynCauseText) ||
        isWaiting(dynCorrectiveText) || isWaiting(dynArrowHintText);
}

// The page position and the entry all go to the one handler that the subtitle, since text and hint
// share.
void FailureScreenModel::setFailureEntry(unsigned index, unsigned total, const FailureEntry& entry)
{
    dynamicTextHandler->setCurrentFailureIndex(index);
    dynamicTextHandler->setTotalFailureIndex(total);
    dynamicTextHandler->setFailureEntry(entry);
}

bool FailureScreenModel::processFailureContent(uint32_t failureId)
{
    // The content factory fills the texts but leaves an earlier failure's handlers in place.
    dynCauseText.setDynamicContentHandler(nullptr);
    dynCorrectiveText.setDynamicContentHandler(nullptr);
    UidlFailureContentFactory::FailureContentRef_struct content;
    content.cause = &dynCauseText;
    content.corrective = &dynCorrectiveText;
    content.infoBoxModel = &infoBoxModel;
    content.contextModel = &contextModel;
    // On success the title comes from the content, bounded by the factory's title size.
    if (UidlFailureContentFactory::getFailureContent(getUidlReader(), failureId, content)) {
        titleStr.setText(content.title, UidlFailureContentFactory::titleSize);
        return true;
    }
    HMI_LOG(LOG_LEVEL_ERROR, "Could not get failure content for failure id %lu!",
            static_cast<unsigned long>(failureId));
    // The fallback page has the unknown-error title, a dash for cause and corrective, and no
    // context or info box content.
    titleStr.setText(unknownErrorTitle);
    // A content that was found in part may have given the texts handlers of its own.
    dynCauseText.setDynamicContentHandler(nullptr);
    dynCorrectiveText.setDynamicContentHandler(nullptr);
    dynCauseText.setText(missingContentText);
    dynCorrectiveText.setText(missingContentText);
    // Context and info box are emptied because a content that was found only in part may have
    // filled them.
    disableScreenContextContent();
    disableScreenInfoBoxContent();
    return false;
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
