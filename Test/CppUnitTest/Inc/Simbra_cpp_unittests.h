#ifndef SIMBRA_CPP_UNITTESTS_H
#define SIMBRA_CPP_UNITTESTS_H

#include <string>
#include <vector>

namespace CppUnit {
class Test;
}

namespace Simbra {

// The built-in unit-test mode: runs every fixture's suite on the calling thread and
// reports on standard error and in an XML results file.
class SimbraCppUnittests
{
public:
    SimbraCppUnittests();
    ~SimbraCppUnittests();

    void setNameOfResultFile(const char* name);
    const char* getNameOfResultFile() const;
    void setDirectoryOfResults(const char* directory);
    const char* getDirectoryOfResults() const;

    // True exactly when every case passed and the results file was written.
    bool runAllTests();

    // The run and the reports of runAllTests on the given suites, which it takes over.
    bool runSuites(const std::vector<CppUnit::Test*>& suites);

    // The directory joined to the file name; a file name that is absolute stands alone.
    std::string getResultPath() const;

private:
    std::string nameOfResultFile;
    std::string directoryOfResults;
};

} // namespace Simbra

#endif
