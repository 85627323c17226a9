// The boot's package steps end to end: choose the package, install it from the
// package source with the progress screen, check it, remember its splash images,
// cache its images. The driver calls the services in the boot's order on a fresh
// base directory with the real file system, file provider and frame buffer.

#include "AbstractWidget.h"
#include "DirectCfpCom.h"
#include "FS.h"
#include "FS_File.h"
#include "GUI.h"
#include "GUI_Test.h"
#include "Image.h"
#include "LO_Language.h"
#include "LogCapture.h"
#include "MemoryManager.h"
#include "SUI_FrameBuffer.h"
#include "TempVolume.h"
#include "UH_BootService.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdateHandler.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Hmi::Service::UpdateHandling;
using Hmi::Core::Filesystem::File;
using Hmi::Core::Localization::Language;
using Hmi::Core::Memory::MemoryManager;
using Hmi::Service::Communication::DirectCfpCom;
namespace fs = std::filesystem;

namespace {

// One rectangle passed to the flush hook.
struct Flush
{
    unsigned x, y, w, h;
};
// Global because the hook is a plain function; each runBoot clears it.
std::vector<Flush> flushes;

// Records the rectangle, then forwards it so the display still updates.
void recordFlush(unsigned x, unsigned y, unsigned w, unsigned h)
{
    flushes.push_back({x, y, w, h});
    SUI_flush(x, y, w, h);
}

// Progress adapter handed to both the update and the image caching; it only forwards to the boot
// screen.
void progress(uint32_t done, uint32_t total)
{
    BootService::callbackSetProgress(done, total);
}

struct BootRun
{
    bool updateRequired = false;
    bool valid = false;
    // Stays FallbackMode when no update is required, because the package view is then never shown.
    StartupScreen::OperationMode packageViewMode = StartupScreen::FallbackMode;
    uint32_t barForeground = 0;
    uint32_t barBackground = 0;
    std::string recording;
};

fs::path demoDirectory(const char* variant)
{
    const char* demo = std::getenv("SIMBRA_DEMO_DIR");
    return fs::path(demo != nullptr ? demo : "../demo") / variant;
}

class PackageBootTest : public ::testing::Test
{
protected:
    // The GUI is shut down first so GUI_Init starts from scratch even after an earlier test.
    void SetUp() override
    {
        GUI_TEST_Shutdown();
        ASSERT_EQ(0, GUI_Init());
        Hmi::Core::Gui::AbstractWidget::setFlushHook(recordFlush);
        // The descriptions are later opened as "..\\simbra_update_source", so the source sits one
        // level above the volume's root.
        source = fs::path(volume.baseDirectory()) / "simbra_update_source";
    }

    void TearDown() override
    {
        // Hidden again in case a failed assertion left the screen up; the hook is cleared so
        // recordFlush is not called after the test.
        BootService::getInstance().hideScreen();
        Hmi::Core::Gui::AbstractWidget::setFlushHook(nullptr);
        GUI_REC_Stop();
        GUI_TEST_Shutdown();
    }

    // The variant's package list alone on the volume, its package source beside it.
    void useVariant(const char* variant)
    {
        const fs::path demo = demoDirectory(variant);
        ASSERT_TRUE(fs::exists(demo / "simbra_update_source")) << demo;
        fs::copy_file(demo / "target" / "UiPackageList.uipl", volume.hostPath("\\UiPackageList.uipl"),
                      fs::copy_options::overwrite_existing);
        // Removed first because a recursive copy would leave files of a previous variant in place.
        fs::remove_all(source);
        fs::copy(demo / "simbra_update_source", source, fs::copy_options::recursive);
    }

    // Steps 2 to 8 and 22 of the boot.
    BootRun runBoot(const std::string& screenshot)
    {
        BootRun run;
        // Cleared so the flush checks cover this run only.
        flushes.clear();
        GUI_REC_Start();
        BootService& boot = BootService::getInstance();
        // A new start: no language known yet.
        boot.setLanguage(Hmi::Core::Localization::LanguageUndefined);
        boot.initialize();
        boot.setBootState(BootStates::ScuBoot);
        boot.showScreen();
        boot.waitForScuBootUp();
        boot.setBootState(BootStates::LoadParameter);
        DirectCfpCom& link = DirectCfpCom::getInstance();
        // A successful brand request gives brand 1, a failed one 0.
        const int16_t brandId = link.requestBrandIdBlocking() ? 1 : 0;
        const auto language = Language::getLanguageToStorageId(link.requestLanguageIdBlocking());
        link.requestBrightnessBlocking();
        link.requestInitialConfigurationDoneBlocking();
        boot.setLanguage(language);
        boot.setBootState(BootStates::ProcessUipl);
        UpdateHandler updater;
        updater.initialize(brandId);
        run.updateRequired = updater.isUpdateRequired();
        // Only a required update shows the package screen and installs; otherwise the installed
        // package is used as it is.
        if (run.updateRequired) {
            boot.switchBootViewMode(BootService::PackageScreenViewMode, true);
            run.packageViewMode = boot.getScreen()->getOperatingMode();
            boot.setBootState(BootStates::ProcessPackage);
            updater.startUpdate(progress);
        }
        RuntimeConfigurationHandler& config = RuntimeConfigurationHandler::getInstance();
        config.setConfig(updater.getCurrentPackage(), RuntimeConfigurationHandler::ConfigLocalPump);
        run.valid = config.isValid();
        // The remaining steps need a valid configuration; the hostile cases end here with valid
        // false.
        if (run.valid) {
            updater.setUiResourcesState(UpdateHandler::ResourceStateAvailable);
            boot.saveRuntimeConfig(config, nullptr);
            boot.setBootState(BootStates::CacheFiles);
            config.cacheImageFiles(progress);
            boot.setBootState(BootStates::InitHmi);
            // Fixed progress steps up to 100 of 100.
            for (uint16_t p : {20, 50, 60, 65, 80, 85, 95, 100}) {
                boot.setStateProgress(p, 100);
            }
        }
        // Reached whether or not the configuration was valid.
        boot.setBootState(BootStates::Show100Percent);
        boot.wait250ms();
        // The colours are read before hideScreen.
        run.barForeground = boot.getScreen()->getProgressBarForegroundColor();
        run.barBackground = boot.getScreen()->getProgressBarBackgroundColor();
        SUI_saveScreenShot(screenshot.c_str());
        boot.hideScreen();
        // The recording is taken before it is stopped.
        run.recording = GUI_REC_GetText();
        GUI_REC_Stop();
        return run;
    }

    // The first list entry is the package each test expects the boot to choose.
    PackageListEntry chosenEntry()
    {
        UpdatePackageListFile list("\\UiPackageList.uipl");
        EXPECT_TRUE(list.isValid());
        return list.getEntryAt(0);
    }

    // Maps each resource's file name to its modification time in seconds and nanoseconds.
    std::map<std::string, struct timespec> resourceTimes()
    {
        std::map<std::string, struct timespec> times;
        for (const auto& entry : fs::directory_iterator(volume.hostPath("\\resources"))) {
            struct stat status;
            EXPECT_EQ(0, stat(entry.path().c_str(), &status));
            times[entry.path().filename().string()] = status.st_mtim;
        }
        return times;
    }

    // Sums regular files under the volume's root; file entries are followed through links, links
    // to directories are not descended.
    uint64_t bytesUnderTarget()
    {
        uint64_t sum = 0;
        for (const auto& entry : fs::recursive_directory_iterator(volume.hostPath(""))) {
            if (entry.is_regular_file()) {
                sum += entry.file_size();
            }
        }
        return sum;
    }

    // What a first boot must leave: the package installed whole, its images named and cached.
    void expectInstalled(const PackageListEntry& entry)
    {
        const std::string description = std::string("\\package\\") + entry.filename;
        uint32_t history = 0;
        // The package's stored history value must be 1 after one install, the same 1 the second
        // boot logs.
        EXPECT_TRUE(File::getModifyTimestamp(description.c_str(), history));
        EXPECT_EQ(1u, history);
        // The temporary description must be gone once the install ends.
        EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
        UpdatePackageFile file(description.c_str());
        ASSERT_TRUE(file.isValid());
        for (uint32_t i = 0; i < file.getNumOfEntires(); ++i) {
            const PackageEntry& resource = file.getEntryAt(i);
            const std::string path = std::string("\\resources\\") + resource.filename;
            EXPECT_TRUE(volume.hostExists(path)) << path;
            EXPECT_EQ(resource.fileSize, File::size(path.c_str())) << path;
            const std::string name = resource.filename;
            // Only ".dta" resources must be loaded in the memory manager after caching.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dta") == 0) {
                EXPECT_TRUE(MemoryManager::getInstance()->isLoaded(resource.filename)) << name;
            }
        }
        const std::string logos = volume.readFile("\\settings\\LogoSettings.dat");
        // The file must be 532 bytes; the boot logo name is read as a C string from offset 20, the
        // download logo name from offset 276.
        ASSERT_EQ(532u, logos.size());
        EXPECT_EQ(entry.bootLogoFilename, std::string(logos.c_str() + 20));
        EXPECT_EQ(entry.packageDownloadLogoFilename, std::string(logos.c_str() + 20 + 256));
    }

    // Every bar fill lies inside something flushed after it was drawn.
    void expectBarFillsReach(const BootRun& run, const std::vector<int>& rightEdges)
    {
        for (int edge : rightEdges) {
            // Looks for drawing text holding ",<edge>,244 ", the right edge of a bar fill on row
            // 244, the bar's bottom row.
            EXPECT_NE(std::string::npos, run.recording.find("," + std::to_string(edge) + ",244 ")) << edge;
        }
    }

    TempVolume volume;
    LogCapture log;
    fs::path source;
};

TEST_F(PackageBootTest, FreshVolumeInstallsThePackageThenBootsFromIt)
{
    useVariant("full");
    const PackageListEntry entry = chosenEntry();
    const BootRun first = runBoot("package_boot_fresh.png");
    EXPECT_TRUE(first.updateRequired);
    EXPECT_TRUE(first.valid);
    EXPECT_TRUE(log.contains("Start update"));
    EXPECT_TRUE(log.contains("Update- Get description file: \\TempTargetDescription.uipd-" + std::to_string(entry.id)));
    EXPECT_TRUE(log.contains("Check for free space for getting missing resources files: "));
    EXPECT_TRUE(log.contains("Update- performPostUpdateJobs()"));
    expectInstalled(entry);
    // The package view on a fresh volume: no image names stored yet.
    EXPECT_EQ(StartupScreen::FallbackMode, first.packageViewMode);
    // The fallback package view draws an 81x12 bitmap at 115,210.
    EXPECT_NE(std::string::npos, first.recording.find("GUI_DrawBitmap 81x12,115,210"));
    // 364 is the bar's right edge, so the bar must also be drawn full.
    expectBarFillsReach(first, {351, 364});
    // Each GUI_Clear counts as a full repaint; at least as many 480x272 flushes must have been
    // recorded.
    size_t fullPaints = 0;
    for (size_t at = first.recording.find("GUI_Clear"); at != std::string::npos;
         at = first.recording.find("GUI_Clear", at + 1)) {
        ++fullPaints;
    }
    EXPECT_GE(std::count_if(flushes.begin(), flushes.end(), [](const Flush& f) { return f.w == 480 && f.h == 272; }),
              static_cast<long>(fullPaints));
    EXPECT_FALSE(flushes.empty());

    // Second start: nothing fetched, the boot image shown.
    const auto times = resourceTimes();
    log.clear();
    const BootRun second = runBoot("package_boot_second.png");
    EXPECT_FALSE(second.updateRequired);
    EXPECT_TRUE(second.valid);
    EXPECT_FALSE(log.contains("Start update"));
    EXPECT_TRUE(log.contains("setNewestPackageInHistory - Nothing to do since file has highest timestamp: 1"));
    const auto after = resourceTimes();
    ASSERT_EQ(times.size(), after.size());
    for (const auto& t : times) {
        EXPECT_EQ(t.second.tv_sec, after.at(t.first).tv_sec) << t.first;
        EXPECT_EQ(t.second.tv_nsec, after.at(t.first).tv_nsec) << t.first;
    }

    // The screen is the boot image with the full bar in the image's own bar colour.
    const unsigned* frame = SUI_getFrameBuffer0();
    // A copy of what the second boot left on the display, made before the buffer is cleared.
    const std::vector<unsigned> shown(frame, frame + 480 * 272);
    // The buffer is zeroed and the boot image alone is painted on the desktop window, then the
    // previous window is selected again.
    std::fill(SUI_getFrameBuffer0(), SUI_getFrameBuffer0() + 480 * 272, 0u);
    const WM_HWIN previous = WM_SelectWindow(WM_GetDesktopWindow());
    Hmi::Core::Gui::Image image(entry.bootLogoFilename.c_str());
    image.paint(0, 0);
    WM_SelectWindow(previous);
    // The same buffer, now holding only the image.
    const unsigned* alone = SUI_getFrameBuffer0();
    size_t differing = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            // The bar covers x 115..364 and y 225..244 inclusive, 250 by 20 pixels.
            const bool inBar = x >= 115 && x <= 364 && y >= 225 && y <= 244;
            const unsigned expected = inBar ? (0xFF000000u | second.barForeground) : alone[y * 480 + x];
            // Only the low 24 bits are compared, so alpha differences do not count.
            differing += (shown[y * 480 + x] & 0xFFFFFF) != (expected & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(0u, differing);
    // The image's own pixel at column 239 must be the foreground and at 240 the background: the
    // first 125 of the bar's 250 columns.
    EXPECT_EQ(alone[225 * 480 + 239] & 0xFFFFFF, second.barForeground);
    EXPECT_EQ(alone[225 * 480 + 240] & 0xFFFFFF, second.barBackground);
}

TEST_F(PackageBootTest, OldestPackageMakesRoomForTheNextOne)
{
    useVariant("minimal");
    const PackageListEntry minimal = chosenEntry();
    // The minimal variant is installed first, so it is the oldest package when the full one comes.
    ASSERT_TRUE(runBoot("package_boot_minimal.png").valid);

    useVariant("full");
    const PackageListEntry full = chosenEntry();
    // Free space is what the 6 MiB volume does not hold. The filler leaves one byte
    // less than the description step asks for, so only removing the old package helps.
    const uint64_t volumeSize = 6291456;
    // The free space the description step asks for: the package size plus two file-system
    // reserves.
    const uint64_t required = static_cast<uint64_t>(full.packageSize) + 2 * UpdateHandler::fileSystemSpaceReserve;
    const uint64_t used = bytesUnderTarget();
    ASSERT_GE(volumeSize, used + required) << "no filler size exists";
    // With free space as volumeSize - used - filler, this leaves required - 1: with used 1,000,000
    // and required 2,000,000, the filler is 3,291,457 bytes and free space 1,999,999.
    const uint64_t filler = volumeSize - used - required + 1;
    volume.writeFile("\\filler.bin", std::string(filler, 'f'));
    // Confirms the volume really reports no more than the requirement before the boot runs.
    ASSERT_LE(FS_GetVolumeFreeSpace(""), required);

    log.clear();
    const BootRun run = runBoot("package_boot_cleanup.png");
    EXPECT_TRUE(run.valid);
    EXPECT_TRUE(log.contains(std::string("Update- Cleanup oldest package: ") + minimal.filename));
    EXPECT_TRUE(log.contains(std::string("Update- removePackage(\\package\\") + minimal.filename + ")"));
    EXPECT_TRUE(log.contains("     Delete: \\resources\\"));
    expectInstalled(full);
    std::vector<std::string> packages;
    for (const auto& e : fs::directory_iterator(volume.hostPath("\\package"))) {
        packages.push_back(e.path().filename().string());
    }
    // After the cleanup the full package is the only file in "\\package".
    EXPECT_EQ((std::vector<std::string>{full.filename}), packages);
    // The record still held the old package's "pkg.dta": German makes it "pkg_de.dta".
    EXPECT_EQ(StartupScreen::FullImageMode, run.packageViewMode);
}

// One case: text for the trace, a function that plants the case, and a line the log must then
// contain.
struct HostilePackage
{
    const char* what;
    // Plants the fault: the package source's first resource and a folder outside.
    std::function<void(const fs::path& resource, const fs::path& outside, TempVolume& volume)> plant;
    const char* logLine;
};

// A hostile package ends the boot with the package refused; the volume holds no more
// than its 6 MiB and nothing outside it is written.
TEST_F(PackageBootTest, HostilePackagesStayInsideTheVolume)
{
    const HostilePackage cases[] = {
        {"a resource of 8 MiB declared smaller",
         [](const fs::path& resource, const fs::path&, TempVolume&) {
             // 8u << 20 is 8,388,608 bytes, more than the 6,291,456-byte volume.
             std::ofstream(resource, std::ios::binary | std::ios::trunc) << std::string(8u << 20, 'x');
         },
         "more than the"},
        {"the resources folder a link to a folder outside",
         [](const fs::path&, const fs::path& outside, TempVolume& volume) {
             // The volume was emptied, so "\\resources" is created here as a link to the outside
             // folder.
             fs::create_directory_symlink(outside, volume.hostPath("\\resources"));
         },
         "Start update"},
        {"a resource a link to a file outside",
         [](const fs::path& resource, const fs::path& outside, TempVolume&) {
             fs::remove(resource);
             // The resource is replaced by a link to the outside file.
             fs::create_symlink(outside / "secret", resource);
         },
         "Start update"},
    };
    const fs::path outside = fs::path(volume.baseDirectory()) / "outside";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The volume's root and the outside folder are emptied each round, so no case sees
        // another's leftovers.
        for (const auto& entry : fs::directory_iterator(volume.hostPath(""))) {
            fs::remove_all(entry.path());
        }
        fs::remove_all(outside);
        fs::create_directory(outside);
        std::ofstream(outside / "secret") << "secret";
        useVariant("full");
        const PackageListEntry entry = chosenEntry();
        // The package description is read straight from the package source to learn its first
        // resource's name.
        UpdatePackageFile description((std::string("..\\simbra_update_source\\Packages\\") + entry.filename).c_str());
        ASSERT_TRUE(description.isValid());
        const std::string resource = description.getEntryAt(0).filename;
        c.plant(source / "Files" / resource, outside, volume);

        log.clear();
        const BootRun run = runBoot("package_boot_hostile.png");
        EXPECT_FALSE(run.valid);
        EXPECT_TRUE(log.contains(c.logLine));
        // 6,291,456 bytes is the 6 MiB volume size.
        EXPECT_LE(bytesUnderTarget(), 6291456u);
        EXPECT_FALSE(volume.hostExists("\\resources\\" + resource));
        std::vector<std::string> outsideNames;
        for (const auto& e : fs::directory_iterator(outside)) {
            outsideNames.push_back(e.path().filename().string());
        }
        // The outside folder must still hold only "secret", with its text unchanged.
        EXPECT_EQ((std::vector<std::string>{"secret"}), outsideNames);
        std::ifstream secret(outside / "secret");
        EXPECT_EQ("secret", std::string(std::istreambuf_iterator<char>(secret), std::istreambuf_iterator<char>()));
    }
}

} // namespace
