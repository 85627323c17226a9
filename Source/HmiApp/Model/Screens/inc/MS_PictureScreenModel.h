#ifndef MS_PICTURE_SCREEN_MODEL_H
#define MS_PICTURE_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The image file names of a gallery, in the order of the screen's items.
class PictureScreenModel : public AbstractScreenModel
{
public:
    static constexpr size_t maxImagePathSize = 256;

    explicit PictureScreenModel(uint32_t screenId);

    const std::vector<std::string>& getImages() const { return imagePaths; }

private:
    bool addImages();

    std::vector<std::string> imagePaths;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
