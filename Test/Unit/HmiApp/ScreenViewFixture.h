#ifndef SCREEN_VIEW_FIXTURE_H
#define SCREEN_VIEW_FIXTURE_H

// Screen views drawn into the kit with the demo style, the test fonts with title fonts,
// a translation file and a UIDL of test screens.

#include "AbstractScreen.h"
#include "GUI.h"
#include "GuiTestSupport.h"
#include "MS_AbstractScreenModel.h"
#include "OverlayScreen.h"
#include "TempVolume.h"
#include "TextWidgetFakes.h"
#include "UidlFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Text ids of the translation file.
enum TextId : uint32_t
{
    ShortTitle = 1,
    LongTitle = 2,
    InfoText = 3,
    ShortHint = 4,
    LongHint = 5,
    DisabledInfoText = 6,
    EntryText = 10, // 10 to 19: context-menu entries
    HelpText = 20
};

// A screen that paints its whole window in its background colour.
class TestScreen : public Hmi::App::View::Screen::AbstractScreen
{
public:
    explicit TestScreen(Hmi::Core::Gui::AbstractWidget* parent = nullptr) : AbstractScreen(screenRect, parent) {}
    void paintEvent(LCD_RECT*) override
    {
        GUI_SetBkColor(getBackgroundColor());
        GUI_Clear();
    }
};

class ScreenViewTest : public GuiTest::FontKitTest
{
protected:
    using AbstractScreenModel = Hmi::App::Model::Screen::AbstractScreenModel;

    void SetUp() override;
    void TearDown() override;

    // The fixture's texts plus the given ones.
    void loadTexts(const std::map<uint32_t, std::string>& extra = {});
    // Loads a UIDL of the given screens, each built by the caller.
    void loadScreens(const std::vector<MsgPackWriter>& screens);
    std::unique_ptr<AbstractScreenModel> model(uint32_t screenId);

    static unsigned styleColor(Hmi::Core::Gui::StyleColors::ColorDefinition_enum color);
    // Every drawing call of one paint of the whole window manager.
    static std::string paintAll();

    TempVolume volume;
};

// A screen map with a title and, where given, an info text and a context hint.
UidlEntry titledScreen(uint32_t id, const std::string& type, uint32_t title, uint32_t info = 0, uint32_t hint = 0);

#endif
