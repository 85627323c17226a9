#ifndef ABSTRACT_SCREEN_H
#define ABSTRACT_SCREEN_H

#include "AbstractWidget.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class AbstractScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The least of the screen view base that the navigation needs until the screen
// views exist: a full-screen widget with its 16-bit state and its model.
class AbstractScreen : public Core::Gui::AbstractWidget
{
public:
    explicit AbstractScreen(Core::Gui::AbstractWidget* parent);
    ~AbstractScreen() override = default;

    virtual void setScreenState(uint16_t state) { screenState = state; }
    virtual uint16_t getScreenState() const { return screenState; }
    void setScreenModel(Model::Screen::AbstractScreenModel* model);
    Model::Screen::AbstractScreenModel* getScreenModel() const { return screenModel; }

private:
    uint16_t screenState = 0;
    Model::Screen::AbstractScreenModel* screenModel = nullptr;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
