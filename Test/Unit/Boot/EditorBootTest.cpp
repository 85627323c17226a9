// The editor screens' parameter transaction in the booted minimal demo: the program's own
// screen factory with the test element table, whose "numeric" elements are selectable text
// elements. The home screen's elements are not in that table, so home itself is refused;
// the navigation still runs its transaction rows for it. One boot per test (see
// BootHarness.h).

#include "BootSteps.h"
#include "MS_AbstractScreenModel.h"
#include "PS_ParameterService.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace {

using namespace BootSteps;
using Hmi::Service::ParameterService::ParameterService;

const uint32_t PUMP_SPEED = 101;
const uint32_t SETPOINT = 1000;
const uint32_t HALF_EDITOR = 10; // one element on the setpoint
const uint32_t FULL_EDITOR = 11; // two elements on the pump speed

void goTo(uint32_t screenId)
{
    request([screenId](NavigationService* navigation) { navigation->navigateToScreen(screenId); });
}

// Waits until `screenId` is shown with all its answers; false at the deadline.
bool settled(uint32_t screenId)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        bool ready = false;
        EXPECT_TRUE(BootHarness::onAppTask([&ready, screenId] {
            const NavigationService* navigation = NavigationService::getInstance();
            const Hmi::App::Model::Screen::AbstractScreenModel* model = navigation->getCurrentScreenModel();
            ready = navigation->getCurrentScreenId() == screenId && model != nullptr && !model->isPending();
        }));
        if (ready && BootHarness::waitIdle()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool held(uint32_t id)
{
    bool valid = true;
    EXPECT_TRUE(BootHarness::onAppTask(
        [&valid, id] { valid = ParameterService::getInstance().getParameterInTransactionQueue(id).isValid(); }));
    return valid;
}

// The writes of `id` (requestType 1, or 4 without an answer) since the simulation's mark.
size_t writesOf(uint32_t id)
{
    const std::string requests = BootHarness::pumpCommand("requests");
    const std::regex write("\"requestType\":[14],\"id\":" + std::to_string(id) + ",");
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(requests.begin(), requests.end(), write), std::sregex_iterator()));
}

// Enter holds the selected element's value in the transaction and sends nothing; Back
// past the first element, LongBack and the Ok of the last element each end it as the
// navigation's table says, and only the Ok sends the held value.
TEST(EditorBoot, TransactionOfTheEditorKeys)
{
    BootHarness::Options options;
    options.package = "minimal";
    options.table = "pump_parameters_still.json";
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");

    size_t before = mark();
    goTo(FULL_EDITOR);
    ASSERT_TRUE(settled(FULL_EDITOR));
    EXPECT_EQ(countSince(before, "TH: Start new transaction (Home screen gets focused)"), 1u);
    press(Key::Enter);
    EXPECT_EQ(shown().screenId, FULL_EDITOR);
    EXPECT_TRUE(held(PUMP_SPEED));
    EXPECT_EQ(writesOf(PUMP_SPEED), 0u);

    // The first Back selects the first element again, the second leaves.
    before = mark();
    press(Key::Back);
    EXPECT_EQ(shown().screenId, FULL_EDITOR);
    press(Key::Back);
    EXPECT_NE(shown().screenId, FULL_EDITOR);
    EXPECT_EQ(countSince(before, "TH: Reject old and restart new transaction (Navigate back from editor to editor)"),
              1u);
    EXPECT_FALSE(held(PUMP_SPEED));

    goTo(FULL_EDITOR);
    ASSERT_TRUE(settled(FULL_EDITOR));
    press(Key::Enter);
    EXPECT_TRUE(held(PUMP_SPEED));
    before = mark();
    press(Key::LongBack);
    EXPECT_NE(shown().screenId, FULL_EDITOR);
    EXPECT_EQ(countSince(before, "TH: Cancel and restart transaction (Navigate home and cancel)"), 1u);
    EXPECT_FALSE(held(PUMP_SPEED));

    goTo(HALF_EDITOR);
    ASSERT_TRUE(settled(HALF_EDITOR));
    before = mark();
    press(Key::Enter);
    EXPECT_NE(shown().screenId, HALF_EDITOR);
    EXPECT_EQ(countSince(before, "TH: Commit transaction (Navigate from editor to home screen via OK-trigger)"), 1u);
    const std::string write = BootHarness::pumpCommand("wait-request 1 " + std::to_string(SETPOINT) + " 10");
    EXPECT_TRUE(std::regex_search(write, std::regex("\"value\":4(\\.0*)?[,}]"))) << write;
    EXPECT_FALSE(held(SETPOINT));
    EXPECT_EQ(writesOf(SETPOINT), 1u);
    EXPECT_EQ(writesOf(PUMP_SPEED), 0u);
    EXPECT_EQ(countSince(0, "Undefined transaction handling"), 0u);
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
