/*
 * Tests the boot service's startup screen on a temporary volume. It covers how boot states and
 * view modes turn state progress into a total percentage, how the progress bar is repainted and
 * flushed, the fill-up when switching to the package view, the fallback screen, splash images and
 * their bar colours, language forms of image names, and the logo record file that stores those
 * names. BootService is a singleton, so SetUp resets its screen, language and state and installs
 * hooks that record waits and flushed rectangles into file-level vectors. Drawing is checked
 * through the GUI recording text and through screen pixel colours.
 */
#include "AbstractWidget.h"
#include "KitFixture.h"
#include "LO_Language.h"
#include "TempVolume.h"
#include "UH_BootService.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_StartupCaptions.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Hmi::Service::UpdateHandling;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Localization::German;
using Hmi::Core::Localization::LanguageUndefined;

namespace {

struct Flush
{
    unsigned x, y, w, h;
    // Equality lets whole vectors of flushes be compared in one expectation.
    bool operator==(const Flush& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// These are file-level because the hooks are plain functions; SetUp clears both before each test.
std::vector<int> waits;
std::vector<Flush> flushes;

void recordWait(int ms)
{
    waits.push_back(ms);
}

void recordFlush(unsigned x, unsigned y, unsigned w, unsigned h)
{
    flushes.push_back({x, y, w, h});
}

// Writes the low 16 bits little-endian: 480 * 3 = 0x05A0 is written as A0 then 05.
void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A full-screen streamed bitmap (24 bits, R G B bytes): `ground` everywhere but the
// two pixels that carry the bar's colours.
std::string splash(uint32_t ground, uint32_t barForeground, uint32_t barBackground)
{
    std::string out;
    // Eight 16-bit header fields: 480, 272, 480 * 3 and 24 match the pixel loop below, which
    // writes 272 rows of 480 three-byte pixels.
    for (uint32_t v : {0u, 17u, 480u, 272u, 480u * 3, 24u, 0u, 0u}) {
        put16(out, v);
    }
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            uint32_t rgb = ground;
            // The bar's top row is 225 and its columns run from 115 to 364, so these two pixels
            // lie in the middle of the bar's first row.
            if (y == 225 && x == 239) {
                rgb = barForeground;
            } else if (y == 225 && x == 240) {
                rgb = barBackground;
            }
            // Red goes out first, from the high byte of the 0xRRGGBB value.
            out += static_cast<char>(rgb >> 16);
            out += static_cast<char>((rgb >> 8) & 0xFF);
            out += static_cast<char>(rgb & 0xFF);
        }
    }
    return out;
}

// The record file as the settings records write it: header, key 0, the two names.
std::string logoRecordFile(const std::string& bootUp, const std::string& package)
{
    // The sixteen header bytes are followed by the four-byte key and two 256-byte name fields: 16
    // + 4 + 256 + 256 = 532 bytes.
    std::string out("\0\0\0\0\1\0\0\0\0\2\0\0\0\0\0\0", 16);
    out += std::string(4, '\0');
    std::string field(256, '\0');
    // Names are cut to 256 bytes and padded with zeros, so a 256-byte name leaves its field
    // without a terminating zero.
    std::memcpy(&field[0], bootUp.data(), std::min<size_t>(bootUp.size(), 256));
    out += field;
    field.assign(256, '\0');
    std::memcpy(&field[0], package.data(), std::min<size_t>(package.size(), 256));
    out += field;
    return out;
}

uint32_t bgr(uint32_t rgb)
{
    // Swaps the red and blue bytes, so 0xFF0000 becomes 0x0000FF. This is the order in which
    // color() reports the splash's pixels.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
}

class BootServiceTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The directories must exist before boot.initialize() below reads or creates the record
        // file.
        KitTest::SetUp();
        volume.makeDirectory("\\settings");
        volume.makeDirectory("\\resources");
        waits.clear();
        flushes.clear();
        BootService::setWait(recordWait);
        AbstractWidget::setFlushHook(recordFlush);
        // A fatal-state query left over from another test would suppress all drawing.
        StartupScreen::setFatalStateQuery(nullptr);
        // The singleton keeps its screen and state across tests, so both are reset before
        // initialize() runs on the fresh volume.
        boot.hideScreen();
        boot.setLanguage(LanguageUndefined);
        boot.setBootState(BootStates::Start);
        boot.initialize();
    }

    void TearDown() override
    {
        // The hooks are removed so that no later test calls into this file's recorders.
        boot.hideScreen();
        BootService::setWait(nullptr);
        AbstractWidget::setFlushHook(nullptr);
        StartupScreen::setFatalStateQuery(nullptr);
        GUI_REC_Stop();
        KitTest::TearDown();
    }

    // Stores the image names as the boot does after choosing the package.
    void storeLogos(const std::string& bootUp, const std::string& package)
    {
        volume.writeFile(BootService::logoSettingsPath, logoRecordFile(bootUp, package));
        // initialize() reads the record again, so the new names take effect.
        boot.initialize();
    }

    static std::string recording()
    {
        const char* text = GUI_REC_GetText();
        // With no recording the text pointer may be null; an empty string lets find() be used
        // directly.
        return text != nullptr ? text : "";
    }

    TempVolume volume;
    BootService& boot = BootService::getInstance();
};

TEST_F(BootServiceTest, TotalProgressOfStatesAndViews)
{
    struct Case
    {
        BootService::BootViewMode_enum view;
        BootStates::BootState_enum state;
        uint16_t current, total, expected;
    };
    // CacheFiles at 2 of 4 gives 45 and at 3 of 4 gives 62. A total of 0, or a current above the
    // total, gives the state's full share of 80. Show100Percent and InitHmi in the package view
    // give 100, while ProcessUipl in the package view gives 0.
    const Case cases[] = {
        {BootService::BootScreenViewMode, BootStates::CacheFiles, 3, 4, 62},
        {BootService::BootScreenViewMode, BootStates::InitHmi, 50, 100, 90},
        {BootService::PackageScreenViewMode, BootStates::ProcessPackage, 1, 3, 31},
        {BootService::BootScreenViewMode, BootStates::CacheFiles, 5, 0, 80},
        {BootService::BootScreenViewMode, BootStates::CacheFiles, 7, 3, 80},
        {BootService::BootScreenViewMode, BootStates::ProcessUipl, 1, 2, 8},
        {BootService::BootScreenViewMode, BootStates::ScuBoot, 0, 1, 0},
        {BootService::BootScreenViewMode, BootStates::Show100Percent, 0, 1, 100},
        {BootService::PackageScreenViewMode, BootStates::InitHmi, 1, 1, 100},
        {BootService::PackageScreenViewMode, BootStates::ProcessUipl, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly initialized service, so no earlier progress carries
        // over.
        boot.initialize();
        boot.switchBootViewMode(c.view, false);
        boot.setBootState(c.state);
        boot.setStateProgress(c.current, c.total);
        EXPECT_EQ(c.expected, boot.calculateTotalProgress()) << c.state << " " << c.current << "/" << c.total;
    }
    boot.initialize();
    boot.setBootState(BootStates::CacheFiles);
    boot.setStateProgress(3, 4);
    boot.setStateProgress(5);
    EXPECT_EQ(80u, boot.calculateTotalProgress()) << "the total rises to the current value";
    // The static callback acts on the singleton: 2 of 4 in CacheFiles gives 45, as in the case
    // above.
    BootService::callbackSetProgress(2u, 4u);
    EXPECT_EQ(45u, boot.calculateTotalProgress());
    EXPECT_EQ(5u, BootStates::getBootStateQuantifier(BootStates::ScuBoot));
    EXPECT_EQ(95u, BootStates::getUpdateStateQuantifier(BootStates::ProcessPackage));
}

TEST_F(BootServiceTest, LowerProgressRepaintsAllEqualNothingHigherTheNewPart)
{
    boot.showScreen();
    boot.setBootState(BootStates::CacheFiles);
    // The bar is 250 columns wide from column 115. 45 percent gives 250 * 45 / 100 = 112.5, so 112
    // columns, up to column 226.
    boot.setStateProgress(2, 4); // 45: 112 columns
    flushes.clear();

    GUI_REC_Start();
    // Repeating the same progress draws and flushes nothing.
    boot.setStateProgress(2, 4);
    EXPECT_EQ("", recording());
    EXPECT_TRUE(flushes.empty());

    GUI_REC_Start();
    // 62 percent gives 155 columns, ending at 115 + 155 - 1 = 269. Only columns 227 to 269 are
    // new, a 43 by 20 rectangle from row 225.
    boot.setStateProgress(3, 4); // 62: 155 columns
    EXPECT_NE(std::string::npos, recording().find("GUI_FillRect 227,225,269,244"));
    EXPECT_EQ(std::string::npos, recording().find("GUI_Clear"));
    EXPECT_EQ((std::vector<Flush>{{227, 225, 43, 20}}), flushes);

    flushes.clear();
    GUI_REC_Start();
    // A lower value clears the screen, draws the whole bar background from 115 to 364, then draws
    // the 67 filled columns up to 181, and flushes the full 480 by 272 screen.
    boot.setStateProgress(1, 4); // 27: 67 columns
    const std::string full = recording();
    EXPECT_NE(std::string::npos, full.find("GUI_Clear"));
    EXPECT_NE(std::string::npos, full.find("GUI_FillRect 115,225,364,244"));
    EXPECT_NE(std::string::npos, full.find("GUI_FillRect 115,225,181,244"));
    EXPECT_EQ((std::vector<Flush>{{0, 0, 480, 272}}), flushes);
}

TEST_F(BootServiceTest, SwitchingToThePackageViewFillsUpTheBarFirst)
{
    boot.showScreen();
    boot.setBootState(BootStates::ProcessUipl);
    GUI_REC_Start();
    boot.switchBootViewMode(BootService::PackageScreenViewMode, true);
    // The bar fills in 50 steps of 2 percent, each followed by a wait of 25, with a final wait of
    // 250 after reaching 100.
    std::vector<int> expected(50, 25);
    expected.push_back(250);
    EXPECT_EQ(expected, waits);
    const std::string lines = recording();
    // Each step draws only its new 5 columns: 2 percent covers 115 to 119, and the step from 96 to
    // 98 percent adds 355 to 359.
    EXPECT_NE(std::string::npos, lines.find("GUI_FillRect 115,225,119,244")) << "2";
    EXPECT_NE(std::string::npos, lines.find("GUI_FillRect 355,225,359,244")) << "98";
    EXPECT_NE(std::string::npos, lines.find("GUI_FillRect 360,225,364,244")) << "100";
    EXPECT_EQ(BootService::PackageScreenViewMode, boot.getScreenInitType());
    EXPECT_EQ(StartupScreen::PackageScreen, boot.getScreen()->getStartupMode());

    waits.clear();
    boot.switchBootViewMode(BootService::PackageScreenViewMode, true);
    EXPECT_TRUE(waits.empty()) << "no change, no fill";
}

TEST_F(BootServiceTest, WithoutImageTheScreenIsWhiteWithCaptionAndGreyBar)
{
    GUI_REC_Start();
    boot.showScreen();
    // Without an image, the 54 by 12 caption bitmap is drawn at 115, 210.
    EXPECT_NE(std::string::npos, recording().find("GUI_DrawBitmap 54x12,115,210"));
    EXPECT_EQ(StartupScreen::FallbackMode, boot.getScreen()->getOperatingMode());
    boot.setBootState(BootStates::CacheFiles);
    boot.setStateProgress(1, 2); // 45: columns 115..226
    EXPECT_EQ(0xFFFFFFu, color(0, 0));
    EXPECT_EQ(0xFFFFFFu, color(479, 271));
    // Filled columns 115 to 226 are grey 0xBCBCBC over rows 225 to 244. The rest of the bar up to
    // 364 is the lighter 0xF6F6F6, and everything around is white.
    EXPECT_EQ(0xBCBCBCu, color(115, 225));
    EXPECT_EQ(0xBCBCBCu, color(226, 244));
    EXPECT_EQ(0xF6F6F6u, color(227, 225));
    EXPECT_EQ(0xF6F6F6u, color(364, 244));
    EXPECT_EQ(0xFFFFFFu, color(365, 230));
    EXPECT_EQ(0xFFFFFFu, color(115, 245));
    bool inked = false;
    // At least one pixel inside the caption's 54 by 12 rectangle must be black.
    for (int y = 210; y < 222; ++y) {
        for (int x = 115; x < 169; ++x) {
            inked = inked || color(x, y) == 0x000000;
        }
    }
    EXPECT_TRUE(inked) << "the caption is drawn";
    // The pixels just left and right of the caption stay white.
    EXPECT_EQ(0xFFFFFFu, color(114, 215));
    EXPECT_EQ(0xFFFFFFu, color(169, 215));
    EXPECT_EQ(54, bmIMG_StartUpLoadingString.XSize);
    EXPECT_EQ(81, bmIMG_StartUpLoadingFilesString.XSize);
    EXPECT_EQ(12, bmIMG_StartUpLoadingFilesString.YSize);
}

TEST_F(BootServiceTest, SplashImageGivesTheBarItsColours)
{
    volume.writeFile("\\resources\\boot.dta", splash(0x0A141E, 0xFF0000, 0x00FF00));
    storeLogos("boot.dta", "");
    boot.showScreen();
    ASSERT_EQ(StartupScreen::FullImageMode, boot.getScreen()->getOperatingMode());
    // The foreground comes from pixel (239, 225) of the splash, in the screen's byte order.
    EXPECT_EQ(bgr(0xFF0000), boot.getScreen()->getProgressBarForegroundColor());
    boot.setBootState(BootStates::CacheFiles);
    boot.setStateProgress(1, 2);
    EXPECT_EQ(bgr(0xFF0000), color(115, 230)) << "red bar";
    // Column 364 lies past the 112 filled columns and shows the background colour taken from pixel
    // (240, 225).
    EXPECT_EQ(bgr(0x00FF00), color(364, 230));
    EXPECT_EQ(bgr(0x0A141E), color(10, 10));
    // Column 114, just left of the bar, shows the splash ground.
    EXPECT_EQ(bgr(0x0A141E), color(114, 230));
}

TEST_F(BootServiceTest, LanguageFormOfTheImageNeverFallsBackToThePlainName)
{
    volume.writeFile("\\resources\\pkg.dta", splash(0x0A141E, 0xFF0000, 0x00FF00));
    storeLogos("pkg.dta", "pkg.dta");
    // With German set, the service looks for pkg_de.dta, which does not exist yet, and shows the
    // fallback screen instead of loading pkg.dta.
    boot.setLanguage(German);
    boot.showScreen();
    EXPECT_EQ(StartupScreen::FallbackMode, boot.getScreen()->getOperatingMode());
    // The package view looks for the same missing language form.
    boot.switchBootViewMode(BootService::PackageScreenViewMode, false);
    EXPECT_EQ(StartupScreen::FallbackMode, boot.getScreen()->getOperatingMode());

    volume.writeFile("\\resources\\pkg_de.dta", splash(0x0A141E, 0xFF0000, 0x00FF00));
    // refreshLogos reloads the images and now finds pkg_de.dta.
    boot.refreshLogos();
    EXPECT_EQ(StartupScreen::FullImageMode, boot.getScreen()->getOperatingMode());
    boot.setLanguage(LanguageUndefined);
    // Removing the language form shows that, without a language, the plain name is what gets
    // loaded.
    std::remove(volume.hostPath("\\resources\\pkg_de.dta").c_str());
    boot.refreshLogos();
    EXPECT_EQ(StartupScreen::FullImageMode, boot.getScreen()->getOperatingMode()) << "plain name without a language";
}

TEST_F(BootServiceTest, SaveStoresTheImageNamesOnce)
{
    volume.makeDirectory("\\package");
    PackageListEntry entry;
    entry.valid = true;
    std::strcpy(entry.filename, "p.uipd");
    entry.uidlFilename = "u";
    entry.styleFilename = "s";
    entry.cfpFilename = "c";
    entry.bootLogoFilename = "boot.dta";
    entry.packageDownloadLogoFilename = "pkg.dta";
    RuntimeConfigurationHandler& handler = RuntimeConfigurationHandler::getInstance();
    // The handler is a singleton; this entry supplies the two image names that saveRuntimeConfig
    // stores.
    handler.setConfig(entry, RuntimeConfigurationHandler::ConfigLocalPump);

    bool changed = false;
    boot.saveRuntimeConfig(handler, &changed);
    // The first save writes the record and reports a change.
    EXPECT_TRUE(changed);
    EXPECT_EQ(logoRecordFile("boot.dta", "pkg.dta"), volume.readFile(BootService::logoSettingsPath));
    EXPECT_EQ(532u, volume.readFile(BootService::logoSettingsPath).size());
    boot.saveRuntimeConfig(handler, &changed);
    // Saving the same names again reports no change, and a null pointer for the flag is accepted.
    EXPECT_FALSE(changed);
    boot.saveRuntimeConfig(handler, nullptr);
    // Resetting the shared handler keeps this entry from leaking into other tests.
    handler.setConfig(PackageListEntry(), RuntimeConfigurationHandler::ConfigLocalPump);
}

TEST_F(BootServiceTest, BrokenRecordIsReplacedByTheDefault)
{
    const std::string defaults = logoRecordFile("", "");
    // SetUp's initialize() on the empty volume wrote the record with two empty names.
    EXPECT_EQ(defaults, volume.readFile(BootService::logoSettingsPath)) << "a new file gets the default record";
    // Each name holds a path part, a space or a parent reference, or fills all 256 bytes. Any of
    // them makes initialize() replace the whole record with the default, even though the first
    // name is acceptable.
    for (const std::string& name : {std::string("../x"), std::string("a\\b"), std::string("a/b"), std::string("a b"),
                                    std::string(".."), std::string(256, 'a')}) {
        SCOPED_TRACE(name);
        volume.writeFile(BootService::logoSettingsPath, logoRecordFile("ok.dta", name));
        boot.initialize();
        EXPECT_EQ(defaults, volume.readFile(BootService::logoSettingsPath));
    }
    volume.writeFile(BootService::logoSettingsPath, logoRecordFile("boot.dta", "pkg.dta"));
    boot.initialize();
    // A record with acceptable names is left as it is.
    EXPECT_EQ(logoRecordFile("boot.dta", "pkg.dta"), volume.readFile(BootService::logoSettingsPath));
    // Another record size in the header: a file of something else.
    volume.writeFile(BootService::logoSettingsPath, std::string("\0\0\0\0\1\0\0\0\0\1\0\0\0\0\0\0", 16));
    boot.initialize();
    EXPECT_EQ(defaults, volume.readFile(BootService::logoSettingsPath));
}

TEST_F(BootServiceTest, NothingIsDrawnOnceTheFatalHandlingRan)
{
    // The query reports that the fatal handling has already run.
    StartupScreen::setFatalStateQuery([] { return true; });
    boot.showScreen();
    boot.setBootState(BootStates::CacheFiles);
    boot.setStateProgress(1, 1);
    // No pixel changes and no rectangle is flushed.
    EXPECT_TRUE(changedPixels().empty());
    EXPECT_TRUE(flushes.empty());
}

TEST_F(BootServiceTest, EveryPaintIsFlushed)
{
    boot.showScreen();
    // Showing the screen flushes all 480 by 272 pixels once.
    EXPECT_EQ((std::vector<Flush>{{0, 0, 480, 272}}), flushes);
    flushes.clear();
    boot.setBootState(BootStates::Show100Percent);
    // Show100Percent redraws only the full bar, 250 by 20 from column 115, row 225.
    EXPECT_EQ((std::vector<Flush>{{115, 225, 250, 20}}), flushes);
    boot.hideScreen();
    // Hiding the screen destroys it, so getScreen returns null.
    EXPECT_EQ(nullptr, boot.getScreen());
}

} // namespace
