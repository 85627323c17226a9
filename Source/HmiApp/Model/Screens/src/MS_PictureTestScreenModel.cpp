#include "MS_PictureTestScreenModel.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

PictureTestScreenModel::PictureTestScreenModel(uint32_t screenId) : AbstractScreenModel(screenId)
{
    clearError();
}

Widget::InfoBoxModel* PictureTestScreenModel::getScreenInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
