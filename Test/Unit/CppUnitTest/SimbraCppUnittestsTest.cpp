/*
 * Exercises a runner that executes CppUnit suites, writes an XML report to a directory and file
 * name, prints per-case progress on standard output and a summary on standard error. Each fixture
 * test gets a fresh temporary directory and trace-level logging, and the directory is removed
 * afterwards. run() builds a runner for that directory, captures both streams around one runSuites
 * call and keeps them for the checks. The cases cover a failing run, a clean summary, replacing an
 * older report, creating directories, an unwritable path, joining the path, and the runner's
 * defaults together with its full set of registered suites.
 */
#include "LogCapture.h"
#include "LogManager.h"
#include "Simbra_cpp_unittests.h"

#include <cppunit/TestAssert.h>
#include <cppunit/TestCaller.h>
#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Hmi::Analysis::Logging::LogManager;

namespace {

// Set by fails() to the line of its assertion, so the expected file:line location on standard
// error need not be hard-coded.
int failingAssertionLine = 0;

class SampleFixture : public CppUnit::TestFixture
{
public:
    void passes() { CPPUNIT_ASSERT_EQUAL(1, 1); }
    void fails()
    {
        // __LINE__ + 1 is correct only while the assertion stays on the very next line.
        failingAssertionLine = __LINE__ + 1;
        CPPUNIT_ASSERT_EQUAL_MESSAGE("", 1, 2);
    }
};

// A suite with one passing case, plus one failing case when withFailure is set. The report
// therefore counts 2 tests with the failing case and 1 without it.
CppUnit::Test* sampleSuite(bool withFailure)
{
    auto* suite = new CppUnit::TestSuite("SampleFixture");
    suite->addTest(new CppUnit::TestCaller<SampleFixture>("SampleFixture - passes", &SampleFixture::passes));
    if (withFailure) {
        suite->addTest(new CppUnit::TestCaller<SampleFixture>("SampleFixture - fails", &SampleFixture::fails));
    }
    return suite;
}

// Reads the whole file in binary. A missing file gives an empty string, so the finds that follow
// fail instead of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

class SimbraCppUnittestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cppunit_runner.XXXXXX").string();
        // mkdtemp rewrites the XXXXXX part in place, so the buffer must be writable and is copied
        // into work only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
        // Trace level is needed for the constructor and destructor lines checked in the full-run
        // test.
        LogManager::setLogLevel(LogManager::LOG_LEVEL_TRACE);
    }

    void TearDown() override
    {
        // Takes an error_code, so a failed cleanup does not throw from TearDown.
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    // One run of the given suites; keeps what it wrote on standard error.
    bool run(const fs::path& directory, const std::string& name, bool withFailure)
    {
        Simbra::SimbraCppUnittests unittests;
        unittests.setDirectoryOfResults(directory.c_str());
        unittests.setNameOfResultFile(name.c_str());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool passed = unittests.runSuites({sampleSuite(withFailure)});
        errorOutput = ::testing::internal::GetCapturedStderr();
        progressOutput = ::testing::internal::GetCapturedStdout();
        return passed;
    }

    fs::path work;
    std::string errorOutput;
    std::string progressOutput;
};

} // namespace

TEST_F(SimbraCppUnittestsTest, AFailedCaseFailsTheRunAndIsReportedWithItsBareFileName)
{
    EXPECT_FALSE(run(work, "r.xml", true));

    const std::string report = readFile(work / "r.xml");
    EXPECT_EQ(report.rfind("<?xml version=\"1.0\" encoding='ISO-8859-1'", 0), 0u) << report;
    EXPECT_NE(report.find("<Tests>2</Tests>"), std::string::npos) << report;
    EXPECT_NE(report.find("<FailuresTotal>1</FailuresTotal>"), std::string::npos) << report;
    EXPECT_NE(report.find("<Failures>1</Failures>"), std::string::npos) << report;
    const size_t failed = report.find("<FailedTests>");
    const size_t succeeded = report.find("<SuccessfulTests>");
    const size_t failingName = report.find("<Name>SampleFixture - fails</Name>");
    // The failing case must sit inside the FailedTests section, which comes before
    // SuccessfulTests.
    EXPECT_TRUE(failed < failingName && failingName < succeeded) << report;

    // Standard error must name the failing assertion by bare file name and line. Any
    // directory-prefixed form of the name is rejected.
    const std::string location = "SimbraCppUnittestsTest.cpp:" + std::to_string(failingAssertionLine) + ":";
    EXPECT_NE(errorOutput.find(location), std::string::npos) << errorOutput;
    EXPECT_EQ(errorOutput.find("/SimbraCppUnittestsTest.cpp"), std::string::npos) << errorOutput;
    EXPECT_NE(progressOutput.find("SampleFixture - passes : OK"), std::string::npos) << progressOutput;
}

TEST_F(SimbraCppUnittestsTest, ACleanRunPrintsOnlyItsCount)
{
    EXPECT_TRUE(run(work, "r.xml", false));
    // A clean run prints exactly the count line and nothing more.
    EXPECT_EQ(errorOutput, "OK (1)\n");
}

TEST_F(SimbraCppUnittestsTest, ALongerReportAtThePathIsReplacedWithoutATail)
{
    // A 100 KiB old file at the same path. The new report must be under 4 KiB, contain no leftover
    // 'x' and end with the closing tag, so the old file was truncated rather than overwritten in
    // place.
    std::ofstream(work / "r.xml") << std::string(100 * 1024, 'x');

    EXPECT_TRUE(run(work, "r.xml", false));

    const std::string report = readFile(work / "r.xml");
    EXPECT_LT(report.size(), 4096u);
    EXPECT_EQ(report.find("xxxx"), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 11), "</TestRun>\n");
}

TEST_F(SimbraCppUnittestsTest, AMissingDirectoryChainIsCreated)
{
    EXPECT_TRUE(run(work / "a" / "b" / "c", "r.xml", false));
    EXPECT_TRUE(fs::is_regular_file(work / "a" / "b" / "c" / "r.xml"));
}

TEST_F(SimbraCppUnittestsTest, AReportThatCannotBeWrittenFailsTheRunButTheCasesStillRun)
{
    // A regular file where a directory is needed makes the report path impossible to create.
    std::ofstream(work / "blocker") << "a file, not a directory";
    const fs::path directory = work / "blocker" / "sub";
    LogCapture log;

    EXPECT_FALSE(run(directory, "r.xml", false));

    EXPECT_TRUE(log.contains("ERR: Cannot write unit-test report '" + (directory / "r.xml").string() + "': "));
    // The report failure turns the result false, yet the case ran: the summary and progress line
    // are unchanged.
    EXPECT_EQ(errorOutput, "OK (1)\n");
    EXPECT_NE(progressOutput.find("SampleFixture - passes : OK"), std::string::npos);
}

TEST(SimbraCppUnittests, JoinsTheDirectoryAndTheFileName)
{
    struct Case
    {
        const char* directory;
        const char* name;
        const char* path;
    };
    // A trailing slash is not doubled, an absolute name ignores the directory, and an empty
    // directory leaves the bare name.
    const Case cases[] = {
        {"reports/unittests", "r.xml", "reports/unittests/r.xml"},
        {"reports/unittests/", "r.xml", "reports/unittests/r.xml"},
        {"reports", "/abs/r.xml", "/abs/r.xml"},
        {"", "r.xml", "r.xml"},
    };
    for (const Case& c : cases) {
        Simbra::SimbraCppUnittests unittests;
        unittests.setDirectoryOfResults(c.directory);
        unittests.setNameOfResultFile(c.name);
        EXPECT_EQ(unittests.getResultPath(), c.path) << c.directory << " + " << c.name;
    }
}

TEST_F(SimbraCppUnittestsTest, LogsItsLifeAndRunsEverySuiteLeavingNoScratchFile)
{
    const fs::path before = fs::current_path();
    // The defaults are Results.xml in "./", so the run happens inside the scratch directory.
    ASSERT_EQ(chdir(work.c_str()), 0);
    // A pre-existing fixture.dat is expected to be gone after the run, because the suites use that
    // name and remove it.
    std::ofstream("fixture.dat") << "left by someone else";
    LogCapture log;
    bool passed = false;
    {
        // The runner is scoped so its destructor has logged before the log lines are read.
        Simbra::SimbraCppUnittests unittests;
        EXPECT_STREQ(unittests.getNameOfResultFile(), "Results.xml");
        EXPECT_STREQ(unittests.getDirectoryOfResults(), "./");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        passed = unittests.runAllTests();
        errorOutput = ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
    }
    const std::string report = readFile(work / "Results.xml");
    const bool scratchFileLeft = fs::exists(work / "fixture.dat");
    // The working directory is restored before the checks, because TearDown deletes work and later
    // tests must not start inside it.
    ASSERT_EQ(chdir(before.c_str()), 0);

    EXPECT_TRUE(passed);
    EXPECT_EQ(errorOutput, "OK (122)\n");
    EXPECT_NE(report.find("<Tests>122</Tests>"), std::string::npos);
    EXPECT_FALSE(scratchFileLeft);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    // Expected log order: first the constructor trace, then the runAllTests info line, and last
    // the destructor trace.
    EXPECT_EQ(lines.front(), " TRAC: SimbraCppUnittests::SimbraCppUnittests()\n");
    EXPECT_EQ(lines[1], " INFO: SimbraCppUnittests::runAllTests()\n");
    EXPECT_EQ(lines.back(), " TRAC: SimbraCppUnittests::~SimbraCppUnittests()\n");
}
