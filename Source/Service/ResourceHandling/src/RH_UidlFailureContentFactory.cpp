/*
 * Fills a failure page from the failure-content table entry whose user trouble code matches. It
 * reads the translated title, then the cause and corrective dynamic texts, the info box and the
 * context data, each from the map the reader has entered. The caller sets the four target pointers
 * beforehand, and a null pointer counts as a failed part. Every part is attempted even after an
 * earlier one fails, and the result is true only if all of them succeeded.
 */
#include "RH_UidlFailureContentFactory.h"

#include "LogManager.h"
#include "RH_UidlDynamicTextFactory.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

UidlFailureContentFactory::FailureContentRef_struct::FailureContentRef_struct()
    : title(), cause(nullptr), corrective(nullptr), infoBoxModel(nullptr), contextModel(nullptr)
{}

bool UidlFailureContentFactory::getFailureContent(UidlReader& reader, uint32_t userTroubleCode,
                                                  FailureContentRef_struct& content)
{
    // On success the reader's cursor sits on the matching failure map, which every read below
    // relies on; if the code is absent, no part is tried.
    if (!reader.enterFailureContentMap(userTroubleCode)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not enter failure map with id %lu!",
                static_cast<unsigned long>(userTroubleCode));
        return false;
    }
    // A long title is cut: refusing it would empty the whole page to the fallback texts.
    bool ok = reader.getTranslatedString(UIDL::KeyTName, content.title, sizeof(content.title), true);
    // A missing target is a missing part, not a crash.
    ok = (content.cause != nullptr &&
          UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyFailureCause, UIDL::KeyFailureCauseActiveText,
                                                 *content.cause)) &&
        ok;
    ok = (content.corrective != nullptr &&
          UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyFailureCorrective,
                                                 UIDL::KeyFailureCorrectiveActiveText, *content.corrective)) &&
        ok;
    ok = (content.infoBoxModel != nullptr &&
          content.infoBoxModel->collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText,
                                                       UIDL::KeyTInfoDisabled)) &&
        ok;
    ok = (content.contextModel != nullptr && content.contextModel->collectUidlContextData(reader)) && ok;
    return ok;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
