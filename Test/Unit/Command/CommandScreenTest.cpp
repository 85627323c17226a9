/*
 * Checks the command processor's screen-data and screenshot paths against a frame buffer filled
 * with known pixels. Before each test, the fixture's SetUp fills frame buffer 0. pattern() then
 * rebuilds, from that same buffer, the three bytes per pixel that a line-data answer or a PNG row
 * should hold, so every comparison reads the live buffer rather than a stored copy. Each test
 * drives the processor singleton through a ResponseRecorder and checks the answer codes in order:
 * image info, one line per row and complete, or error and complete. FileSizeLimit lets a file
 * write fail part way without ending the process.
 */
#include "AppLoopRunner.h"
#include "CommandSupport.h"
#include "LogCapture.h"
#include "SUI_FrameBuffer.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace Simbra;

namespace {

SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// Pixels that differ everywhere, so that a row taken from the wrong place shows, and
// that compress badly, so that the picture is far larger than a few kilobytes.
class ScreenDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the fill the same on every run. Each step is a linear congruential
        // update, and state >> 8 drops its low 8 bits.
        uint32_t state = 12345;
        unsigned* frame = SUI_getFrameBuffer0();
        for (unsigned i = 0; i < SUI_DISPLAY_WIDTH * SUI_DISPLAY_HEIGHT; ++i) {
            state = state * 1103515245u + 12345u;
            // The top byte is forced to all ones, so only the low three bytes carry the pattern.
            frame[i] = 0xFF000000u | (state >> 8);
        }
    }

    // Bytes come out low byte first, then bits 8 to 15, then 16 to 23, leaving out the top byte.
    // This is the order the line-data answers and the PNG_FORMAT_RGB rows read below are compared
    // in.
    static std::vector<uint8_t> pattern(unsigned x, unsigned y, unsigned width)
    {
        std::vector<uint8_t> row;
        for (unsigned i = 0; i < width; ++i) {
            const unsigned pixel = SUI_getFrameBuffer0()[y * SUI_DISPLAY_WIDTH + x + i];
            row.push_back(static_cast<uint8_t>(pixel));
            row.push_back(static_cast<uint8_t>(pixel >> 8));
            row.push_back(static_cast<uint8_t>(pixel >> 16));
        }
        return row;
    }

    LogCapture log;
    ResponseRecorder responses;
};

bool fileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Ignores SIGXFSZ and limits the size of files this process writes while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ would otherwise end the process when a write passes the limit. With it ignored,
        // the write fails and the writer sees an error instead.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Undoes the constructor's steps in reverse order.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(ScreenDataTest, RectanglesAreCutToTheScreen)
{
    // The size is cut to what lies between the start and the screen edge. x 400 with width 200
    // gives 480 - 400 = 80, and y 200 with height 100 gives 272 - 200 = 72. The INT_MAX sizes from
    // 100,100 give 380 by 172.
    const struct
    {
        int32_t x, y, width, height;
        uint32_t expectedWidth, expectedHeight;
    } cases[] = {
        {400, 200, 200, 100, 80, 72},
        {0, 0, 480, 272, 480, 272},
        {470, 0, 20, 10, 10, 10},
        {100, 100, 2147483647, 2147483647, 380, 172},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.width << "," << c.height);
        responses.clear();
        EXPECT_TRUE(processor().executeGetScreenData(c.x, c.y, c.width, c.height, responses.handler()));
        const auto answers = responses.answers();
        // One info answer, one line-data answer per row and a final complete, so height plus 2.
        ASSERT_EQ(answers.size(), c.expectedHeight + 2);
        ASSERT_EQ(answers[0].code, RESPONSE_IMAGE_INFO);
        const auto info = answers[0].as<ImageInfo>();
        EXPECT_EQ(info.width, c.expectedWidth);
        EXPECT_EQ(info.height, c.expectedHeight);
        for (uint32_t row = 0; row < c.expectedHeight; ++row) {
            ASSERT_EQ(answers[row + 1].code, RESPONSE_IMAGE_LINEDATA);
            ASSERT_EQ(answers[row + 1].data, pattern(c.x, c.y + row, c.expectedWidth)) << row;
        }
        EXPECT_EQ(answers.back().code, RESPONSE_COMPLETE);
    }
}

TEST_F(ScreenDataTest, RectanglesThatDoNotStartInsideTheScreenAreRefused)
{
    // Starts left of or above zero, starts at or past 480 or 272, a zero width, a negative height
    // and an x of INT_MAX.
    const int32_t cases[][4] = {
        {-1, 0, 10, 10}, {0, -1, 10, 10}, {480, 0, 1, 1},        {0, 272, 1, 1},
        {0, 0, 0, 1},    {0, 0, 1, -5},   {2147483647, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << "," << c[2] << "," << c[3]);
        responses.clear();
        EXPECT_FALSE(processor().executeGetScreenData(c[0], c[1], c[2], c[3], responses.handler()));
        EXPECT_EQ(responses.codes(), (std::vector<ResponseCode>{RESPONSE_ERROR, RESPONSE_COMPLETE}));
    }
}

TEST_F(ScreenDataTest, AScreenshotThatWasNotWrittenFailsAndLeavesNoFile)
{
    const std::string limited = testing::TempDir() + "command_screenshot_limited.png";
    const struct
    {
        const char* name;
        std::string path;
        bool limit;
    } cases[] = {
        {"missing folder", testing::TempDir() + "no_such_folder/shot.png", false},
        {"full device", "/dev/full", false},
        {"file-size limit", limited, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        bool saved = true;
        {
            // The limit lives only inside this block, so it is lifted before the next case and
            // before stderr is read back. 4096 bytes is far below the size of the badly
            // compressing picture.
            std::unique_ptr<FileSizeLimit> limit(c.limit ? new FileSizeLimit(4096) : nullptr);
            saved = SUI_saveScreenShot(c.path.c_str());
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved);
        EXPECT_NE(errors.find("ERROR: "), std::string::npos);
    }
    // The write cut off by the limit must leave no partial file, and the failure must not have
    // removed /dev/full.
    EXPECT_FALSE(fileExists(limited));
    EXPECT_TRUE(fileExists("/dev/full"));

    testing::internal::CaptureStderr();
    // The saver's error text is captured and dropped so it stays out of the test log.
    EXPECT_FALSE(processor().executeScreenSave("/dev/full", responses.handler()));
    testing::internal::GetCapturedStderr();
    const auto answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, RESPONSE_ERROR);
    EXPECT_EQ(answers[0].text(), "the screenshot was not written to '/dev/full'");
    EXPECT_EQ(answers[1].code, RESPONSE_COMPLETE);
}

TEST_F(ScreenDataTest, AScreenshotHoldsTheFrameBuffersRows)
{
    const std::string path = testing::TempDir() + "command_screenshot.png";
    EXPECT_TRUE(processor().executeScreenSave(path.c_str(), responses.handler()));
    EXPECT_EQ(responses.codes(), std::vector<ResponseCode>{RESPONSE_COMPLETE});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 480u);
    EXPECT_EQ(image.height, 272u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    for (unsigned y = 0; y < 272; ++y) {
        const std::vector<uint8_t> expected = pattern(0, y, 480);
        // Each row is 480 pixels of 3 bytes, so row y starts at byte y * 1440.
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), pixels.begin() + y * 1440)) << y;
    }
    std::remove(path.c_str());
}
