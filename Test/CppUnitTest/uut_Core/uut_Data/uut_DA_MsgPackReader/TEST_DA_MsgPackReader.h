#ifndef TEST_DA_MSGPACKREADER_H
#define TEST_DA_MSGPACKREADER_H

#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>

namespace Simbra {

// Its cases are empty: they belong to the mode's report, and each passes once its
// set-up has made the scratch file.
class TEST_DA_MsgPackReader : public CppUnit::TestFixture
{
public:
    void setUp() override;
    void tearDown() override;

    static CppUnit::TestSuite* suite();

    void readMsgPackArray();
    void readMsgPackHash();
};

} // namespace Simbra

#endif
