/*
 * Holds the out-of-line parts of the text-widget fakes: the handler that logs changes of observer,
 * the counting widget's fixed rectangle with no parent, and the font fixture's setup and teardown.
 */
#include "TextWidgetFakes.h"

#include "FontManager.h"
#include "GuiTestSupport.h"

#include <utility>

namespace GuiTest {

FakeDynamicHandler::FakeDynamicHandler(std::string text, std::vector<std::string>* changes)
    : argumentText(std::move(text)), log(changes)
{}

void FakeDynamicHandler::setObserver(Hmi::Core::Gui::TextureDynamicContentObserver* o)
{
    observer = o;
    if (log != nullptr) {
        // Setting null logs "detached", and setting the same observer again logs again.
        log->push_back(o != nullptr ? "observed" : "detached");
    }
}

CountingWidget::CountingWidget() : AbstractWidget(Hmi::Core::Entities::Rect(0, 0, 100, 50), nullptr) {}

void FontKitTest::SetUp()
{
    KitTest::SetUp();
    // Fonts are loaded after the kit starts and unloaded before it stops, in mirrored order.
    installFonts();
}

void FontKitTest::TearDown()
{
    Hmi::Core::Font::FontManager::getInstance().unloadAllFonts();
    KitTest::TearDown();
}

} // namespace GuiTest
