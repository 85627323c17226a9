/*
 * Declares the Utf8 test fixture. suite() builds the suite from the listed case methods, and setUp
 * and tearDown are empty, so the cases share no fixture state.
 */
#ifndef TEST_TE_UTF8_H
#define TEST_TE_UTF8_H

#include <cppunit/TestFixture.h>
#include <cppunit/TestSuite.h>

namespace Simbra {

class TEST_TE_Utf8 : public CppUnit::TestFixture
{
public:
    void setUp() override;
    void tearDown() override;

    static CppUnit::TestSuite* suite();

    void utf8AsciiStringLen();
    void utf82ByteCharStringLen();
    void utf83ByteCharStringLen();
    void utf84ByteCharStringLen();
    void utf8MultiCharAsciiStringLen();
    void utf8MultiCharXC0StringLen();
    void utf8MultiCharXE0StringLen();
    void utf8MultiCharXF0StringLen();
    void utf8NonUtf8FFStringLen();
    void utf8NonUtf8FCStringLen();
    void utf8NonUtf8F8StringLen();
    void readUtf8AsciiStringLen();
    void readUtf82ByteCharStringLen();
};

} // namespace Simbra

#endif
