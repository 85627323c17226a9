/*
 * Owns the model and view of one shown screen. createScreen asks the UIDL reader for the screen's
 * control mode and the control function handler for the matching control function id. It then
 * enters the screen map under that pair and lets ScreenFactory fill the pointers. deleteScreen
 * frees both objects and resets every field; both the constructor and createScreen run it first.
 * The static helpers resolve or classify screen types for callers without touching instance state.
 */
#include "ScreenInstance.h"

#include "CF_ControlFunctionHandler.h"
#include "LogManager.h"
#include "RH_UidlReader.h"
#include "ScreenFactory.h"

namespace Hmi {
namespace App {

using Service::ResourceHandling::UidlReader;

ScreenInstance::ScreenInstance() : model(nullptr), view(nullptr), controlModeActive(false)
{
    // Deleting the null pointers does nothing here; the call sets id, control id, type and failure
    // to their reset values.
    deleteScreen();
}

bool ScreenInstance::createScreen(uint32_t screenId, uint32_t navigationDepth, const char* targetIcon,
                                  bool initialConfigurationPending)
{
    // The previous pair is freed even when the new screen then fails to build.
    deleteScreen();
    UidlReader& reader = UidlReader::getInstance();
    controlModeActive = reader.getControlMode(screenId);
    // The control mode picks the active or the normal control function. A mode value outside its
    // range gives -1, which is then used as the control id.
    controlId = Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getActiveControlFunctionId(
        controlModeActive);
    HMI_LOG(LOG_LEVEL_INFO, "-- Create screen with screen/control id:  %lu/%ld", (unsigned long)screenId,
            (long)controlId);
    // If the screen map is missing for this id pair, the factory is never called and both pointers
    // stay null.
    if (reader.enterScreenMap(screenId, controlId)) {
        type = reader.getScreenType(screenId, controlId);
        id = screenId;
        // The factory writes its results straight into the members.
        failure = ScreenFactory::createScreen(type, screenId, &model, &view, targetIcon, navigationDepth,
                                              initialConfigurationPending);
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "-- Unable to create screen for screen/control id: %lu/%ld", (unsigned long)screenId,
                (long)controlId);
        // Without a screen map nothing may restore a state into the missing view.
        failure = HMI_FAILURE_UNDEFINED;
    }
    return !hasFailures();
}

void ScreenInstance::deleteScreen()
{
    delete model;
    delete view;
    // The pointers are reset so that a later deleteScreen cannot free the same objects twice.
    model = nullptr;
    view = nullptr;
    id = 0;
    controlModeActive = false;
    controlId = 0;
    type = UIDL::SCREEN_TYPE_UNDEFINED;
    failure = HMI_FAILURE_NONE;
}

void ScreenInstance::setScreenFocus(bool focus)
{
    if (isValid()) {
        view->setFocus(focus, Core::Gui::AbstractWidget::UNKNOWN);
    }
}

void ScreenInstance::setScreenStatus(uint32_t status)
{
    if (view != nullptr) {
        // Only the low 16 bits reach the view: 0x10005 becomes 5.
        view->setScreenState(static_cast<uint16_t>(status));
    }
}

uint32_t ScreenInstance::getScreenStatus() const
{
    // Returns 0 when no view exists.
    return view != nullptr ? view->getScreenState() : 0;
}

UIDL::ScreenType ScreenInstance::getScreenType(uint32_t screenId)
{
    const UidlReader& reader = UidlReader::getInstance();
    // Resolves the control id the same way createScreen does, but changes no member.
    return reader.getScreenType(
        screenId,
        Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getActiveControlFunctionId(
            reader.getControlMode(screenId)));
}

bool ScreenInstance::isScreenOverlayScreen(uint32_t screenId)
{
    return isScreenTypeOverlayScreen(getScreenType(screenId));
}

bool ScreenInstance::isScreenTypeOverlayScreen(UIDL::ScreenType type)
{
    // Types listed here count as overlays; every other type, including undefined, does not.
    switch (type) {
    case UIDL::SCREEN_TYPE_EDITOR_FULL:
    case UIDL::SCREEN_TYPE_EDITOR_HALF:
    case UIDL::SCREEN_TYPE_INFO:
    case UIDL::SCREEN_TYPE_HOMELOCK:
    case UIDL::SCREEN_TYPE_DOUBLEPUMPLOCK:
    case UIDL::SCREEN_TYPE_HELP:
    case UIDL::SCREEN_TYPE_DEFAULT_HELP:
    case UIDL::SCREEN_TYPE_HELP_DYNAMIC:
    case UIDL::SCREEN_TYPE_DEBUG:
    case UIDL::SCREEN_TYPE_MAXPOWER:
    case UIDL::SCREEN_TYPE_SHOW_PICTURE:
        return true;
    default:
        return false;
    }
}

bool ScreenInstance::hasScreenTypeTransaction(UIDL::ScreenType type)
{
    // Both editor types and both lock types are also overlays; notification, status and home are
    // transaction types only.
    switch (type) {
    case UIDL::SCREEN_TYPE_EDITOR_FULL:
    case UIDL::SCREEN_TYPE_EDITOR_HALF:
    case UIDL::SCREEN_TYPE_NOTIFICATION:
    case UIDL::SCREEN_TYPE_STATUS:
    case UIDL::SCREEN_TYPE_HOME:
    case UIDL::SCREEN_TYPE_HOMELOCK:
    case UIDL::SCREEN_TYPE_DOUBLEPUMPLOCK:
        return true;
    default:
        return false;
    }
}

} // namespace App
} // namespace Hmi
