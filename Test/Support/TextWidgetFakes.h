#ifndef TEST_SUPPORT_TEXT_WIDGET_FAKES_H
#define TEST_SUPPORT_TEXT_WIDGET_FAKES_H

// What the text widgets' tests share: a dynamic-content handler that records who
// observes it, a parent widget that counts repaint requests, and the kit with the
// fixed-pitch test fonts.

#include "AbstractWidget.h"
#include "ITextureDynamicContentHandler.h"
#include "KitFixture.h"

#include <string>
#include <vector>

namespace GuiTest {

class FakeDynamicHandler : public Hmi::Core::Gui::ITextureDynamicContentHandler
{
public:
    // Every argument reads as argumentText; a log, where given, gets "observed" or
    // "detached" at each change of observer.
    explicit FakeDynamicHandler(std::string argumentText = "x", std::vector<std::string>* log = nullptr);

    bool isValid() const override { return true; }
    bool isDataPending() const override { return false; }
    std::string getArgumentText(unsigned short) override { return argumentText; }
    void setObserver(Hmi::Core::Gui::TextureDynamicContentObserver* o) override;
    void setPaintActive(bool) override {}
    bool refreshParameters() override { return true; }

    Hmi::Core::Gui::TextureDynamicContentObserver* observer = nullptr;

private:
    std::string argumentText;
    std::vector<std::string>* log;
};

class CountingWidget : public Hmi::Core::Gui::AbstractWidget
{
public:
    CountingWidget();
    void update() override { ++updates; }
    void paintEvent(LCD_RECT*) override {}
    int updates = 0;
};

// The kit started, with the test fonts loaded (and unloaded afterwards).
class FontKitTest : public KitTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace GuiTest

#endif
