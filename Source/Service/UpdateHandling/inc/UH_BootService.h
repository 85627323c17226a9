/*
 * Declares the boot-screen service. Its private constructor and getInstance allow one instance,
 * which owns the StartupScreen, the boot state with its progress, the view mode and the language.
 * The splash image names are kept across boots as a 512-byte PersistentLogos_struct in the
 * settings file at logoSettingsPath. The static callbacks take plain integers, so they can be
 * passed wherever a plain function pointer is expected.
 */
#ifndef UH_BOOT_SERVICE_H
#define UH_BOOT_SERVICE_H

#include "FS_Settings.h"
#include "LO_Language.h"
#include "UH_BootStates.h"
#include "UH_StartupScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// Declared only, because saveRuntimeConfig takes it by reference and needs no full type here.
class RuntimeConfigurationHandler;

// The splash image names of the installed package, kept for the next boot.
struct PersistentLogos_struct
{
    char bootUpLogo[256];
    char packageLogo[256];
};
// Pins the stored record's size: resizing either name buffer stops the build instead of silently
// changing the saved layout.
static_assert(sizeof(PersistentLogos_struct) == 512, "the record is 512 bytes");

// Drives the start-up screen through the boot: one bar value from the boot state and
// the progress within it, and the splash image for the view and the language.
class BootService
{
public:
    // These match StartupScreen's modes by number: BootScreenViewMode and PackageScreenViewMode
    // are 0 and 1, as BootScreen and PackageScreen are.
    enum BootViewMode_enum
    {
        BootScreenViewMode = 0,
        PackageScreenViewMode = 1
    };

    // Numbered explicitly because callbackSetScuSystemState receives the state as a uint32_t.
    // Value 7 marks an undefined state.
    enum SCUSystemState_enum
    {
        Normal = 0,
        PowerSave = 1,
        SwUpdate = 2,
        Startup = 3,
        Restart = 4,
        Shutdown = 5,
        ProductionMode = 6,
        SystemStateUndefined = 7
    };

    static constexpr uint16_t MaxProgress = 100;
    // Uses backslash separators as written. The record stored at this path is a
    // PersistentLogos_struct.
    static constexpr const char* logoSettingsPath = "\\settings\\LogoSettings.dat";

    // Seam for tests; null restores OS_Delay.
    using Wait = void (*)(int milliseconds);
    static void setWait(Wait wait);

    static BootService& getInstance();

    void initialize();
    void showScreen();
    void hideScreen();
    void setBootState(BootStates::BootState_enum newState);
    void setStateProgress(uint16_t currentProgress, uint16_t totalProgress);
    void setStateProgress(uint16_t currentProgress);
    void switchBootViewMode(BootViewMode_enum mode, bool autoFillUpPreviousProgress);
    void setLanguage(Core::Localization::LanguageIdent_enum language);
    void saveRuntimeConfig(RuntimeConfigurationHandler& handler, bool* configChanged);
    void refreshLogos();
    BootViewMode_enum getScreenInitType() const { return viewMode; }

    void wait250ms();
    void wait25ms();
    void waitOneSecond();
    void waitForScuBootUp();
    void toggleLED(bool on);

    static void callbackSetProgress(uint32_t current);
    static void callbackSetProgress(uint32_t current, uint32_t total);
    static void callbackSetScuSystemState(uint32_t state);

    uint16_t calculateTotalProgress() const;
    static uint16_t calculateProgress(uint16_t current, uint16_t total);
    BootStates::BootState_enum getBootState() const { return state; }
    StartupScreen* getScreen() const { return screen.get(); }

private:
    BootService();

    bool openLogoSettings();
    PersistentLogos_struct readLogos();
    static bool isGoodName(const char* name, size_t size);
    void initScreenForSetType();
    void setScreenFile(const char* name, StartupScreen::DisplayMode mode);
    std::string languageDependentName(const char* name) const;

    BootViewMode_enum viewMode;
    std::unique_ptr<StartupScreen> screen;
    Core::Filesystem::Settings<PersistentLogos_struct> logoSettings;
    Core::Localization::LanguageIdent_enum languageId;
    SCUSystemState_enum pumpSystemState;
    BootStates::BootState_enum state;
    uint16_t bootStateCurrentProgress;
    uint16_t bootStateTotalProgress;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif
