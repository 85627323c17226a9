#ifndef TEST_UNIT_BOOT_BOOT_STEPS_H
#define TEST_UNIT_BOOT_BOOT_STEPS_H

// Small steps of the boot scenarios: what the navigation shows, keys that wait for the
// loop, and the log written since a mark.

#include "BootHarness.h"
#include "ContextMenuDialog.h"
#include "MW_MainMenuModel.h"
#include "MainMenu.h"
#include "NavigationService.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BootSteps {

using Hmi::App::NavigationService;
using Key = Hmi::Core::Application::Event::KeyEventData;

inline const char* const BOOT_DONE = "Application initialization complete";

// What the navigation shows, read on "AppTask".
struct Shown
{
    uint32_t screenId = 0;
    uint32_t focusId = 0;
    NavigationService::Focus_enum focus = NavigationService::NO_FOCUS;
    uint32_t selected = 0;   // the column's selected entry
    uint32_t firstBound = 0; // the entry on the top tile
    bool dialogOpen = false;
    bool columnOverlayed = false;
    // Which window holds the kit's focus.
    bool columnFocused = false;
    bool dialogFocused = false;
};

inline Shown shown()
{
    Shown now;
    EXPECT_TRUE(BootHarness::onAppTask([&now] {
        NavigationService* navigation = NavigationService::getInstance();
        now.screenId = navigation->getCurrentScreenId();
        now.focusId = navigation->getFocusId();
        now.focus = navigation->getFocus();
        const WM_HWIN focused = WM_GetFocussedWindow();
        Hmi::App::Model::Widget::MainMenuModel* menu = navigation->getMainMenuModel();
        if (menu != nullptr) {
            now.selected = menu->getSelectedModelIndex();
            now.firstBound = menu->getFirstBoundItem();
            now.columnOverlayed = menu->isMainMenuOverlayed();
            now.columnFocused = menu->getView() != nullptr && menu->getView()->getHandle() == focused;
        }
        auto* dialog = Hmi::App::View::Dialog::ContextMenuDialog::existingInstance();
        now.dialogOpen = dialog != nullptr && dialog->isOpen();
        now.dialogFocused = dialog != nullptr && focused != 0 && dialog->getHandle() == focused;
    }));
    return now;
}

// A key, then the loop until it is idle again.
inline void press(Key::KeyType_enum key)
{
    BootHarness::postKey(key);
    EXPECT_TRUE(BootHarness::waitIdle()) << "key " << key;
}

// A request from the test thread (posted as a NavigationEvent), then the idle loop.
template <typename Request> void request(Request body)
{
    body(NavigationService::getInstance());
    EXPECT_TRUE(BootHarness::waitIdle());
}

inline size_t mark()
{
    return BootHarness::lines().size();
}

inline size_t countSince(size_t from, const std::string& text)
{
    const std::vector<std::string> all = BootHarness::lines();
    size_t count = 0;
    for (size_t i = from; i < all.size(); ++i) {
        count += all[i].find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The display's rows between `left` and `right` (inclusive), as BGR bytes.
inline std::vector<std::vector<uint8_t>> columns(unsigned left, unsigned right)
{
    std::vector<std::vector<uint8_t>> rows;
    for (unsigned y = 0; y < 272; ++y) {
        const std::vector<uint8_t> row = BootHarness::screenRow(y);
        rows.emplace_back(row.begin() + left * 3, row.begin() + (right + 1) * 3);
    }
    return rows;
}

} // namespace BootSteps

#endif
