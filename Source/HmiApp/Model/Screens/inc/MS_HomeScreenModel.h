#ifndef MS_HOME_SCREEN_MODEL_H
#define MS_HOME_SCREEN_MODEL_H

#include "DynamicText.h"
#include "MS_EditorScreenModel.h"
#include "MW_InfoBoxModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The home screen: an editor screen with a bottom text and a second info box that
// stands in for the screen's own while this pump runs as the double pump's slave.
class HomeScreenModel : public EditorScreenModel
{
public:
    HomeScreenModel(const uint32_t& screenId, const char* headlineIcon);
    ~HomeScreenModel() override;

    HomeScreenModel(const HomeScreenModel&) = delete;
    HomeScreenModel& operator=(const HomeScreenModel&) = delete;

    Widget::InfoBoxModel* getScreenInfoBoxModel() override;

    const char* getHeadlineIcon() const { return headlineIconFilename; }
    Core::Gui::DynamicText* getBottomText() { return &bottomTextStr; }
    Widget::InfoBoxModel* getDoublePumpInfoBoxModel() { return &doublePumpInfoBoxModel; }

private:
    const char* headlineIconFilename;
    Core::Gui::DynamicText bottomTextStr;
    Widget::InfoBoxModel doublePumpInfoBoxModel;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
