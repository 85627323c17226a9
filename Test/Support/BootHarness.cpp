/*
 * Boots the whole simulator once per test process from a temporary copy of a demo or fixture
 * package, and gives tests ways to watch and drive it. boot copies the package, optionally starts
 * the pump simulator and points the parameter handler at its port, then calls Simbra::startUp with
 * hooks that create the log capture and run the test's own pre-start callback. The booted flag,
 * package copy, capture and pump live in file-scope variables that the other methods read.
 * runAllTests runs the tests, writes each test's log through a listener, stops the pump, deletes
 * the copy and ends the process with _exit.
 */
#include "BootHarness.h"

#include "APP_Application.h"
#include "AppLoopRunner.h"
#include "LogCapture.h"
#include "PumpSimProcess.h"
#include "SUI_FrameBuffer.h"
#include "SimbraCommandProcessor.h"
#include "SimbraStartup.h"
#include "SimulatorParameterHandler.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Clock = std::chrono::steady_clock;

namespace {

bool booted = false;
std::string copyFolder;
LogCapture* capture = nullptr;
PumpSimProcess* pump = nullptr;
std::function<void()> beforeTasksStart;

// Runs inside startUp; until then capture stays null, which waitForLine and lines treat as no log
// yet.
void installCapture()
{
    capture = new LogCapture;
}

void runBeforeTasksStart()
{
    if (beforeTasksStart) {
        beforeTasksStart();
    }
}

// fixture chooses the environment variable; when it is unset the empty path makes copyPackage
// fail.
std::string sourceFolder(const BootHarness::Options& options)
{
    const char* root = std::getenv(options.fixture ? "SIMBRA_FIXTURE_DIR" : "SIMBRA_DEMO_DIR");
    return root != nullptr ? std::string(root) + "/" + options.package : std::string();
}

bool copyPackage(const std::string& source)
{
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
    // literal.
    char folder[] = "/tmp/simbra_boot_XXXXXX";
    if (source.empty() || mkdtemp(folder) == nullptr) {
        return false;
    }
    copyFolder = folder;
    std::error_code error;
    std::filesystem::copy(source, copyFolder, std::filesystem::copy_options::recursive, error);
    return !error;
}

bool startPump(const BootHarness::Options& options)
{
    // Each setting becomes a "--set" pair: settings {"a=1"} give "--quiet --set a=1".
    std::vector<std::string> extra{"--quiet"};
    for (const std::string& setting : options.pumpSettings) {
        extra.push_back("--set");
        extra.push_back(setting);
    }
    pump = new PumpSimProcess;
    // The table path is taken inside the copy, so the pump reads the copied package, not the
    // source.
    if (!pump->start(SIMBRA_PUMP_SIM, copyFolder + "/" + options.table, extra)) {
        return false;
    }
    Hmi::Service::ParameterService::SimulatorParameterHandler::setServerPortForTest(pump->wirePort);
    return true;
}

// The pixels as RGB bytes; empty when the file is no PNG of the display's size.
std::vector<unsigned char> readPng(const std::string& path)
{
    png_image image{};
    // The simplified libpng API requires the version field set on a zeroed image.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    // Sized after the format is set to RGB, so the buffer holds three bytes per pixel.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A picture of another size is rejected before decoding, and the image is freed on that path.
    if (image.width != SUI_DISPLAY_WIDTH || image.height != SUI_DISPLAY_HEIGHT ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return pixels;
}

std::string executablePath()
{
    char path[PATH_MAX] = {};
    // readlink writes no terminator, so the returned length bounds the string; on failure the name
    // "simbra" is used.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("simbra");
}

void writeLog()
{
    if (capture == nullptr) {
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "boot_harness";
    if (test != nullptr) {
        name = std::string(test->test_suite_name()) + "." + test->name();
    }
    // Named after the current test, or "boot_harness" outside a test; lines are written as
    // captured with no separator added.
    std::ofstream out(name + ".log");
    for (const std::string& line : capture->lines()) {
        out << line;
    }
}

// Writes the log of the one scenario that booted, while its name is still known.
class LogWriter : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { writeLog(); }
};

} // namespace

bool BootHarness::boot(const Options& options)
{
    // booted is set before any step can fail, so a second call returns false even when the first
    // boot failed.
    if (booted) {
        return false;
    }
    booted = true;
    // The last argument 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!copyPackage(sourceFolder(options))) {
        return false;
    }
    if (options.startPump && !startPump(options)) {
        return false;
    }
    // words outlives argv, whose entries point into those strings; &word[0] gives the writable
    // char* startUp expects.
    std::vector<std::string> words = {executablePath(), "-b", copyFolder, "--disable_lua", "--log_level", "TRACE"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(&word[0]);
    }
    argv.push_back(nullptr);
    // The hooks are plain functions, so the callback is kept in a variable that
    // runBeforeTasksStart reads.
    beforeTasksStart = options.beforeTasksStart;
    return Simbra::startUp(static_cast<int>(words.size()), argv.data(),
                           Simbra::StartUpHooks{installCapture, nullptr, runBeforeTasksStart});
}

bool BootHarness::waitForLine(const std::string& text, std::chrono::milliseconds deadline)
{
    const Clock::time_point end = Clock::now() + deadline;
    // Polls every 20 ms; the text is checked before the deadline, so a line that appears just in
    // time still counts.
    while (capture == nullptr || !capture->contains(text)) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

size_t BootHarness::countLines(const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : lines()) {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> BootHarness::lines()
{
    return capture != nullptr ? capture->lines() : std::vector<std::string>();
}

void BootHarness::postKey(Event::KeyEventData::KeyType_enum key)
{
    // Only a release event is posted, with zero ticks and not marked fast.
    Event event(Event::KeyReleaseEvent);
    event.keyEventData.keyType = key;
    event.keyEventData.fastEvent = false;
    event.keyEventData.ticks = 0;
    Application::getInstance().postEvent(event);
}

// A request of the command processor returns once the loop has fallen idle after it,
// through the processor's own idle hook; the focus query changes nothing.
bool BootHarness::waitIdle(std::chrono::milliseconds deadline)
{
    Simbra::SimbraCommandProcessor& processor = *Simbra::SimbraCommandProcessor::getInstance();
    // The timeout is restored to the default afterwards, not to whatever was set before.
    processor.setRequestTimeoutMs(static_cast<uint32_t>(deadline.count()));
    const bool idle = processor.executeGetCurrentFocusId(nullptr);
    processor.setRequestTimeoutMs(Simbra::SimbraCommandProcessor::defaultRequestTimeoutMs);
    return idle;
}

bool BootHarness::onAppTask(std::function<void()> body, std::chrono::milliseconds deadline)
{
    return AppLoopRunner::runOnAppTask(std::move(body), deadline);
}

bool BootHarness::screenshot(const std::string& path)
{
    if (!waitIdle()) {
        return false;
    }
    // A stale file is removed first, so it cannot pass the size check if no new shot is written.
    std::remove(path.c_str());
    SUI_saveScreenShot(path.c_str());
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

std::vector<uint8_t> BootHarness::screenRow(unsigned row)
{
    // Three bytes per pixel across the full display width.
    std::vector<uint8_t> bytes(SUI_DISPLAY_WIDTH * 3);
    SUI_GetScreenRow(row, 0, SUI_DISPLAY_WIDTH, bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

bool BootHarness::matchesReference(const std::string& name)
{
    if (!screenshot(name)) {
        return false;
    }
    const std::string reference = std::string(SIMBRA_REFERENCE_DIR) + "/" + name;
    const char* update = std::getenv("SIMBRA_UPDATE_REFERENCE");
    // With SIMBRA_UPDATE_REFERENCE=1 the new shot overwrites the reference before comparing; a
    // copy error is ignored and then shows as a missing reference.
    if (update != nullptr && std::string(update) == "1") {
        std::error_code error;
        std::filesystem::copy_file(name, reference, std::filesystem::copy_options::overwrite_existing, error);
    }
    const std::vector<unsigned char> expected = readPng(reference);
    const std::vector<unsigned char> actual = readPng(name);
    if (expected.empty()) {
        ADD_FAILURE() << "no reference picture at " << reference;
        return false;
    }
    // The comparison is exact, byte for byte.
    if (actual != expected) {
        ADD_FAILURE() << "the display differs from " << reference << "; see " << name;
        return false;
    }
    return true;
}

std::string BootHarness::pumpCommand(const std::string& text)
{
    return pump != nullptr ? pump->command(text) : std::string();
}

std::string BootHarness::packageCopy()
{
    return copyFolder;
}

int BootHarness::runAllTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogWriter);
    // _exit skips static destructors and atexit handlers, which is why the pump, the copy and the
    // output streams are handled first.
    const int status = RUN_ALL_TESTS();
    if (pump != nullptr) {
        pump->stop();
    }
    if (!copyFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(copyFolder, error);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}
