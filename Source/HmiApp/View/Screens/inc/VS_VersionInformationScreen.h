#ifndef VS_VERSION_INFORMATION_SCREEN_H
#define VS_VERSION_INFORMATION_SCREEN_H

#include "Rect.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class VersionInformationScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The version page: one text box over a full overlay; any of Enter and Back leaves it.
class VersionInformationScreen : public FullDisplayTextScreen
{
public:
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect textRect;

    explicit VersionInformationScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::VersionInformationScreenModel* model);
    Model::Screen::VersionInformationScreenModel* getScreenModel() const;

protected:
    const char* getPageText() const override;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
