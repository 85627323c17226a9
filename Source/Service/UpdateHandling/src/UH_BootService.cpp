/*
 * A singleton that drives the startup screen. It owns the StartupScreen only while the screen is
 * shown, tracks the current boot state and that state's own progress, and turns both into one bar
 * value using per-state weights. The logo names live in a record file that openLogoSettings
 * repairs and readLogos checks on every read. initScreenForSetType picks the boot or package logo
 * by view mode, and setScreenFile resolves that logo under the resources folder, with a language
 * suffix when a language is set. While in ScuBoot, callbacks registered with the boot phase feed
 * system state and progress into the instance through the static callback methods.
 */
#include "UH_BootService.h"

#include "BSP.h"
#include "FS_File.h"
#include "FS_FilePath.h"
#include "RTOS.h"
#include "UH_PlainJoin.h"
#include "UH_RuntimeConfigurationHandler.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using Core::Filesystem::File;
using Core::Filesystem::FilePath;
using Core::Localization::Language;
using Core::Localization::LanguageIdent_enum;

namespace {

const char* const resourceDirectory = "\\resources";

void realWait(int milliseconds)
{
    OS_Delay(milliseconds);
}

// All waits go through this pointer; setWait replaces it, for example to skip the real OS delays.
BootService::Wait wait = realWait;

PersistentLogos_struct defaultLogos()
{
    PersistentLogos_struct logos;
    std::memset(&logos, 0, sizeof(logos));
    return logos;
}

// The file-name part of a path.
std::string filenameOf(const std::string& path)
{
    FilePath filePath;
    filePath.setFilepath(path.c_str());
    const char* name = filePath.getFilename();
    return name != nullptr ? name : "";
}

} // namespace

void BootService::setWait(Wait newWait)
{
    // Passing null restores the OS delay, so wait is never null.
    wait = newWait ? newWait : realWait;
}

BootService& BootService::getInstance()
{
    static BootService instance;
    return instance;
}

BootService::BootService()
    : viewMode(BootScreenViewMode), languageId(Core::Localization::LanguageUndefined), pumpSystemState(Startup),
      state(BootStates::Start), bootStateCurrentProgress(0), bootStateTotalProgress(MaxProgress)
{}

void BootService::initialize()
{
    // The record file is opened before any logo is read; on a broken file the default record is
    // written back.
    openLogoSettings();
    viewMode = BootScreenViewMode;
    if (screen) {
        initScreenForSetType();
    }
}

void BootService::showScreen()
{
    if (!screen) {
        // The screen is created lazily, and hideScreen destroys it, so each showScreen after a
        // hide builds a fresh one.
        screen = std::make_unique<StartupScreen>();
    }
    initScreenForSetType();
    screen->setVisible(true);
    screen->updateProgress(calculateTotalProgress());
}

void BootService::hideScreen()
{
    if (screen) {
        screen->setVisible(false);
        screen.reset();
    }
}

// --- progress ------------------------------------------------------------------------

void BootService::setBootState(BootStates::BootState_enum newState)
{
    // Both values are taken before state is overwritten, so the code can tell whether ScuBoot is
    // being entered or left.
    const bool changed = newState != state;
    const BootStates::BootState_enum previous = state;
    state = newState;
    // The boot-phase callbacks are registered only on entering ScuBoot and removed on leaving it,
    // so outside that state those reports no longer reach this instance.
    if (changed && newState == BootStates::ScuBoot) {
        registerBootPhaseSystemStateCallback(
            [](unsigned value) { callbackSetScuSystemState(static_cast<uint32_t>(value)); });
        registerBootPhaseBootProgressCallback(
            [](unsigned value) { callbackSetProgress(static_cast<uint32_t>(value)); });
    } else if (changed && previous == BootStates::ScuBoot) {
        registerBootPhaseSystemStateCallback(nullptr);
        registerBootPhaseBootProgressCallback(nullptr);
    }
    // Every call, even one that repeats the current state, restarts the in-state progress at 0 of
    // 1.
    bootStateCurrentProgress = 0;
    bootStateTotalProgress = 1;
    if (screen) {
        screen->updateProgress(calculateTotalProgress());
    }
    if (changed && newState == BootStates::Show100Percent) {
        toggleLED(false);
    }
}

void BootService::setStateProgress(uint16_t currentProgress, uint16_t totalProgress)
{
    bootStateCurrentProgress = currentProgress;
    // A total of 0 becomes 1 so the division never sees zero, and a current above the total raises
    // the total. For example, (7, 5) is stored as 7 of 7, which is 100 percent.
    bootStateTotalProgress = totalProgress == 0 ? 1 : totalProgress;
    if (bootStateCurrentProgress > bootStateTotalProgress) {
        bootStateTotalProgress = bootStateCurrentProgress;
    }
    // Unlike setBootState, this only repaints a screen that reports itself ready.
    if (screen && screen->isReady()) {
        screen->updateProgress(calculateTotalProgress());
    }
}

void BootService::setStateProgress(uint16_t currentProgress)
{
    // The last total is kept: after (3, 10), a call with 5 gives 5 of 10.
    setStateProgress(currentProgress, bootStateTotalProgress);
}

uint16_t BootService::calculateProgress(uint16_t current, uint16_t total)
{
    if (current == 0) {
        return 0;
    }
    if (current == total || total == 0) {
        return 100;
    }
    // The percentage is truncated: 1 of 3 gives 33.
    return static_cast<uint16_t>(static_cast<uint32_t>(current) * 100 / total);
}

uint16_t BootService::calculateTotalProgress() const
{
    // Show100Percent forces MaxProgress whatever the weights say.
    if (state == BootStates::Show100Percent) {
        return MaxProgress;
    }
    auto weight = [this](BootStates::BootState_enum s) {
        return viewMode == PackageScreenViewMode ? BootStates::getUpdateStateQuantifier(s)
                                                 : BootStates::getBootStateQuantifier(s);
    };
    // The bar is the sum of the weights of all earlier states plus the current state's share. With
    // the boot table {0,5,2,3,0,70,20,0}, the state at index 5 at 50 percent gives 10 + 35 = 45.
    uint32_t below = 0;
    for (int s = BootStates::Start; s < state; ++s) {
        below += weight(static_cast<BootStates::BootState_enum>(s));
    }
    const float within = static_cast<float>(weight(state)) *
        calculateProgress(bootStateCurrentProgress, bootStateTotalProgress) / 100.0f;
    // The current state's share is truncated toward zero when converted to an integer.
    return static_cast<uint16_t>(below + static_cast<uint32_t>(within));
}

void BootService::switchBootViewMode(BootViewMode_enum mode, bool autoFillUpPreviousProgress)
{
    if (mode == viewMode) {
        return;
    }
    viewMode = mode;
    // The new mode is stored even without a ready screen; the next initScreenForSetType uses it.
    if (!screen || !screen->isReady()) {
        return;
    }
    if (autoFillUpPreviousProgress) {
        // The bar climbs from its current value in steps of 2 every 25 ms while it is at most 99,
        // then jumps to MaxProgress and pauses 250 ms before the logo changes. For example, from
        // 91 it shows 91, 93, 95, 97, 99, then MaxProgress.
        for (uint16_t v = calculateTotalProgress(); v <= 99; v += 2) {
            screen->updateProgress(v);
            wait25ms();
        }
        screen->updateProgress(MaxProgress);
        wait250ms();
    }
    initScreenForSetType();
}

void BootService::callbackSetProgress(uint32_t current)
{
    // These static entry points forward to the singleton. Values wider than 16 bits are cut down
    // by the cast.
    getInstance().setStateProgress(static_cast<uint16_t>(current));
}

void BootService::callbackSetProgress(uint32_t current, uint32_t total)
{
    getInstance().setStateProgress(static_cast<uint16_t>(current), static_cast<uint16_t>(total));
}

void BootService::callbackSetScuSystemState(uint32_t newState)
{
    // Any value above ProductionMode maps to SystemStateUndefined.
    getInstance().pumpSystemState =
        newState > ProductionMode ? SystemStateUndefined : static_cast<SCUSystemState_enum>(newState);
}

// --- waits ---------------------------------------------------------------------------

void BootService::wait250ms()
{
    wait(250);
}

void BootService::wait25ms()
{
    wait(25);
}

void BootService::waitOneSecond()
{
    wait(1000);
}

void BootService::waitForScuBootUp() {}

void BootService::toggleLED(bool /*on*/) {}

// --- splash images -------------------------------------------------------------------

void BootService::setLanguage(LanguageIdent_enum language)
{
    languageId = language;
}

void BootService::refreshLogos()
{
    if (screen) {
        initScreenForSetType();
    }
}

// A broken record file is replaced by one with the default record.
bool BootService::openLogoSettings()
{
    logoSettings.close();
    // If the record file cannot be attached, it is deleted and attached once more; only a second
    // failure returns false.
    if (!logoSettings.setFilename(logoSettingsPath)) {
        File::remove(logoSettingsPath);
        if (!logoSettings.setFilename(logoSettingsPath)) {
            return false;
        }
    }
    PersistentLogos_struct logos = defaultLogos();
    // The record lives at offset 0. If the read fails or either name fails isGoodName, the zeroed
    // default record, with both names empty, is written and flushed.
    const bool good = logoSettings.read(0, logos) && isGoodName(logos.bootUpLogo, sizeof(logos.bootUpLogo)) &&
        isGoodName(logos.packageLogo, sizeof(logos.packageLogo));
    if (!good) {
        logoSettings.write(0, defaultLogos());
        logoSettings.flush();
    }
    return true;
}

// The names come from a file: terminated inside their field, and one plain name in
// "\resources" (or empty).
bool BootService::isGoodName(const char* name, size_t size)
{
    // A name that has no terminator inside its field is refused before any string function could
    // read past the field.
    if (std::memchr(name, '\0', size) == nullptr) {
        return false;
    }
    // An empty name is allowed and means no logo.
    return File::isValidFilename(name) && (name[0] == '\0' || FilePath::isPlainComponent(name));
}

PersistentLogos_struct BootService::readLogos()
{
    PersistentLogos_struct logos = defaultLogos();
    // Any failure returns the zeroed default, so callers always get terminated names.
    if (!logoSettings.isOpen() || !logoSettings.read(0, logos) ||
        !isGoodName(logos.bootUpLogo, sizeof(logos.bootUpLogo)) ||
        !isGoodName(logos.packageLogo, sizeof(logos.packageLogo))) {
        return defaultLogos();
    }
    return logos;
}

void BootService::saveRuntimeConfig(RuntimeConfigurationHandler& handler, bool* configChanged)
{
    if (!logoSettings.isOpen()) {
        logoSettings.setFilename(logoSettingsPath);
    }
    PersistentLogos_struct stored = readLogos();
    // Only the file-name part is stored. The record is written only when either name differs from
    // the stored one.
    const std::string bootUp = filenameOf(handler.getBootUpImage());
    const std::string package = filenameOf(handler.getPackageDownloadImage());
    const bool changed = bootUp != stored.bootUpLogo || package != stored.packageLogo;
    if (changed) {
        PersistentLogos_struct logos = defaultLogos();
        // The copy starts from a zeroed record and copies at most size - 1 bytes, so the last byte
        // stays a terminator; longer names are truncated.
        std::strncpy(logos.bootUpLogo, bootUp.c_str(), sizeof(logos.bootUpLogo) - 1);
        std::strncpy(logos.packageLogo, package.c_str(), sizeof(logos.packageLogo) - 1);
        logoSettings.write(0, logos);
        logoSettings.flush();
    }
    if (configChanged != nullptr) {
        *configChanged = changed;
    }
}

void BootService::initScreenForSetType()
{
    assert(screen);
    const PersistentLogos_struct logos = readLogos();
    if (viewMode == PackageScreenViewMode) {
        setScreenFile(logos.packageLogo, StartupScreen::PackageScreen);
    } else {
        setScreenFile(logos.bootUpLogo, StartupScreen::BootScreen);
    }
}

// A language-dependent name that does not exist is not replaced by the plain one.
void BootService::setScreenFile(const char* name, StartupScreen::DisplayMode mode)
{
    assert(screen);
    bool set = false;
    if (name[0] != '\0') {
        // With a language set, only the language-dependent name is tried. If "logo.dta" with
        // German has no "logo_de.dta", no image is shown.
        const std::string chosen =
            languageId != Core::Localization::LanguageUndefined ? languageDependentName(name) : std::string(name);
        // joinPlain gives an empty path for a name that is not one plain component, so such a logo
        // is never shown.
        const std::string path = chosen.empty() ? std::string() : joinPlain(resourceDirectory, chosen);
        if (!path.empty() && File::exists(path.c_str())) {
            screen->setBrandImage(chosen.c_str(), mode);
            set = true;
        }
    }
    if (!set) {
        screen->setBrandImage(nullptr, mode);
    }
}

// "pkg.dta" with German is "pkg_de.dta".
std::string BootService::languageDependentName(const char* name) const
{
    const char* iso = Language::getISONameToLanguage(languageId);
    // The + 1 counts the underscore; longer results, an empty name or an unknown ISO name give an
    // empty result.
    if (name[0] == '\0' || iso == nullptr || std::strlen(name) + std::strlen(iso) + 1 > 256) {
        return "";
    }
    // The split is at the first dot, so "a.b.c" with German becomes "a_de.b.c", and a name without
    // a dot just gets the suffix.
    const char* dot = std::strchr(name, '.');
    const std::string base = dot ? std::string(name, static_cast<size_t>(dot - name)) : std::string(name);
    std::string result = base + "_" + iso;
    if (dot != nullptr) {
        result += dot;
    }
    return result;
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi
