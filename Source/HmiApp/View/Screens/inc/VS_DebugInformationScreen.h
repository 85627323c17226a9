#ifndef VS_DEBUG_INFORMATION_SCREEN_H
#define VS_DEBUG_INFORMATION_SCREEN_H

#include "Rect.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class DebugInformationScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The debug page: one text box over a full overlay, repainted with each round of values.
class DebugInformationScreen : public FullDisplayTextScreen
{
public:
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect textRect;

    explicit DebugInformationScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::DebugInformationScreenModel* model);
    Model::Screen::DebugInformationScreenModel* getScreenModel() const;

protected:
    const char* getPageText() const override;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
