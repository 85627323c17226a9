#ifndef TEST_CO_DATACONTAINER_H
#define TEST_CO_DATACONTAINER_H

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

namespace Simbra {

// Works on containers on the stack only; the ordering comparisons of mixed types
// report a failure, the one effect that outlives a case.
class TEST_CO_DataContainer : public CppUnit::TestFixture
{
    CPPUNIT_TEST_SUITE(TEST_CO_DataContainer);
    CPPUNIT_TEST(checkConstructor);
    CPPUNIT_TEST(checkIntegerDetection);
    CPPUNIT_TEST(checkNativeFunctions);
    CPPUNIT_TEST(checkValueCasts);
    CPPUNIT_TEST(checkCompareOperators);
    CPPUNIT_TEST(checkIncrementOperators);
    CPPUNIT_TEST(checkDecrementOperators);
    CPPUNIT_TEST_SUITE_END();

public:
    void setUp() override;
    void tearDown() override;

    void checkConstructor();
    void checkIntegerDetection();
    void checkNativeFunctions();
    void checkValueCasts();
    void checkCompareOperators();
    void checkIncrementOperators();
    void checkDecrementOperators();
};

} // namespace Simbra

#endif
