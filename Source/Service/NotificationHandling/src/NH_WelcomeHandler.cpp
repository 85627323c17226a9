/*
 * Keeps a local copy of initial_configuration_done that both the pump's polled answers and the
 * display's own writes update. It posts InitialConfigurationChangeEvent whenever that copy takes a
 * new value. showWelcomeScreen reads the copy. answered latches on the first non-pending answer
 * for the parameter, which is what isDecided reports.
 * setupInitialConfigurationDoneThroughDirectCfp sets the copy without writing to the pump or
 * posting the event.
 */
#include "NH_WelcomeHandler.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"

namespace Hmi {
namespace Service {
namespace NotificationHandling {

using Core::Application::Application;
using Core::Application::Event;
using Core::Container::DataContainer;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

namespace {

void postChange()
{
    Application::getInstance().postEvent(Event(Event::InitialConfigurationChangeEvent));
}

} // namespace

WelcomeHandler& WelcomeHandler::getInstance()
{
    static WelcomeHandler* instance = [] {
        WelcomeHandler* handler = new WelcomeHandler();
        handler->setWorkAsSingelton(true);
        return handler;
    }();
    return *instance;
}

// Without the parameter there is no welcome phase: the handler holds an invalid
// parameter, never asks for the welcome screen and confirms without writing.
WelcomeHandler::WelcomeHandler()
{
    uint32_t id = 0;
    if (!UidlReader::getInstance().getDefaultParameterId(UIDL::KeyInitialConfigurationDone, id)) {
        HMI_LOG(LOG_LEVEL_ERROR, "WelcomeHandler: no initial_configuration_done in the default parameters");
        return;
    }
    initialConfigurationDoneParam = ParameterFactory::createParameter(id);
    if (!initialConfigurationDoneParam.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "WelcomeHandler: initial_configuration_done (%lu) is not defined",
                static_cast<unsigned long>(id));
        return;
    }
    registerParameterConsumer(initialConfigurationDoneParam, ParameterRegistry::AllRequests,
                              ParameterRegistry::AllReceiveModes);
    registerForParameterPolling(initialConfigurationDoneParam, ParameterPoller::PollingTime1S);
}

bool WelcomeHandler::isDone() const
{
    return initialConfigurationDoneParam.getValue().asBool();
}

void WelcomeHandler::hold(bool done)
{
    // A fresh Bool container is built, so the stored value has bool type whatever the parameter
    // held before.
    DataContainer value(DataContainer::Bool);
    value = done;
    initialConfigurationDoneParam.setValue(value);
}

bool WelcomeHandler::showWelcomeScreen() const
{
    return initialConfigurationDoneParam.isValid() && !isDone();
}

bool WelcomeHandler::setInitialConfigurationDone(bool done)
{
    // A missing parameter or an unchanged value returns true without a write or an event.
    if (!initialConfigurationDoneParam.isValid() || isDone() == done) {
        return true;
    }
    hold(done);
    const bool written =
        ParameterService::ParameterService::getInstance().setParameter(initialConfigurationDoneParam, true);
    // The change is posted whether or not the write succeeded; the local copy already holds the
    // new value either way.
    postChange();
    return written;
}

void WelcomeHandler::setupInitialConfigurationDoneThroughDirectCfp(bool done)
{
    if (initialConfigurationDoneParam.isValid()) {
        hold(done);
    }
}

void WelcomeHandler::dataReceived(const Parameter& parameter)
{
    if (initialConfigurationDoneParam.isValid() && parameter.compare(initialConfigurationDoneParam) &&
        !parameter.isPending()) {
        // answered latches before the value check, so an answer equal to the boot's guess still
        // confirms it. A pending answer does not confirm, but a differing value in it is still
        // taken below.
        answered = true;
    }
    if (!initialConfigurationDoneParam.isValid() || !parameter.isValid() ||
        !parameter.compare(initialConfigurationDoneParam) ||
        parameter.getValue() == initialConfigurationDoneParam.getValue()) {
        return;
    }
    // Example: the copy is false and the pump answers true. The copy becomes true,
    // showWelcomeScreen turns false and the change is posted once. The next poll returning true
    // returns early above.
    initialConfigurationDoneParam.setValue(parameter.getValue());
    postChange();
}

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi
