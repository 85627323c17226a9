// Requests of another thread to the booted program (minimal demo, pump simulation,
// test screen factory): one scenario per process, each a CTest test of its own.

#include "BootHarness.h"
#include "CommandSupport.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>
#include <png.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Simbra;
using Key = Hmi::Core::Application::Event::KeyEventData;
using Clock = std::chrono::steady_clock;

namespace {

// The boot log line that ScreenQueries counts. Seeing it at least once shows the first request
// returned only after initialization finished.
const char* const BOOT_DONE = "Application initialization complete";

// Every helper goes through this one processor instance, calling it from the test thread.
SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// Each scenario boots the "minimal" package once, at the start of its own process.
BootHarness::Options minimal()
{
    BootHarness::Options options;
    options.package = "minimal";
    return options;
}

// The one answer of a query of the given code; `ok` false when the request failed or
// answered otherwise.
template <typename Request> ResponseRecorder::Answer ask(Request request, ResponseCode code, bool& ok)
{
    ResponseRecorder responses;
    ok = request(responses.handler());
    const auto answers = responses.answers();
    // A good query answers exactly twice: the value under `code`, then RESPONSE_COMPLETE. A failed
    // call, a wrong code, an extra answer or a missing end all make ok false. The caller then gets
    // RESPONSE_UNKNOWN with no data.
    ok = ok && answers.size() == 2 && answers[0].code == code && answers[1].code == RESPONSE_COMPLETE;
    return ok ? answers[0] : ResponseRecorder::Answer{RESPONSE_UNKNOWN, {}};
}

int32_t askInt(bool (SimbraCommandProcessor::*query)(ResponseHandler*))
{
    bool ok = false;
    const auto answer = ask([query](ResponseHandler* h) { return (processor().*query)(h); }, RESPONSE_TYPE_INT, ok);
    // A failed ask adds a non-fatal failure, but the value is still read from the returned answer.
    EXPECT_TRUE(ok);
    return answer.as<int32_t>();
}

int32_t screenId()
{
    return askInt(&SimbraCommandProcessor::executeGetCurrentScreenId);
}

int32_t menuIndex()
{
    return askInt(&SimbraCommandProcessor::executeMainMenuItemGetCurrentIndex);
}

bool menuItemVisible(uint32_t index)
{
    bool ok = false;
    const auto answer = ask([index](ResponseHandler* h) { return processor().executeMainMenuItemIsVisible(index, h); },
                            RESPONSE_TYPE_BOOL, ok);
    EXPECT_TRUE(ok);
    // True only when the answer is the single byte 1. A byte 0, or the empty answer of a failed
    // ask, counts as not visible.
    return answer.data == std::vector<uint8_t>{1};
}

// Polls the current screen's pending state until it is false; false at the deadline.
bool waitScreenReady()
{
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
        bool ok = false;
        const auto answer = ask([](ResponseHandler* h) { return processor().executeIsCurrentScreenPending(h); },
                                RESPONSE_TYPE_BOOL, ok);
        // A failed ask counts as still pending. A query error therefore keeps polling every 20 ms
        // until the 10 s deadline instead of ending early.
        if (ok && answer.data == std::vector<uint8_t>{0}) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string json(bool (SimbraCommandProcessor::*query)(ResponseHandler*))
{
    bool ok = false;
    const auto answer = ask([query](ResponseHandler* h) { return (processor().*query)(h); }, RESPONSE_JSON, ok);
    EXPECT_TRUE(ok);
    return answer.text();
}

// Collects the unsigned `key` of each array element. Elements that are not objects, lack the key
// or hold a value that is not a uint are skipped. A text that is not an array, including one that
// failed to parse, adds a failure and gives an empty list.
std::vector<uint32_t> idsOf(const std::string& text, const char* key)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    std::vector<uint32_t> ids;
    if (!document.IsArray()) {
        ADD_FAILURE() << "no JSON array";
        return ids;
    }
    for (const auto& object : document.GetArray()) {
        if (object.IsObject() && object.HasMember(key) && object[key].IsUint()) {
            ids.push_back(object[key].GetUint());
        }
    }
    // Sorted ascending, so callers can look ids up regardless of the order they appear in the
    // JSON.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Splits the answers of one screen-data request. IMAGE_INFO fills `info`, and if it came twice the
// last one wins. Each LINEDATA answer is one row, kept in arrival order. All other answers,
// COMPLETE included, are ignored.
std::vector<std::vector<uint8_t>> screenRows(int32_t x, int32_t y, int32_t width, int32_t height, ImageInfo& info)
{
    ResponseRecorder responses;
    EXPECT_TRUE(processor().executeGetScreenData(x, y, width, height, responses.handler()));
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& answer : responses.answers()) {
        if (answer.code == RESPONSE_IMAGE_INFO) {
            info = answer.as<ImageInfo>();
        } else if (answer.code == RESPONSE_IMAGE_LINEDATA) {
            rows.push_back(answer.data);
        }
    }
    return rows;
}

// ok is the request's return value. code and data come from the first answer only, and error holds
// that answer's text when it is RESPONSE_ERROR.
struct ParameterRead
{
    bool ok;
    ResponseCode code;
    std::vector<uint8_t> data;
    std::string error;
};

ParameterRead readParameter(uint32_t id)
{
    ResponseRecorder responses;
    // code starts as RESPONSE_UNKNOWN, so a request that answered nothing keeps that code and an
    // empty error.
    ParameterRead read{processor().executeParameterGet(id, responses.handler()), RESPONSE_UNKNOWN, {}, ""};
    const auto answers = responses.answers();
    if (!answers.empty()) {
        read.code = answers[0].code;
        read.data = answers[0].data;
        if (read.code == RESPONSE_ERROR) {
            read.error = answers[0].text();
        }
    }
    return read;
}

std::vector<int32_t> activeFailures()
{
    ResponseRecorder responses;
    EXPECT_TRUE(processor().executeFailureListActive(responses.handler()));
    std::vector<int32_t> ids;
    for (const auto& answer : responses.answers()) {
        if (answer.code == RESPONSE_LIST_INT) {
            // Each RESPONSE_LIST_INT answer carries one active failure id. The list is sorted so
            // it can be compared with an ascending expected list.
            ids.push_back(answer.as<int32_t>());
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Failures raised through the processor or the pump reach the active list only after a while. This
// polls every 50 ms for up to 10 s until the list equals `expected` exactly, so `expected` must be
// ascending.
bool waitForFailures(const std::vector<int32_t>& expected)
{
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
        if (activeFailures() == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(CommandBoot, ScreenQueries)
{
    ASSERT_TRUE(BootHarness::boot(minimal()));
    // The first request waits for the whole boot.
    const int32_t first = screenId();
    // The boot output is read here, after the first answer, so the completion line must already be
    // present.
    EXPECT_GE(BootHarness::countLines(BOOT_DONE), 1u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeGetCurrentFocusId), 0);
    EXPECT_EQ(menuIndex(), 0);
    EXPECT_TRUE(menuItemVisible(0));
    EXPECT_TRUE(menuItemVisible(1));
    // An index with no menu item answers false rather than failing.
    EXPECT_FALSE(menuItemVisible(99));
    ResponseRecorder subMenu;
    EXPECT_TRUE(processor().executeSubMenuGetVisibleItems(subMenu.handler()));
    // The minimal package shows no submenu items, so the only answer is COMPLETE.
    EXPECT_EQ(subMenu.codes(), std::vector<ResponseCode>{RESPONSE_COMPLETE});

    // Keys here carry no handler. WheelRight moves the main menu from item 0 to item 1, which
    // shows screen 2, and WheelLeft goes back. The test reads the results straight after each
    // request.
    EXPECT_TRUE(processor().executeKeyEvent(Key::WheelRight, false, nullptr));
    EXPECT_EQ(menuIndex(), 1);
    EXPECT_EQ(screenId(), 2);
    EXPECT_TRUE(processor().executeKeyEvent(Key::WheelLeft, false, nullptr));
    EXPECT_EQ(menuIndex(), 0);
    EXPECT_EQ(screenId(), 1);
    EXPECT_TRUE(processor().executeHMInavigateToScreen(2, nullptr));
    // Unlike a key, navigation can leave the new screen pending, so the test polls until it is
    // ready before reading the id.
    EXPECT_TRUE(waitScreenReady());
    EXPECT_EQ(screenId(), 2);

    // On screen 2: its rows, and a screenshot equal to them.
    ImageInfo info{};
    // The rectangle is clipped to the 480×272 screen: 480 − 400 = 80 columns and 272 − 200 = 72
    // rows. At 3 bytes per pixel each row is 80 × 3 = 240 bytes.
    const auto corner = screenRows(400, 200, 200, 100, info);
    EXPECT_EQ(info.width, 80u);
    EXPECT_EQ(info.height, 72u);
    ASSERT_EQ(corner.size(), 72u);
    EXPECT_EQ(corner[0].size(), 240u);
    const auto screen = screenRows(0, 0, 480, 272, info);
    ASSERT_EQ(screen.size(), 272u);
    const std::string path = "CommandBoot_screen2.png";
    // Writes the current screen as a PNG under this relative path.
    EXPECT_TRUE(processor().executeScreenSave(path.c_str(), nullptr));
    png_image image{};
    // libpng's simplified API needs the version field set before begin_read.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 480u);
    EXPECT_EQ(image.height, 272u);
    // PNG_FORMAT_RGB gives 3 bytes per pixel, the same layout as the line answers.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    // PNG_IMAGE_SIZE at the default stride gives 480 × 3 × 272 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    for (size_t row = 0; row < screen.size(); ++row) {
        // The row stride is 480 × 3 = 1440 bytes. Each line answer must equal its PNG row byte for
        // byte, and the first row that differs stops the test and prints its index.
        ASSERT_TRUE(std::equal(screen[row].begin(), screen[row].end(), pixels.begin() + row * 1440)) << row;
    }

    EXPECT_TRUE(processor().executeHMInavigateToHome(nullptr));
    EXPECT_EQ(screenId(), 1);

    // The UIDL as JSON.
    bool ok = false;
    const auto description =
        ask([](ResponseHandler* h) { return processor().executeGetScreenDescription(2, h); }, RESPONSE_JSON, ok);
    ASSERT_TRUE(ok);
    rapidjson::Document document;
    document.Parse(description.text().c_str());
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document.HasMember("screen_id"));
    EXPECT_EQ(document["screen_id"].GetUint(), 2u);
    ResponseRecorder missing;
    // A screen id absent from the UIDL returns false and still ends with COMPLETE after the error.
    EXPECT_FALSE(processor().executeGetScreenDescription(4242, missing.handler()));
    EXPECT_EQ(missing.codes(), (std::vector<ResponseCode>{RESPONSE_ERROR, RESPONSE_COMPLETE}));
    const auto screens = idsOf(json(&SimbraCommandProcessor::executeGetAllScreenDescriptions), "screen_id");
    // Every one of these ids must be listed; extra screens are allowed.
    for (uint32_t id : {0u, 1u, 2u, 10u, 11u, 40u, 41u, 90u}) {
        EXPECT_NE(std::find(screens.begin(), screens.end(), id), screens.end()) << id;
    }
    const auto parameters = idsOf(json(&SimbraCommandProcessor::executeGetAllParameterDescriptions), "id");
    for (uint32_t id : {101u, 1000u, 1001u}) {
        EXPECT_NE(std::find(parameters.begin(), parameters.end(), id), parameters.end()) << id;
    }
    rapidjson::Document whole;
    whole.Parse(json(&SimbraCommandProcessor::executeGetUidlAsJson).c_str());
    // The whole UIDL is only checked to parse as JSON.
    EXPECT_FALSE(whole.HasParseError());

    // Restore points of the local store.
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeParameterCreateRestorePoint), 0);
    // Restore points count up from 0 in creation order, so the second one gets 1.
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeParameterCreateRestorePoint), 1);
    EXPECT_TRUE(processor().executeParameterSetRestorePoint(0, nullptr));
    // Setting point 9, which was never created, still returns true.
    EXPECT_TRUE(processor().executeParameterSetRestorePoint(9, nullptr));
}

TEST(CommandBoot, QuietParameters)
{
    ASSERT_TRUE(BootHarness::boot(minimal()));
    ASSERT_EQ(screenId(), 1);

    ParameterRead read = readParameter(1000);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.code, RESPONSE_TYPE_FLOAT);
    float value = 0;
    // The float's four answer bytes are copied out; in the minimal package parameter 1000 holds
    // 4.0.
    std::memcpy(&value, read.data.data(), sizeof value);
    EXPECT_EQ(value, 4.0f);

    EXPECT_TRUE(processor().executeParameterSet(101, static_cast<uint16_t>(3), nullptr));
    // wait-request has the pump wait for the write to parameter 101 and report it as JSON. The
    // reported value must be 3.
    EXPECT_NE(BootHarness::pumpCommand("wait-request 4 101").find("\"valueType\":7,\"value\":3"), std::string::npos);
    read = readParameter(101);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.code, RESPONSE_TYPE_UINT);
    // Read back as an unsigned value, four bytes with the low byte first.
    EXPECT_EQ(read.data, (std::vector<uint8_t>{3, 0, 0, 0}));

    // mark starts a fresh request record on the pump, and requests later lists only what came
    // after it.
    EXPECT_EQ(BootHarness::pumpCommand("mark"), "OK");
    EXPECT_FALSE(processor().executeParameterSetInteger(101, 70000, nullptr));
    EXPECT_FALSE(readParameter(4242).ok);
    // 70000 is refused for parameter 101 and parameter 4242 cannot be read. The empty record shows
    // that neither request reached the pump.
    EXPECT_EQ(BootHarness::pumpCommand("requests"), "OK []");

    // An answer withheld past the deadline, then released: dropped, and the next
    // request is answered.
    processor().setQuietAnswerTimeoutMs(500);
    // hold makes the pump withhold its answer for 101, so the read runs into the 500 ms deadline.
    EXPECT_EQ(BootHarness::pumpCommand("hold 101"), "OK");
    const auto start = Clock::now();
    read = readParameter(101);
    EXPECT_FALSE(read.ok);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(BootHarness::pumpCommand("release 101"), "OK");
    // Once released, the late answer finds no outstanding request and is dropped with this log
    // line. The following read is answered normally.
    EXPECT_TRUE(BootHarness::waitForLine("Quiet answer for parameter 101 dropped: no quiet request outstanding"));
    EXPECT_TRUE(readParameter(101).ok);

    // A dropped link: once a read has failed, the next fails at once because nothing
    // is sent, long before the quiet deadline.
    processor().setQuietAnswerTimeoutMs(30000);
    EXPECT_EQ(BootHarness::pumpCommand("drop 3"), "OK");
    const auto failUntil = Clock::now() + std::chrono::seconds(10);
    // Reads may keep succeeding until the drop takes effect, so the loop waits up to 10 s for the
    // first failure.
    while (readParameter(101).ok && Clock::now() < failUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto afterDrop = Clock::now();
    read = readParameter(101);
    EXPECT_FALSE(read.ok);
    EXPECT_LT(Clock::now() - afterDrop, std::chrono::seconds(10));
    // wait-connected waits for the pump to reconnect. Reads are then retried every 100 ms for up
    // to 15 s until one succeeds.
    EXPECT_EQ(BootHarness::pumpCommand("wait-connected 15"), "OK");
    const auto backUntil = Clock::now() + std::chrono::seconds(15);
    while (!readParameter(101).ok && Clock::now() < backUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(readParameter(101).ok);
}

TEST(CommandBoot, FailureLists)
{
    ASSERT_TRUE(BootHarness::boot(minimal()));
    ASSERT_EQ(screenId(), 1);
    EXPECT_TRUE(processor().executeFailureActivateError(2704, nullptr));
    EXPECT_TRUE(processor().executeFailureActivateWarning(2711, nullptr));
    // The processor raises 2704 as an error and 2711 as a warning, and the pump raises 404. All
    // three must appear, in ascending order.
    EXPECT_EQ(BootHarness::pumpCommand("fail 404 error"), "OK");
    EXPECT_TRUE(waitForFailures({404, 2704, 2711}));
    EXPECT_TRUE(processor().executeFailureDeactivate(2704, nullptr));
    EXPECT_TRUE(processor().executeFailureDeactivate(2711, nullptr));
    EXPECT_EQ(BootHarness::pumpCommand("clear 404"), "OK");
    // Deactivating both and clearing 404 must leave the active list empty.
    EXPECT_TRUE(waitForFailures({}));
}

int main(int argc, char** argv)
{
    // The tests are started through BootHarness::runAllTests instead of gtest's default main.
    return BootHarness::runAllTests(argc, argv);
}
