#ifndef TEST_SUPPORT_TEST_SCREENS_H
#define TEST_SUPPORT_TEST_SCREENS_H

#include "AbstractScreen.h"
#include "MS_AbstractScreenModel.h"

#include <cstdint>

namespace TestScreens {

// A screen model with nothing of its own: title, info box and context come from the
// UIDL through the real base.
class TestScreenModel : public Hmi::App::Model::Screen::AbstractScreenModel
{
public:
    explicit TestScreenModel(const uint32_t& screenId) : AbstractScreenModel(screenId) {}
};

// A flat screen that shows its title, so that screenshots tell screens apart; keys go to
// the screen base as a real screen's would.
class TestScreen : public Hmi::App::View::Screen::AbstractScreen
{
public:
    explicit TestScreen(Hmi::Core::Gui::AbstractWidget* parent);

protected:
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Hmi::Core::Application::Event& event) override;
};

// Stands for the overlay types (half overlay for the half editor, full for the others).
class TestOverlayScreen : public TestScreen
{
public:
    explicit TestOverlayScreen(Hmi::Core::Gui::AbstractWidget* parent) : TestScreen(parent) {}
};

class TestHalfOverlayScreen : public TestOverlayScreen
{
public:
    explicit TestHalfOverlayScreen(Hmi::Core::Gui::AbstractWidget* parent) : TestOverlayScreen(parent) {}
};

} // namespace TestScreens

#endif
