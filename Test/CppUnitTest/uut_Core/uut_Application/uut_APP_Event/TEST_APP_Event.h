#ifndef TEST_APP_EVENT_H
#define TEST_APP_EVENT_H

#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>

namespace Simbra {

// The event equality: accepted flag, type and the type's own payload fields decide;
// payload bytes of other types play no part.
class TEST_APP_Event : public CppUnit::TestFixture
{
public:
    void setUp() override;
    void tearDown() override;

    static CppUnit::TestSuite* suite();
};

} // namespace Simbra

#endif
