#ifndef HAND_BUILT_SUITE_H
#define HAND_BUILT_SUITE_H

#include <cppunit/TestCaller.h>
#include <cppunit/TestSuite.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Simbra {

// Suites built by hand are named by the fixture's class, and their cases by the suite
// name, " - " and the method's name; every case owns a fixture made when it is added.
template <class Fixture> struct HandBuiltCase
{
    const char* name;
    void (Fixture::*method)();
};

inline std::string handBuiltCaseName(const char* suiteName, const char* caseName)
{
    return std::string(suiteName) + " - " + caseName;
}

template <class Fixture>
CppUnit::TestSuite* buildHandBuiltSuite(const char* suiteName, const std::vector<HandBuiltCase<Fixture>>& cases)
{
    auto* suite = new CppUnit::TestSuite(suiteName);
    for (const HandBuiltCase<Fixture>& testCase : cases) {
        suite->addTest(new CppUnit::TestCaller<Fixture>(handBuiltCaseName(suiteName, testCase.name), testCase.method));
    }
    return suite;
}

// For cases that come from a table rather than one method each.
template <class Fixture>
void addHandBuiltCase(CppUnit::TestSuite& suite, const char* suiteName, const char* caseName,
                      std::function<void()> body)
{
    suite.addTest(
        new CppUnit::TestCaller<Fixture>(handBuiltCaseName(suiteName, caseName), std::move(body), new Fixture()));
}

} // namespace Simbra

#endif
