/*
 * Reads a notification screen's icon name, its input trigger and its UIDL action from the screen's
 * map, with the cursor kept. A missing icon leaves an empty name, and a missing or unknown trigger
 * leaves None. executeUidlAction runs every action only when the action read is valid.
 */
#include "MS_NotificationScreenModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlReader;

NotificationScreenModel::NotificationScreenModel(const uint32_t& screenId)
    : EditorScreenModel(screenId), iconFilename(), uidlAction(), trigger(None)
{
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    if (!reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyIcon), iconFilename, sizeof(iconFilename))) {
        iconFilename[0] = '\0';
    }
    // Zero-filled. If the reader refuses the value, trigger keeps its initial None.
    char text[triggerBufferSize] = {};
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyTrigger), text, sizeof(text))) {
        trigger = getInputTrigger(text);
    }
    uidlAction = reader.getUidlAction();
}

NotificationScreenModel::InputTrigger NotificationScreenModel::getInputTrigger(const char* text)
{
    static const struct
    {
        const char* text;
        InputTrigger trigger;
    } triggers[] = {{UidlReader::valueTriggerNone, None},
                    {UidlReader::valueTriggerShortBack, ShortBack},
                    {UidlReader::valueTriggerLongBack, LongBack},
                    {UidlReader::valueTriggerAny, Any}};
    for (const auto& entry : triggers) {
        // Exact, case-sensitive match against the reader's trigger values. Null text or any other
        // string falls through to None.
        if (text != nullptr && std::strcmp(text, entry.text) == 0) {
            return entry.trigger;
        }
    }
    return None;
}

void NotificationScreenModel::executeUidlAction()
{
    if (uidlAction.isValid()) {
        uidlAction.executeAll();
    }
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
