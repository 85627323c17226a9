// Runs the built-in unit-test mode as the program's start-up does, in a working and
// reports directory of its own; exits 0 only when every case passed and the report
// was written.
#include "SimbraCommandProcessor.h"
#include "Simbra_cpp_unittests.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

} // namespace

int main()
{
    Simbra::installLogSink();

    std::string pattern = (std::filesystem::temp_directory_path() / "cppunit_mode.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("cppunit_mode: no working directory");
        leave(2);
    }

    bool passed = false;
    {
        Simbra::SimbraCppUnittests unittests;
        unittests.setDirectoryOfResults("reports/unittests");
        unittests.setNameOfResultFile("Testsresults.xml");
        passed = unittests.runAllTests();
    }

    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(pattern, ignored);
    leave(passed ? 0 : 1);
}
