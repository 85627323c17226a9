#ifndef TEST_SUPPORT_NAVIGATION_RECORDER_H
#define TEST_SUPPORT_NAVIGATION_RECORDER_H

#include "INavigationSeam.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <vector>

// Installs itself as the navigation seam for its lifetime and keeps every call,
// in order, from any thread. Nothing is navigated.
class NavigationRecorder : public Hmi::App::INavigationSeam
{
public:
    enum Function_enum
    {
        NavigateToScreen,
        NavigateToLastMenu,
        NavigateHome,
        NavigateHomeAndCancel,
        NavigateWelcome,
        UpdateScreenAsync,
        ActivateNotificationScreen,
        CloseNotificationScreen,
        ActivateStatusScreen,
        ActivateLock,
        UpdateScreenSync,
        OpenContextMenuDialog,
        NavigateBack
    };

    // Unused arguments stay 0 / false. `flag` is forcedAsync, activate or the
    // lock; `secondFlag` is the double-pump role of activateLock; `caller` the
    // widget given to openContextMenuDialog.
    struct Call
    {
        Function_enum function;
        uint32_t screenId = 0;
        bool flag = false;
        bool secondFlag = false;
        const void* caller = nullptr;
    };

    NavigationRecorder();
    ~NavigationRecorder() override;

    void navigateToScreen(const uint32_t& screenId) override;
    void navigateToLastMenu(bool forcedAsync) override;
    void navigateBack() override;
    void navigateHome() override;
    void navigateHomeAndCancel(bool forcedAsync) override;
    void navigateWelcome() override;
    void updateScreenAsync() override;
    void activateNotificationScreen(uint32_t screenId) override;
    void closeNotificationScreen() override;
    void activateStatusScreen(uint32_t screenId, bool activate) override;
    void activateLock(bool activate, bool isDoublePumpRoleB) override;
    void updateScreenSync() override;
    void openContextMenuDialog() override;
    void openContextMenuDialog(Hmi::Core::Gui::AbstractWidget* caller) override;
    // Answers what setActiveLock set (false at first); not recorded.
    bool isActiveLock() override;
    void setActiveLock(bool active);

    std::vector<Call> calls() const;
    size_t count() const;
    void clear();

private:
    void record(const Call& call);

    mutable std::mutex mutex;
    std::vector<Call> list;
    std::atomic<bool> activeLock{false};
};

bool operator==(const NavigationRecorder::Call& a, const NavigationRecorder::Call& b);
std::ostream& operator<<(std::ostream& os, const NavigationRecorder::Call& call);

#endif
