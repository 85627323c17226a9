/*
 * Implements the navigation seam as a recorder. The constructor installs this object and the
 * destructor installs null. Each seam method packs its arguments into a Call and appends it
 * through record. One mutex guards the list, so calls, count and clear see a consistent list while
 * other threads record. isActiveLock and setActiveLock use an atomic instead and never touch the
 * list. The printing operator maps each function to its name for test failure messages.
 */
#include "NavigationRecorder.h"

using Hmi::App::INavigationSeam;

NavigationRecorder::NavigationRecorder()
{
    INavigationSeam::install(this);
}

NavigationRecorder::~NavigationRecorder()
{
    INavigationSeam::install(nullptr);
}

void NavigationRecorder::navigateToScreen(const uint32_t& screenId)
{
    // screenId is copied into the Call, so the referenced value need not outlive the call.
    record({NavigateToScreen, screenId});
}

void NavigationRecorder::navigateToLastMenu(bool forcedAsync)
{
    // forcedAsync goes into flag, and screenId stays 0 because this call names no screen.
    record({NavigateToLastMenu, 0, forcedAsync});
}

void NavigationRecorder::navigateBack()
{
    record({NavigateBack});
}

void NavigationRecorder::navigateHome()
{
    record({NavigateHome});
}

void NavigationRecorder::navigateHomeAndCancel(bool forcedAsync)
{
    record({NavigateHomeAndCancel, 0, forcedAsync});
}

void NavigationRecorder::navigateWelcome()
{
    record({NavigateWelcome});
}

void NavigationRecorder::updateScreenAsync()
{
    record({UpdateScreenAsync});
}

void NavigationRecorder::activateNotificationScreen(uint32_t screenId)
{
    record({ActivateNotificationScreen, screenId});
}

void NavigationRecorder::closeNotificationScreen()
{
    record({CloseNotificationScreen});
}

void NavigationRecorder::activateStatusScreen(uint32_t screenId, bool activate)
{
    // screenId and activate are both kept, so tests can tell activation from deactivation of the
    // same screen.
    record({ActivateStatusScreen, screenId, activate});
}

void NavigationRecorder::activateLock(bool activate, bool isDoublePumpRoleB)
{
    // activate goes into flag and the double-pump role into secondFlag.
    record({ActivateLock, 0, activate, isDoublePumpRoleB});
}

void NavigationRecorder::updateScreenSync()
{
    record({UpdateScreenSync});
}

void NavigationRecorder::openContextMenuDialog()
{
    // This overload records a null caller, so it equals the other overload only when that one was
    // given a null widget.
    record({OpenContextMenuDialog});
}

void NavigationRecorder::openContextMenuDialog(Hmi::Core::Gui::AbstractWidget* caller)
{
    Call call{OpenContextMenuDialog};
    // The widget is kept as a plain pointer for comparison and printing; it is neither owned nor
    // dereferenced.
    call.caller = caller;
    record(call);
}

bool NavigationRecorder::isActiveLock()
{
    return activeLock.load();
}

void NavigationRecorder::setActiveLock(bool active)
{
    activeLock.store(active);
}

std::vector<NavigationRecorder::Call> NavigationRecorder::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, so the caller can inspect it while more calls arrive.
    return list;
}

size_t NavigationRecorder::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list.size();
}

void NavigationRecorder::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

void NavigationRecorder::record(const Call& call)
{
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(call);
}

bool operator==(const NavigationRecorder::Call& a, const NavigationRecorder::Call& b)
{
    // Compares every field, including unused ones. Those stay at their defaults, so calls with
    // equal arguments match.
    return a.function == b.function && a.screenId == b.screenId && a.flag == b.flag && a.secondFlag == b.secondFlag &&
        a.caller == b.caller;
}

std::ostream& operator<<(std::ostream& os, const NavigationRecorder::Call& call)
{
    // Indexed by Function_enum, so this order must follow the enum, with navigateBack last in
    // both.
    static const char* const names[] = {"navigateToScreen",
                                        "navigateToLastMenu",
                                        "navigateHome",
                                        "navigateHomeAndCancel",
                                        "navigateWelcome",
                                        "updateScreenAsync",
                                        "activateNotificationScreen",
                                        "closeNotificationScreen",
                                        "activateStatusScreen",
                                        "activateLock",
                                        "updateScreenSync",
                                        "openContextMenuDialog",
                                        "navigateBack"};
    // The bools print as 0 or 1 unless the stream has boolalpha set, and caller prints as an
    // address.
    return os << names[call.function] << "(id " << call.screenId << ", " << call.flag << ", " << call.secondFlag
              << ", caller " << call.caller << ")";
}
