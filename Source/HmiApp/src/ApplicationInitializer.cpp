/*
 * Runs the boot sequence from the first log line to handing the display to the window manager.
 * initApplication starts logging, then initApplicationInternal steps the BootService through its
 * states. It waits for the SCU and reads the brand, language, brightness and configuration flag
 * from the pump over DirectCfpCom. It then applies any pending package, loads the runtime
 * configuration, UIDL and style files, registers parameter handlers and enters the main menu map.
 * After that it sets up the locale, starts the optional services and initialises navigation. Each
 * fatal step reports a failure and returns false, so the later steps never run. HMI_Main installs
 * the initializer, window manager and navigation service, then runs the application.
 */
#include "ApplicationInitializer.h"

#include "APP_Application.h"
#include "APP_IWindowManager.h"
#include "CF_ControlFunctionHandler.h"
#include "DirectCfpCom.h"
#include "FH_FailureHandler.h"
#include "KL_KeyLockHandler.h"
#include "LO_Country.h"
#include "LO_Language.h"
#include "LO_Locale.h"
#include "LO_Translator.h"
#include "LO_UnitSet.h"
#include "LogHandler.h"
#include "LogManager.h"
#include "Monitoring.h"
#include "NH_NotificationHandler.h"
#include "NH_StatusHandler.h"
#include "NH_WelcomeHandler.h"
#include "NavigationService.h"
#include "OH_OutputHandler.h"
#include "PM_PowerManagement.h"
#include "PS_ControlFunctionParameterHandler.h"
#include "PS_LocalParameterHandler.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_StyleManager.h"
#include "RH_UidlReader.h"
#include "SimulatorParameterHandler.h"
#include "UH_BootService.h"
#include "UH_BootStates.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdateHandler.h"
#include "UIH_ButtonHandler.h"
#include "UIH_EncoderHandler.h"
#include "WindowManager.h"

#include <memory>

namespace Hmi {
namespace App {

using Core::Localization::Country;
using Core::Localization::Language;
using Core::Localization::Locale;
using Core::Localization::Translator;
using Core::Localization::UnitSet;
using Service::Communication::DirectCfpCom;
using Service::ControlFunctionHandling::ControlFunctionHandler;
using Service::FailureHandling::FailureHandler;
using Service::ParameterService::Parameter;
using Service::ParameterService::ParameterService;
using Service::ResourceHandling::UidlReader;
using Service::UpdateHandling::BootService;
using Service::UpdateHandling::BootStates;
using Service::UpdateHandling::RuntimeConfigurationHandler;
using Service::UpdateHandling::UpdateHandler;

namespace {

// Registers the simulator handler for one parameter kind only when the UIDL marks the given
// service active. The messages go through a "%s" format, so any percent sign in them is printed as
// text and not read as a specifier.
void registerWhenActive(UIDL::UIDLKey_enum key, Parameter::ParameterType_enum kind, const char* registered,
                        const char* notRegistered)
{
    if (UidlReader::getInstance().isServiceActive(key)) {
        HMI_LOG(LOG_LEVEL_INFO, "%s", registered);
        ParameterService::getInstance().registerHandler(
            kind, Service::ParameterService::SimulatorParameterHandler::getInstance());
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "%s", notRegistered);
    }
}

// Calls start only when the UIDL marks the service active. Most callers pass a lambda that only
// calls getInstance, so for those services starting means building the singleton.
template <typename Start> void startWhenActive(UIDL::UIDLKey_enum key, const char* name, Start start)
{
    if (UidlReader::getInstance().isServiceActive(key)) {
        HMI_LOG(LOG_LEVEL_INFO, "Activate %s", name);
        start();
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "Disable %s", name);
    }
}

// 0 when the UIDL names no parameter or the pump does not answer.
uint16_t readStorageId(UIDL::UIDLKey_enum key)
{
    uint32_t parameterId = 0;
    uint16_t storageId = 0;
    if (UidlReader::getInstance().getDefaultParameterId(key, parameterId)) {
        Parameter parameter = Service::ParameterService::ParameterFactory::createParameter(parameterId);
        if (ParameterService::getInstance().requestParameterBlocking(parameter, true)) {
            // Only the low 16 bits of the native value survive the cast; for example, 0x10005
            // would become 5.
            storageId = static_cast<uint16_t>(parameter.getValue().nativeUInt());
        }
    }
    return storageId;
}

} // namespace

bool ApplicationInitializer::initApplication()
{
    // LogHandler::init runs before the first log line. When it fails, the sequence stops after
    // initRemoteAccess and reports false, so no hardware, file or service step runs.
    const bool logReady = Analysis::Logging::LogHandler::init();
    HMI_LOG(LOG_LEVEL_INFO, "Starting Application Task");
    if (!logReady) {
        initRemoteAccess();
        return false;
    }
    return initApplicationInternal();
}

// Only writes a trace line and reports success; initApplication ignores the result.
bool ApplicationInitializer::initRemoteAccess()
{
    HMI_LOG(LOG_LEVEL_TRACE, "Start Remote Access Application");
    return true;
}

bool ApplicationInitializer::initApplicationInternal()
{
    // A fixed brightness of 50 is used for the boot screens; the brightness the pump reports
    // replaces it near the end of the sequence.
    Service::OutputHandling::OutputHandler::getInstance().setCommonBrightness(50);

    BootService& boot = BootService::getInstance();
    boot.initialize();
    boot.setBootState(BootStates::ScuBoot);
    boot.showScreen();
    // Blocks until SCU boot-up is seen; only after that does the state move to loading parameters
    // and are the pump requests made.
    boot.waitForScuBootUp();
    boot.setBootState(BootStates::LoadParameter);

    DirectCfpCom& cfp = DirectCfpCom::getInstance();
    // The brand request's boolean answer becomes brand id 1 or 0 for the update handler.
    const uint8_t brandId = cfp.requestBrandIdBlocking() ? 1 : 0;
    const uint16_t languageId = cfp.requestLanguageIdBlocking();
    const uint16_t brightness = cfp.requestBrightnessBlocking();
    const bool initialConfigurationDone = cfp.requestInitialConfigurationDoneBlocking();

    // The boot screen switches to the pump's language right away. The locale itself is set later
    // in initLanguage, which asks the pump for the language id a second time.
    boot.setLanguage(Language::getLanguageToStorageId(languageId));
    boot.setBootState(BootStates::ProcessUipl);

    // Destroyed on every way out of the sequence.
    auto updateHandler = std::make_unique<UpdateHandler>();
    updateHandler->initialize(brandId);
    // The boot view changes to the package screen only when an update is pending; startUpdate
    // reports its progress through the boot service callback.
    if (updateHandler->isUpdateRequired()) {
        boot.switchBootViewMode(BootService::PackageScreenViewMode, true);
        boot.setBootState(BootStates::ProcessPackage);
        updateHandler->startUpdate(BootService::callbackSetProgress);
    }

    RuntimeConfigurationHandler& runtimeConfig = RuntimeConfigurationHandler::getInstance();
    // The runtime configuration comes from the package the update handler holds after any update
    // above has run; an invalid configuration is fatal.
    runtimeConfig.setConfig(updateHandler->getCurrentPackage(), RuntimeConfigurationHandler::ConfigLocalPump);
    if (!runtimeConfig.isValid()) {
        FailureHandler::reportFailure(HMI_UPDATE_INVALID_RUNTIME_CONFIG, LevelFatalFileError);
        return false;
    }
    updateHandler->setUiResourcesState(UpdateHandler::ResourceStateAvailable);
    boot.saveRuntimeConfig(runtimeConfig, nullptr);
    boot.setBootState(BootStates::CacheFiles);
    runtimeConfig.cacheImageFiles(BootService::callbackSetProgress);
    boot.setBootState(BootStates::InitHmi);

    // Within the InitHmi state, progress is reported in steps of 20, 50, 60, 65, 80, 85, 95 and
    // 100 out of 100.
    boot.setStateProgress(20, 100);
    UidlReader& uidl = UidlReader::getInstance();
    // The UIDL file is set here, before every isServiceActive query and the enterScreenMap call
    // that follow.
    if (!uidl.setUidlFile(runtimeConfig.getUidlFilepath().c_str())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error setting uidl file: %s", runtimeConfig.getUidlFilepath().c_str());
        FailureHandler::reportFailure(HMI_STARTUP_ERROR_BY_SETTING_UIDL_FILE, LevelFatalFileError);
        return false;
    }

    boot.setStateProgress(50, 100);
    if (!Service::ResourceHandling::StyleManager::getInstance().setFilename(runtimeConfig.getStyleFilepath().c_str())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error setting style file: %s", runtimeConfig.getStyleFilepath().c_str());
        FailureHandler::reportFailure(HMI_STARTUP_ERROR_BY_SETTING_STYLE_FILE, LevelFatalFileError);
        return false;
    }

    boot.setStateProgress(60, 100);
    // The settings file is opened only when the UIDL enables the local handler, and failing to
    // open it is fatal.
    if (uidl.isServiceActive(UIDL::KeyParameterHandler_LocalParameterHandler)) {
        HMI_LOG(LOG_LEVEL_INFO, "Activate LocalParameterHandler");
        if (!Service::ParameterService::LocalParameterHandler::getInstance().setFilename(
                runtimeConfig.getSettingsFilepath().c_str())) {
            HMI_LOG(LOG_LEVEL_ERROR, "Error creating or setting local settings file: %s",
                    runtimeConfig.getSettingsFilepath().c_str());
            FailureHandler::reportFailure(HMI_STARTUP_UNABLE_TO_INIT_LOCAL_PARAMETER_SERVICE, LevelFatalFileError);
            return false;
        }
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "Disable LocalParameterHandler");
    }

    boot.setStateProgress(65, 100);
    using Service::ParameterService::SimulatorParameterHandler;
    // These three parameter kinds go to the simulator handler only when their UIDL service is
    // active. Local and test-handler parameters below are routed to it unconditionally.
    registerWhenActive(UIDL::KeyParameterHandler_CanOpenParameterHandler, Parameter::CanOpenParameter,
                       "Register CanOpenParameterHandler with Simbra",
                       "Dont Register CanOpenParameterHandler with Simbra");
    registerWhenActive(UIDL::KeyParameterHandler_CfpParameterHandler, Parameter::CfpParameter,
                       "Register CfpParameterHandler with Simbra", "Dont Register CfpParameterHandler with Simbra");
    registerWhenActive(UIDL::KeyParameterHandler_CanOpenHmiParameterHandler, Parameter::CanOpenHmiParameter,
                       "Register CanOpenHmiParameterHandler with Simbra",
                       "Dont Register CanOpenHmiParameterHandler with Simbra");
    HMI_LOG(LOG_LEVEL_INFO, "Register LocalParameterHandler");
    ParameterService::getInstance().registerHandler(Parameter::LocalParameter,
                                                    SimulatorParameterHandler::getInstance());
    HMI_LOG(LOG_LEVEL_INFO, "Register TestHdlrParameterHandler");
    ParameterService::getInstance().registerHandler(Parameter::TestHdlrParameter,
                                                    SimulatorParameterHandler::getInstance());
    if (uidl.isServiceActive(UIDL::KeyParameterHandler_ControlFunctionParameterHandler)) {
        HMI_LOG(LOG_LEVEL_INFO, "Register ControlFunctionParameterHandler");
        ParameterService::getInstance().registerHandler(
            Parameter::CfunctParameter,
            new Service::ParameterService::ControlFunctionParameterHandler(ControlFunctionHandler::getInstance()));
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "Dont ControlFunctionParameterHandler");
    }

    // Both the button and the encoder handler are started under the button handler's UIDL key
    // alone.
    if (uidl.isServiceActive(UIDL::KeyService_ButtonHandler)) {
        HMI_LOG(LOG_LEVEL_INFO, "Activate ButtonHandler");
        Service::UserInputHandler::ButtonHandler::getInstance().exec();
        Service::UserInputHandler::EncoderHandler::getInstance().exec();
    }

    boot.setStateProgress(80, 100);
    // The main menu map is entered with the currently active control function id; a UIDL without a
    // main menu stops the boot as a fatal error.
    if (!uidl.enterScreenMap(UidlReader::mainMenuScreenId,
                             ControlFunctionHandler::getInstance().getControlFunctionIdActive())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error: Uidl file does not contain a main menu");
        FailureHandler::reportFailure(HMI_STARTUP_UNABLE_TO_SET_SCREEN_0, LevelFatalError);
        return false;
    }

    boot.setStateProgress(85, 100);
    // The locale is set up after the screen map and before the optional services start. Each of
    // these three steps only logs on failure and never stops the boot.
    initLanguage();
    initCountry();
    initUnitSet();

    boot.setStateProgress(95, 100);
    // Each service below starts only when its own UIDL key marks it active.
    startWhenActive(UIDL::KeyService_ControlFunctionHandler, "ControlFunctionHandler",
                    [] { ControlFunctionHandler::getInstance().init(); });
    startWhenActive(UIDL::KeyService_KeyLockHandler, "KeyLockHandler",
                    [] { Service::KeyLockHandling::KeyLockHandler::getInstance(); });
    startWhenActive(UIDL::KeyService_Monitorning, "Monitoring",
                    [] { Analysis::Monitoring::Monitoring::getInstance(); });
    startWhenActive(UIDL::KeyService_NotificationHandler, "NotificationHandler",
                    [] { Service::NotificationHandling::NotificationHandler::getInstance(); });
    startWhenActive(UIDL::KeyService_StatusHandler, "StatusHandler",
                    [] { Service::NotificationHandling::StatusHandler::getInstance(); });
    startWhenActive(UIDL::KeyService_PowerManagement, "PowerManagment",
                    [] { Service::PowerManagement::PowerManagement::getInstance(); });

    boot.setStateProgress(100, 100);
    HMI_LOG(LOG_LEVEL_INFO, "InitialConfigurationDone = %s",
            initialConfigurationDone ? "TRUE" : "FALSE (Welcome screen will be displayed)");
    // The flag read from the pump at the start of the sequence is handed to the welcome handler
    // here, after all services exist.
    Service::NotificationHandling::WelcomeHandler::getInstance().setupInitialConfigurationDoneThroughDirectCfp(
        initialConfigurationDone);
    // The brightness the pump reported replaces the fixed boot value of 50.
    Service::OutputHandling::OutputHandler::getInstance().setCommonBrightness(brightness);

    // Navigation is initialised once the optional services have started and before the failure
    // handler is set operational.
    NavigationService::getInstance()->init();

    if (uidl.isServiceActive(UIDL::KeyService_FailureHandler)) {
        HMI_LOG(LOG_LEVEL_INFO, "Activate FailureHandler (set operational)");
        FailureHandler::getInstance().setOperational(true);
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "Disable FailureHandler (dont set operational)");
    }

    HMI_LOG(LOG_LEVEL_TRACE, "Start Application");
    ParameterService::getInstance().logPollingMaps();
    ParameterService::getInstance().logObserverList();

    // The boot screen shows 100 percent for 250 ms before it is hidden.
    boot.setBootState(BootStates::Show100Percent);
    boot.wait250ms();
    boot.hideScreen();

    Core::Application::IWindowManager* windowManager = Core::Application::Application::getInstance().getWindowManager();
    // A missing window manager is skipped; when present, it is activated and a complete repaint is
    // forced after the boot screen is hidden.
    if (windowManager != nullptr) {
        windowManager->activate();
        windowManager->forceCompleteRepaint();
    }
    return true;
}

void ApplicationInitializer::initLanguage()
{
    // Translations are looked up under translationSearchPath. The two hooks let Locale map
    // translation files to ISO codes and list the available ones through the runtime
    // configuration.
    Translator::getInstance().setSearchPath(translationSearchPath);
    Locale& locale = Locale::getInstance();
    locale.setGetTrFilenameToIsoHook(RuntimeConfigurationHandler::getTranslationFileToISO);
    locale.setGetAllAvailableTranslationISOsHook(RuntimeConfigurationHandler::getAvailableTransaltionISOs);
    const uint16_t languageId = DirectCfpCom::getInstance().requestLanguageIdBlocking();
    // A failed language switch only logs the Translator's last error code and lets the boot
    // continue.
    if (!locale.setLanguage(Language::getLanguageToStorageId(languageId))) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error by setting language file; class Translator error code: %u",
                static_cast<unsigned>(Translator::getInstance().getLastError()));
    }
}

void ApplicationInitializer::initCountry()
{
    // A storage id of 0 is still passed to the mapping; whatever country it yields is applied, and
    // a rejection only logs.
    const uint16_t storageId = readStorageId(UIDL::KeyCountryStorageId);
    if (!Locale::getInstance().setCountry(Country::getCountryToStorageId(storageId))) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error setting country");
    }
}

void ApplicationInitializer::initUnitSet()
{
    // Same pattern as initCountry: an id of 0 is mapped and applied as is, and a rejected unit set
    // only logs.
    const uint16_t storageId = readStorageId(UIDL::KeyUnitSetStorageId);
    if (!Locale::getInstance().setUnitSet(UnitSet::getUnitSetToStorageId(storageId))) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error setting unit set");
    }
}

} // namespace App
} // namespace Hmi

extern "C" bool HMI_Main()
{
    using Hmi::Core::Application::Application;
    Application& application = Application::getInstance();
    // The initializer and the window manager are created on the heap and handed to the application
    // before exec starts it.
    application.setApplicationInitializer(new Hmi::App::ApplicationInitializer);
    application.setWindowManager(new Hmi::Core::Gui::WindowManager);
    // Built here, on the main thread, which registers it for its events before any task runs.
    application.setNavigationService(Hmi::App::NavigationService::getInstance());
    application.exec();
    return true;
}
