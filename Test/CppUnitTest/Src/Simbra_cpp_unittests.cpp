/*
 * Runs the fixed list of unit-test suites and reports on them twice: a compiler-style failure list
 * on standard error and an XML report at the path built from the configured directory and file
 * name. runAllTests holds a UnitTestRunScope for the whole run and hands the suites to runSuites.
 * runSuites collects the results, prints them, creates any missing directories and writes the XML.
 * The result is true only when every case passed and the report was both written and flushed.
 */
#include "Simbra_cpp_unittests.h"

#include "LogManager.h"
#include "TEST_APP_Application.h"
#include "TEST_APP_Event.h"
#include "TEST_CO_DataContainer.h"
#include "TEST_DA_MsgPackReader.h"
#include "TEST_FS_FileReadBuffer.h"
#include "TEST_PS_ParameterPoller.h"
#include "TEST_TE_Utf8.h"
#include "UnitTestRunScope.h"

#include <cppunit/BriefTestProgressListener.h>
#include <cppunit/CompilerOutputter.h>
#include <cppunit/TestResult.h>
#include <cppunit/TestResultCollector.h>
#include <cppunit/TestRunner.h>
#include <cppunit/XmlOutputter.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace Simbra {

namespace {

// The report's directories are made on demand, so that one reports tree holds the
// results of every mode.
bool prepareDirectories(const std::string& path)
{
    // For example, 'reports/unittests/Testsresults.xml' gives 'reports/unittests', while a bare
    // file name gives an empty parent and needs no directory.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) {
        return true;
    }
    std::error_code error;
    // Directories that already exist are no error, so repeated runs into the same reports tree
    // succeed.
    std::filesystem::create_directories(parent, error);
    if (error) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot write unit-test report '%s': %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

// The defaults put 'Results.xml' in the working directory.
SimbraCppUnittests::SimbraCppUnittests() : nameOfResultFile("Results.xml"), directoryOfResults("./")
{
    HMI_LOG(LOG_LEVEL_TRACE, "SimbraCppUnittests::SimbraCppUnittests()");
}

SimbraCppUnittests::~SimbraCppUnittests()
{
    HMI_LOG(LOG_LEVEL_TRACE, "SimbraCppUnittests::~SimbraCppUnittests()");
}

void SimbraCppUnittests::setNameOfResultFile(const char* name)
{
    nameOfResultFile = name;
}

// The returned pointer points into the stored string, so it stays valid only until the matching
// setter runs.
const char* SimbraCppUnittests::getNameOfResultFile() const
{
    return nameOfResultFile.c_str();
}

void SimbraCppUnittests::setDirectoryOfResults(const char* directory)
{
    directoryOfResults = directory;
}

const char* SimbraCppUnittests::getDirectoryOfResults() const
{
    return directoryOfResults.c_str();
}

std::string SimbraCppUnittests::getResultPath() const
{
    // An empty directory or an absolute file name yields the file name as it stands.
    if (directoryOfResults.empty() || (!nameOfResultFile.empty() && nameOfResultFile.front() == '/')) {
        return nameOfResultFile;
    }
    // A slash is added only when missing: './' with 'Results.xml' gives './Results.xml', and
    // 'reports/unittests' with 'Testsresults.xml' gives 'reports/unittests/Testsresults.xml'.
    const bool hasSeparator = directoryOfResults.back() == '/';
    return directoryOfResults + (hasSeparator ? "" : "/") + nameOfResultFile;
}

bool SimbraCppUnittests::runAllTests()
{
    HMI_LOG(LOG_LEVEL_INFO, "SimbraCppUnittests::runAllTests()");
    // Lives until runSuites has returned, so its destructor clears what the whole run left behind,
    // after the last case.
    UnitTestRunScope isolation;
    return runSuites({TEST_TE_Utf8::suite(), TEST_DA_MsgPackReader::suite(), TEST_FS_FileReadBuffer::suite(),
                      TEST_APP_Application::suite(), TEST_APP_Event::suite(), TEST_PS_ParameterPoller::suite(),
                      TEST_CO_DataContainer::suite()});
}

// The objects are declared in the reverse of the order in which they must go: the XML
// outputter and its stream first, the test result last.
bool SimbraCppUnittests::runSuites(const std::vector<CppUnit::Test*>& suites)
{
    CppUnit::TestResult result;
    CppUnit::TestResultCollector collector;
    // The collector gathers every failure and decides wasSuccessful, and both outputters read from
    // it after the run.
    result.addListener(&collector);
    CppUnit::BriefTestProgressListener progress;
    result.addListener(&progress);

    CppUnit::TestRunner runner;
    for (CppUnit::Test* suite : suites) {
        runner.addTest(suite);
    }
    // An empty test path runs every suite added above.
    runner.run(result, "");

    // write() alone: printFailureReport() would repeat the failure list, and print
    // "Failures !!!" after a clean run's "OK".
    CppUnit::CompilerOutputter compilerOutputter(&collector, std::cerr, "%f:%l:");
    // Failures are printed as 'file:line:' prefixes, so editors and build tools can jump to the
    // failing assertion.
    compilerOutputter.write();

    const std::string path = getResultPath();
    bool reportWritten = prepareDirectories(path);
    std::ofstream stream;
    if (reportWritten) {
        stream.open(path, std::ios::out | std::ios::trunc);
        if (!stream.is_open()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot write unit-test report '%s': %s", path.c_str(), std::strerror(errno));
            reportWritten = false;
        }
    }
    CppUnit::XmlOutputter xmlOutputter(&collector, stream, "ISO-8859-1");
    if (reportWritten) {
        xmlOutputter.write();
        // A failed flush also counts as no report, so a run whose cases all passed still returns
        // false.
        if (!stream.flush()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot write unit-test report '%s': %s", path.c_str(), std::strerror(errno));
            reportWritten = false;
        }
    }
    return collector.wasSuccessful() && reportWritten;
}

} // namespace Simbra
