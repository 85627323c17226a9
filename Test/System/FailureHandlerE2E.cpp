// The failure handler in a running program: the real window loop on the main thread,
// the kernel and "AppTask", the kit, the full demo's UIDL and bold font two, the
// parameter service with a fake handler for every kind, the real handler as the
// report sink, made operational. The driver thread clicks the two failure buttons,
// then files a fatal failure from its own thread and watches the static error screen,
// the ten-second halt and the banner, and ends the program with SIGTERM as a user
// would. The exit status is the number of failed checks.

#include "APP_Application.h"
#include "AbstractWidget.h"
#include "AppLoopRunner.h"
#include "FH_FailureHandler.h"
#include "FontManager.h"
#include "LogCapture.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "SUI_FrameBuffer.h"
#include "SifFontWriter.h"
#include "SimbraArguments.h"
#include "Simbra_ui.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Font::FontManager;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Clock = std::chrono::steady_clock;

// Exact text awaited in the captured standard output after the fatal report.
const char* const BANNER = "\n\n--------------------------------\n HMI HALTED \n-----------------------------\n";
// Standard output is redirected into this file in main; capturedStdout reads it back.
const char* const STDOUT_FILE = "failure_e2e_stdout.txt";

// Atomic because checks run on the driver thread while main reads the total for the exit status.
std::atomic<int> failedChecks{0};

// Results go to standard error, which stays unredirected, so they appear as the run goes.
void check(bool ok, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failedChecks += ok ? 0 : 1;
}

// Polls every 20 ms; the condition is evaluated at least once, and the deadline is checked only
// after a false result.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const Clock::time_point end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Flushing first pushes this process's buffered output into the file; each call rereads the file
// from its start.
std::string capturedStdout()
{
    std::fflush(stdout);
    std::ifstream in(STDOUT_FILE);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "<type> <id> <location>" of every announcement, in dispatch order.
class FailureEvents : public ApplicationNotifier
{
public:
    // The event's type is used as an index into the four names. The lock is needed because events
    // are dispatched on the task while the driver reads them.
    void event(Event& e) override
    {
        static const char* const names[] = {"NewError", "ErrorRejected", "NewWarning", "WarningRejected"};
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(std::string(names[e.failureEventData.type]) + " " + std::to_string(e.failureEventData.issueId) +
                       " " + std::to_string(e.failureEventData.location));
    }
    // Returns a copy taken under the lock, so callers compare it without holding the mutex.
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

private:
    std::mutex mutex;
    std::vector<std::string> seen;
};

FailureEvents failureEvents;
// Stands for the pump link behind every kind of parameter.
FakeParameterHandler parameterHandler;

// What the boot would do, on "AppTask": the font, the receiver, the operational handler.
class Setup : public ApplicationNotifier
{
public:
    // Runs on whatever thread dispatches the posted event; the driver reads fontLoaded only after
    // draining the task.
    void event(Event&) override
    {
        fontLoaded = FontManager::getInstance().loadFontFile("\\resources\\f2b.sif", 2, FontManager::FS_Bold);
        Application::getInstance().registerEventReceiver(&failureEvents, Event::FailureEvent);
        FailureHandler::getInstance().setOperational(true);
    }
    bool fontLoaded = false;
};

// A press then a release at the same point, pushed into SDL's queue for the window loop on the
// main thread to handle.
void click(int x, int y)
{
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(SUI_getGraphicsContext().window);
        SDL_PushEvent(&e);
    }
}

// Reads one display row of 480 pixels, three bytes each, and compares the three bytes at column x,
// so x must lie in 0..479.
bool displayPixelIs(int x, int y, const char* bgr)
{
    unsigned char row[480 * 3];
    SUI_GetScreenRow(static_cast<unsigned>(y), 0, 480, row, sizeof(row));
    return std::memcmp(&row[x * 3], bgr, 3) == 0;
}

void drive(Setup& setup)
{
    // The setup is posted rather than called, so the font load, registration and operational
    // switch happen on the task as in a boot.
    ApplicationNotifier::postEvent(&setup, Event(Event::SignalEvent));
    check(AppLoopRunner::drain(), "the setup ran on the task");
    check(setup.fontLoaded, "the demo's bold font two is loaded");
    check(FailureHandler::getInstance().isOperational(), "the handler is operational");
    // Going operational must produce exactly one parameter write through the fake handler.
    const std::vector<HandlerCall> writes = parameterHandler.callsOf(HandlerCall::Write);
    check(writes.size() == 1 && writes[0].id == 913 && writes[0].value.asUInt() == 1,
          "the subscription parameter 913 is written with 1");

    FailureHandler& handler = FailureHandler::getInstance();
    LogCapture log;
    // The first point is clicked twice and the second once; the expected list shows the first
    // point raising and then clearing warning 559, and the second raising error 404.
    click(751, 1184);
    click(751, 1184);
    click(751, 1239);
    check(waitUntil([&] { return failureEvents.all().size() >= 3; }, std::chrono::seconds(10)),
          "three announcements arrive");
    check(failureEvents.all() ==
              std::vector<std::string>{"NewWarning 559 0", "WarningRejected 559 0", "NewError 404 0"},
          "announcements: NewWarning 559, WarningRejected 559, NewError 404, all at location 0");
    const FailureEntry error = handler.getErrorAt(0);
    check(error.getId() == 404 && error.getLocation() == FailureEntry::FailureLocationLocal &&
              error.getTimestamp() == 1504861016u,
          "404 is listed at location 0 with time stamp 1504861016");
    check(!handler.hasWarnings(), "559 was raised and cleared");
    const std::string out = capturedStdout();
    check(out.find("warningOneHandler") != std::string::npos && out.find("errorOneHandler") != std::string::npos,
          "standard output names both button handlers");
    // The LogCapture created before the clicks holds what was logged since.
    check(log.contains("New failure inserted at index position: 9999"), "the insert position is logged");

    // Taken before the report, so the measured time includes the whole halt.
    const Clock::time_point reported = Clock::now();
    // The fatal failure is filed from a new thread, neither the window loop nor the task.
    std::thread([] { FailureHandler::reportFailure(HMI_STARTUP_UNABLE_TO_SET_SCREEN_0, LevelFatalError); }).join();
    // Both opposite corners of the 480 by 272 display must show the same three bytes within five
    // seconds.
    check(waitUntil([] { return displayPixelIs(0, 0, "\xEE\xC4\x61") && displayPixelIs(479, 271, "\xEE\xC4\x61"); },
                    std::chrono::seconds(5)),
          "the static error screen covers the display");
    SUI_saveScreenShot("failure_e2e_fatal.png");
    check(handler.getFailureStatusOfHandler() == FailureHandler::StatusFatalError, "the handler is in fatal state");
    check(waitUntil([] { return capturedStdout().find(BANNER) != std::string::npos; }, std::chrono::seconds(30)),
          "the banner is printed");
    const double seconds = std::chrono::duration<double>(Clock::now() - reported).count();
    // 9.0 s leaves slack under the ten-second halt for timing jitter.
    check(seconds > 9.0, "the banner follows the ten-second halt (" + std::to_string(seconds) + " s)");

    // Counted before the press so any new announcement would show as growth.
    const size_t announced = failureEvents.all().size();
    click(751, 1239);
    // The last "errorOneHandler" must come after the first banner, proving the press reached the
    // handler after the halt.
    check(waitUntil([] { return capturedStdout().rfind("errorOneHandler") > capturedStdout().find(BANNER); },
                    std::chrono::seconds(10)),
          "the button is pressed once more");
    check(AppLoopRunner::drain(), "the task dispatches again");
    check(handler.getNumOfErrors() == 1 && handler.getErrorAt(0).getId() == 404, "the press changes no list");
    check(failureEvents.all().size() == announced, "and announces nothing");

    // SIGTERM to this process ends the window loop on the main thread, so main can go on to join
    // this thread.
    kill(getpid(), SIGTERM);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <directory of the simbra binary>\n", argv[0]);
        return 2;
    }
    // The program is given the arguments it would have if started as the simbra binary in that
    // directory.
    std::string program = std::string(argv[1]) + "/simbra";
    char* arguments[] = {program.data()};
    Simbra::SimbraArguments::getInstance()->setArguments(1, arguments);

    const char* demo = std::getenv("SIMBRA_DEMO_DIR");
    // SIMBRA_DEMO_DIR overrides the default demo location.
    const std::string files = std::string(demo != nullptr ? demo : "../demo") + "/full/simbra_update_source/Files/";
    TempVolume volume;
    volume.makeDirectory("\\resources");
    volume.writeFile("\\resources\\f2b.sif", readHostFile(files + "f2b.sif"));
    const std::string uidl = readHostFile(files + "DemoFull.uidl");
    // Only the bytes are filled, with the demo file as it is; offsets stay empty.
    UidlFile uidlFile;
    uidlFile.bytes.assign(uidl.begin(), uidl.end());
    if (!loadUidl(volume, uidlFile)) {
        std::fprintf(stderr, "the demo's UIDL does not load\n");
        return 1;
    }
    for (Parameter::ParameterType_enum kind :
         {Parameter::LocalParameter, Parameter::CanOpenParameter, Parameter::CfpParameter, Parameter::CfunctParameter,
          Parameter::CanOpenHmiParameter, Parameter::TestHdlrParameter}) {
        // One fake handler serves all six kinds, so every parameter write lands in its call list.
        ParameterService::getInstance().registerHandler(kind, &parameterHandler);
    }

    // The real standard output is kept for restoring; flushing before dup2 sends earlier buffered
    // text to the terminal, not the file.
    const int realStdout = dup(STDOUT_FILENO);
    std::fflush(stdout);
    std::FILE* captured = std::fopen(STDOUT_FILE, "w");
    dup2(fileno(captured), STDOUT_FILENO);

    // The handler is made its own report sink before the GUI and the task start.
    FailureHandler::setSink(FailureHandler::getInstance().asSink());
    SUI_init();
    Hmi::Core::Gui::AbstractWidget::setFlushHook(SUI_flush);
    AppLoopRunner::start(nullptr);
    Setup setup;
    // The driver runs beside the window loop, which holds the main thread until SIGTERM ends it.
    std::thread driver(drive, std::ref(setup));
    SUI_runEventDispatching();
    driver.join();

    std::fflush(stdout);
    // With the real output restored, the captured text is replayed so it shows in the test log.
    dup2(realStdout, STDOUT_FILENO);
    std::printf("%s\n", capturedStdout().c_str());
    std::fprintf(stderr, "%d failed checks\n", failedChecks.load());
    std::fflush(stdout);
    std::fflush(stderr);
    // "AppTask" is still blocked on its queue: no static destructors.
    _exit(failedChecks.load());
}
