#ifndef MS_HOME_LOCK_SCREEN_MODEL_H
#define MS_HOME_LOCK_SCREEN_MODEL_H

#include "MS_EditorScreenModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The screen that the locked keys show: an editor screen with the lock's picture, which
// it cannot do without.
class HomeLockScreenModel : public EditorScreenModel
{
public:
    static constexpr size_t imageFilenameSize = 256;

    explicit HomeLockScreenModel(const uint32_t& screenId);

    const char* getImageFilename() const { return imageFilename; }

private:
    char imageFilename[imageFilenameSize];
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
