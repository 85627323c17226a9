#ifndef TEST_SUPPORT_TEST_SCREENS_H
#define TEST_SUPPORT_TEST_SCREENS_H

#include "AbstractScreen.h"
#include "MS_AbstractScreenModel.h"
#include "OverlayScreen.h"

#include <cstdint>

namespace TestScreens {

// The screen view built last while it lives (null once deleted), for tests that set or
// read its state on "AppTask".
Hmi::App::View::Screen::AbstractScreen* newestScreen();

// A screen model with nothing of its own: title, info box and context come from the
// UIDL through the real base.
class TestScreenModel : public Hmi::App::Model::Screen::AbstractScreenModel
{
public:
    explicit TestScreenModel(const uint32_t& screenId) : AbstractScreenModel(screenId) {}
};

// A flat screen that shows its title, so that screenshots tell screens apart; keys go to
// the screen base as a real screen's would. Its state is whatever was last set.
class TestScreen : public Hmi::App::View::Screen::AbstractScreen
{
public:
    explicit TestScreen(Hmi::Core::Gui::AbstractWidget* parent);
    ~TestScreen() override;

    uint16_t getScreenState() const override { return state; }
    void setScreenState(uint16_t newState) override { state = newState; }

protected:
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Hmi::Core::Application::Event& event) override;

private:
    uint16_t state = 0;
};

// The overlay types: the real overlay base paints body, corner, title and the greyed
// background.
class TestOverlayScreen : public Hmi::App::View::Screen::OverlayScreen
{
public:
    explicit TestOverlayScreen(Hmi::Core::Gui::AbstractWidget* parent) : TestOverlayScreen(FullOverlay, parent) {}
    ~TestOverlayScreen() override;

    uint16_t getScreenState() const override { return state; }
    void setScreenState(uint16_t newState) override { state = newState; }

protected:
    TestOverlayScreen(OverlayType_enum type, Hmi::Core::Gui::AbstractWidget* parent);

private:
    uint16_t state = 0;
};

// The half editor's overlay.
class TestHalfOverlayScreen : public TestOverlayScreen
{
public:
    explicit TestHalfOverlayScreen(Hmi::Core::Gui::AbstractWidget* parent) : TestOverlayScreen(HalfOverlay, parent) {}
};

} // namespace TestScreens

#endif
