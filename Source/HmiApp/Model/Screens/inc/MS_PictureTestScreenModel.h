#ifndef MS_PICTURE_TEST_SCREEN_MODEL_H
#define MS_PICTURE_TEST_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The seven display test patterns need nothing from the UIDL, not even a title.
class PictureTestScreenModel : public AbstractScreenModel
{
public:
    explicit PictureTestScreenModel(uint32_t screenId);

    Widget::InfoBoxModel* getScreenInfoBoxModel() override;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
