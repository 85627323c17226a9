#ifndef MS_FULL_SCREEN_IMAGE_TEST_MODEL_H
#define MS_FULL_SCREEN_IMAGE_TEST_MODEL_H

#include "MS_AbstractScreenModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// One image over the whole display.
class FullScreenImageTestModel : public AbstractScreenModel
{
public:
    static constexpr size_t imageNameSize = 256;

    explicit FullScreenImageTestModel(uint32_t screenId);

    const char* getImageName() const { return imageName; }

private:
    char imageName[imageNameSize];
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
