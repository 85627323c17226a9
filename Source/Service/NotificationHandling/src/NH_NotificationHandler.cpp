/*
 * Turns the UIDL's notification screens into watched trigger parameters, and opens or closes those
 * screens as polled values arrive. The constructor walks every notification screen once, for the
 * control function active at that moment. setUpScreen reads each screen's trigger parameter and
 * value, registers the parameter for 1 s polling and files the screen in a multimap keyed by
 * parameter id, so one parameter can drive several screens. dataReceived compares each answer with
 * every screen filed under its id, keeps activeNotificationCount in step with the enabled flags
 * and posts a NotificationEvent for each change. gotoNextActiveNotification shows a still-enabled
 * screen after one closes.
 */
#include "NH_NotificationHandler.h"

#include "APP_Application.h"
#include "CF_ControlFunctionHandler.h"
#include "CO_Event.h"
#include "DA_CursorKeeper.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReferenceFactory.h"
#include "RH_UidlReader.h"

#include <set>

namespace Hmi {
namespace Service {
namespace NotificationHandling {

using Core::Application::Application;
using Core::Application::Event;
using Core::Container::DataContainer;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterReferenceFactory;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

namespace {

void postNotificationEvent(Event::NotificationEventData::NotificationEventType_enum type, uint32_t screenId,
                           bool hasNotifications)
{
    Event event(Event::NotificationEvent);
    event.notificationEventData.type = type;
    event.notificationEventData.notificationScreenId = screenId;
    event.notificationEventData.hasNotifcations = hasNotifications;
    Application::getInstance().postEvent(event);
}

} // namespace

NotificationHandler& NotificationHandler::getInstance()
{
    static NotificationHandler* instance = [] {
        NotificationHandler* handler = new NotificationHandler();
        handler->setWorkAsSingelton(true);
        return handler;
    }();
    return *instance;
}

// The UIDL names a screen once per variant; each screen is watched once.
NotificationHandler::NotificationHandler() : activeNotificationCount(0)
{
    const int32_t controlFunctionId =
        ControlFunctionHandling::ControlFunctionHandler::getInstance().getControlFunctionIdActive();
    UidlReader& reader = UidlReader::getInstance();
    // The keeper lives across the whole walk, during which setUpScreen enters one screen map after
    // another on the same reader.
    Core::Data::CursorKeeper keeper(reader);
    std::set<uint32_t> seen;
    for (uint32_t screenId : reader.getAllScreenIds2Type(UIDL::SCREEN_TYPE_NOTIFICATION)) {
        // Example: ids 7, 7, 9 from the reader set up screen 7 once and screen 9 once.
        if (seen.insert(screenId).second) {
            setUpScreen(screenId, controlFunctionId);
        }
    }
}

// A screen the package breaks is left out with one line; the others still work.
bool NotificationHandler::setUpScreen(uint32_t screenId, int32_t controlFunctionId)
{
    UidlReader& reader = UidlReader::getInstance();
    const unsigned long id = screenId;
    // The type is checked for the given control function, because that control function's variant
    // can differ from the type the screen was listed under.
    if (reader.getScreenType(screenId, controlFunctionId) != UIDL::SCREEN_TYPE_NOTIFICATION) {
        HMI_LOG(LOG_LEVEL_ERROR,
                "Notification screen %lu skipped: its variant for control function %ld is no "
                "notification",
                id, static_cast<long>(controlFunctionId));
        return false;
    }
    uint32_t parameterId = 0;
    // enterScreenMap must succeed first, because the parameter reference and the trigger value
    // below are both read from the map it enters.
    if (!reader.enterScreenMap(screenId, controlFunctionId) ||
        !ParameterReferenceFactory::getParameterId(reader, parameterId)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Notification screen %lu skipped: no readable parameter reference", id);
        return false;
    }
    Parameter trigger = ParameterFactory::createParameter(parameterId);
    if (!trigger.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Notification screen %lu skipped: parameter %lu is not defined", id,
                static_cast<unsigned long>(parameterId));
        return false;
    }
    DataContainer value;
    // The trigger value is read in the trigger parameter's own data type, so dataReceived can
    // compare it with answers by equality.
    if (!ParameterFactory::getDataContainer2Key(UIDL::KeyValue, trigger.getDataType(), value)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Notification screen %lu skipped: no trigger value", id);
        return false;
    }
    // Registration comes only after every check, so a skipped screen has nothing polled. enabled
    // starts false, so the first matching answer opens the screen.
    registerParameterConsumer(trigger, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    registerForParameterPolling(trigger, ParameterPoller::PollingTime1S);
    notificationMap.insert({parameterId, Notification_struct{screenId, value, false}});
    return true;
}

void NotificationHandler::dataReceived(const Parameter& parameter)
{
    // Example: screens A (value 1) and B (value 2) both use parameter 5, filed in that order.
    // Answer 1 opens A and makes the count 1. Answer 2 then closes A, drops the count to 0 and
    // posts a rejection with hasNotifications false. It then opens B and brings the count back to
    // 1.
    const auto range = notificationMap.equal_range(parameter.getParameterId());
    for (auto it = range.first; it != range.second; ++it) {
        Notification_struct& notification = it->second;
        const bool matches = parameter.getValue() == notification.value;
        // In this branch the count has just been raised, so the hasNotifications posted here is
        // always true.
        if (matches && !notification.enabled) {
            App::INavigationSeam::get().activateNotificationScreen(notification.id);
            notification.enabled = true;
            ++activeNotificationCount;
            postNotificationEvent(Event::NotificationEventData::NotificationActivated, notification.id,
                                  activeNotificationCount != 0);
        } else if (!matches && notification.enabled) {
            notification.enabled = false;
            --activeNotificationCount;
            // The closed screen's flag is already false here, so gotoNextActiveNotification cannot
            // pick it again.
            gotoNextActiveNotification();
            postNotificationEvent(Event::NotificationEventData::NotificationRejected, notification.id,
                                  activeNotificationCount != 0);
        }
    }
}

void NotificationHandler::gotoNextActiveNotification()
{
    App::INavigationSeam& navigation = App::INavigationSeam::get();
    if (activeNotificationCount == 0) {
        navigation.closeNotificationScreen();
        return;
    }
    // The map iterates in parameter-id order, so the enabled screen with the lowest trigger
    // parameter id is shown, not the most recently opened one. Among equal ids, the earlier-filed
    // screen wins.
    for (const auto& entry : notificationMap) {
        if (entry.second.enabled) {
            // The current screen is closed before the chosen one opens, and the choice is
            // announced as a fresh activation.
            navigation.closeNotificationScreen();
            navigation.activateNotificationScreen(entry.second.id);
            postNotificationEvent(Event::NotificationEventData::NotificationActivated, entry.second.id,
                                  activeNotificationCount != 0);
            return;
        }
    }
}

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi
