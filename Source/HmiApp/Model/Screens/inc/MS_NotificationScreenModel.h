#ifndef MS_NOTIFICATION_SCREEN_MODEL_H
#define MS_NOTIFICATION_SCREEN_MODEL_H

#include "MS_EditorScreenModel.h"
#include "RH_UidlAction.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// A message over the whole display; the key its trigger names runs the screen's actions,
// which is how the notification is dismissed.
class NotificationScreenModel : public EditorScreenModel
{
public:
    enum InputTrigger
    {
        None = 0,
        ShortBack = 1,
        LongBack = 2,
        Any = 3
    };

    static constexpr size_t iconFilenameSize = 256;
    // Longest trigger text read, with its terminating zero.
    static constexpr size_t triggerBufferSize = 15;

    explicit NotificationScreenModel(const uint32_t& screenId);

    static InputTrigger getInputTrigger(const char* text);

    const char* getIcon() const { return iconFilename; }
    InputTrigger getTrigger() const { return trigger; }
    void executeUidlAction();

private:
    char iconFilename[iconFilenameSize];
    Service::ResourceHandling::UidlAction uidlAction;
    InputTrigger trigger;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
