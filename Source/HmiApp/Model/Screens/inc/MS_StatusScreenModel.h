#ifndef MS_STATUS_SCREEN_MODEL_H
#define MS_STATUS_SCREEN_MODEL_H

#include "MS_EditorScreenModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// Process values shown over the content; nothing beyond the editor screen's elements.
class StatusScreenModel : public EditorScreenModel
{
public:
    explicit StatusScreenModel(const uint32_t& screenId) : EditorScreenModel(screenId) {}
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
