#ifndef TEST_FS_FILEREADBUFFER_H
#define TEST_FS_FILEREADBUFFER_H

#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>

namespace Simbra {

// No cases yet: its suite is empty, so its set-up and tear-down never run.
class TEST_FS_FileReadBuffer : public CppUnit::TestFixture
{
public:
    void setUp() override;
    void tearDown() override;

    static CppUnit::TestSuite* suite();
};

} // namespace Simbra

#endif
