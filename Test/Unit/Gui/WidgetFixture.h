#ifndef WIDGET_FIXTURE_H
#define WIDGET_FIXTURE_H

// The GUI kit started on the real display configuration, and a widget that paints itself
// in its background colour and logs every hook it gets into a shared log.

#include "AbstractWidget.h"
#include "GUI.h"
#include "GUI_Test.h"
#include "SUI_FrameBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace WidgetTesting {

std::string& log();
// The log since the last call.
std::string takeLog();

class TestWidget : public Hmi::Core::Gui::AbstractWidget
{
public:
    TestWidget(const std::string& name, const Hmi::Core::Entities::Rect& rect, AbstractWidget* parent);

    void update() override;
    void paintEvent(LCD_RECT* rect) override;
    void resizeEvent() override;
    void focusEvent(bool gained) override;
    void modelEvent(Hmi::Core::Gui::ModelEventType_enum type) override;
    void userEvent(Hmi::Core::Application::Event& event) override;
    void resizeToParentEvent(AbstractWidget* child) override;
    void showToParentEvent(AbstractWidget* child) override;
    void hideToParentEvent(AbstractWidget* child) override;
    void deleteToParentEvent(AbstractWidget* child) override;
    void sizePolicyToParentEvent(AbstractWidget* child) override;

    using AbstractWidget::setWidgetPaintProperties;

    std::string name;
    bool acceptEvents = false;
    // Colours in force when paintEvent ran.
    GUI_COLOR paintFg = 0, paintBk = 0;
    Hmi::Core::Application::Event lastEvent;
    // Changes the background colour on a key release (the end-to-end tests' widget).
    GUI_COLOR keyColor = 0;
    bool changeColorOnKey = false;

private:
    void add(const std::string& what, const AbstractWidget* child = nullptr);
};

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static unsigned color(int x, int y) { return SUI_getFrameBuffer0()[y * 480 + x] & 0xFFFFFF; }
};

} // namespace WidgetTesting

#endif
