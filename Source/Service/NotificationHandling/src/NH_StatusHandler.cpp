/*
 * Turns the UIDL's status screens into watched condition parameters, and adds or removes each
 * screen in the main menu as its visible activation changes. setUpScreen builds one heap record
 * per screen with its long-term flag and visible activation, and registers every condition
 * parameter for 1 s polling. It files the record under each condition's id in statusMap; records
 * owns the records, while statusMap only points at them. dataReceived feeds each answer to the
 * records filed under its id and compares the activation's result with the record's active flag.
 * It keeps activeStatusCounter, the navigation and the posted StatusEvents in step, and the two
 * queries scan every record.
 */
#include "NH_StatusHandler.h"

#include "APP_Application.h"
#include "CF_ControlFunctionHandler.h"
#include "CO_Event.h"
#include "DA_CursorKeeper.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "RH_UidlActivationFactory.h"
#include "RH_UidlReader.h"

#include <set>

namespace Hmi {
namespace Service {
namespace NotificationHandling {

using Core::Application::Application;
using Core::Application::Event;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlActivationFactory;
using ResourceHandling::UidlReader;

namespace {

void postStatusEvent(Event::StatusEventData::StatusEventType_enum type, uint32_t screenId, bool hasStatus)
{
    Event event(Event::StatusEvent);
    event.statusEventData.type = type;
    event.statusEventData.statusScreenId = screenId;
    event.statusEventData.hasStatus = hasStatus;
    Application::getInstance().postEvent(event);
}

} // namespace

StatusHandler& StatusHandler::getInstance()
{
    static StatusHandler* instance = [] {
        StatusHandler* handler = new StatusHandler();
        handler->setWorkAsSingelton(true);
        return handler;
    }();
    return *instance;
}

// The UIDL names a screen once per variant; each screen is watched once.
StatusHandler::StatusHandler() : activeStatusCounter(0)
{
    const int32_t controlFunctionId =
        ControlFunctionHandling::ControlFunctionHandler::getInstance().getControlFunctionIdActive();
    UidlReader& reader = UidlReader::getInstance();
    // The keeper is kept for the whole walk, as each setUpScreen call enters another screen map on
    // this reader.
    Core::Data::CursorKeeper keeper(reader);
    std::set<uint32_t> seen;
    for (uint32_t screenId : reader.getAllScreenIds2Type(UIDL::SCREEN_TYPE_STATUS)) {
        // A screen listed twice is set up once, so it gets one record, not two.
        if (seen.insert(screenId).second) {
            setUpScreen(screenId, controlFunctionId);
        }
    }
}

// A screen the package breaks is left out with one line; the others still work.
bool StatusHandler::setUpScreen(uint32_t screenId, int32_t controlFunctionId)
{
    UidlReader& reader = UidlReader::getInstance();
    const unsigned long id = screenId;
    if (reader.getScreenType(screenId, controlFunctionId) != UIDL::SCREEN_TYPE_STATUS) {
        HMI_LOG(LOG_LEVEL_ERROR, "Status screen %lu skipped: its variant for control function %ld is no status screen",
                id, static_cast<long>(controlFunctionId));
        return false;
    }
    if (!reader.enterScreenMap(screenId, controlFunctionId)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Status screen %lu skipped: its map cannot be read", id);
        return false;
    }
    auto record = std::make_unique<Notification_struct>();
    record->id = screenId;
    bool longTerm = false;
    // Without the long-term key the record stays a short-term process, which
    // isShortTermProcessActive then counts.
    if (reader.getMapBoolValue(static_cast<uint32_t>(UIDL::KeyLongTermProcess), longTerm)) {
        record->longTermProcess = longTerm;
    }
    record->visible = UidlActivationFactory::getActivationTypeElement(
        reader, reader.getSubMapPosition(static_cast<uint32_t>(UIDL::KeyVisible)));
    // The record is dropped here before statusMap holds any pointer to it, so the unique_ptr frees
    // it with nothing left pointing at it.
    if (!record->visible.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Status screen %lu skipped: no valid visible activation", id);
        return false;
    }
    // A screen whose activation has several conditions is filed under each of their ids. An id
    // shared by several screens maps to each of their records.
    for (uint32_t parameterId : record->visible.getConditionParameterIds()) {
        Parameter condition = ParameterFactory::createParameter(parameterId);
        registerParameterConsumer(condition, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        registerForParameterPolling(condition, ParameterPoller::PollingTime1S);
        statusMap.insert({parameterId, record.get()});
    }
    // Moving the unique_ptr keeps the record's address, so the pointers already in statusMap stay
    // valid.
    records.push_back(std::move(record));
    return true;
}

bool StatusHandler::isStatusActive() const
{
    for (const auto& record : records) {
        if (record->active) {
            return true;
        }
    }
    return false;
}

bool StatusHandler::isShortTermProcessActive() const
{
    for (const auto& record : records) {
        // One active record without the long-term flag is enough. Example: one long-term and one
        // short-term process active give true.
        if (record->active && !record->longTermProcess) {
            return true;
        }
    }
    return false;
}

void StatusHandler::dataReceived(const Parameter& parameter)
{
    const auto range = statusMap.equal_range(parameter.getParameterId());
    for (auto it = range.first; it != range.second; ++it) {
        Notification_struct& record = *it->second;
        // The activation is updated before isEnabled is asked, so the result reflects this answer.
        record.visible.updateParameterConditions(parameter);
        const bool enabled = record.visible.isEnabled();
        // Only a change of the result has an effect: a poll that leaves a screen's visibility
        // unchanged neither counts nor calls the navigation. Example: with two active statuses,
        // one turning invisible drops the counter to 1, and the event reports hasStatus true.
        if (enabled && !record.active) {
            ++activeStatusCounter;
            record.active = true;
            App::INavigationSeam::get().activateStatusScreen(record.id, true);
            postStatusEvent(Event::StatusEventData::StatusActivated, record.id, activeStatusCounter != 0);
        } else if (!enabled && record.active) {
            --activeStatusCounter;
            record.active = false;
            App::INavigationSeam::get().activateStatusScreen(record.id, false);
            postStatusEvent(Event::StatusEventData::StatusRejected, record.id, activeStatusCounter != 0);
        }
    }
}

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi
