/*
 * Runs two MsgPack reader cases in a hand-built suite under the names given to
 * buildHandBuiltSuite. setUp gives each case a fresh scratch file, which tearDown removes again.
 * Both case bodies are empty.
 */
#include "TEST_DA_MsgPackReader.h"

#include "HandBuiltSuite.h"
#include "ScratchFile.h"

namespace Simbra {

void TEST_DA_MsgPackReader::setUp()
{
    createScratchFile();
}

void TEST_DA_MsgPackReader::tearDown()
{
    removeScratchFile();
}

CppUnit::TestSuite* TEST_DA_MsgPackReader::suite()
{
    return buildHandBuiltSuite<TEST_DA_MsgPackReader>(
        "TEST_DA_MsgPackReader",
        {
            {"readMsgPackArray", &TEST_DA_MsgPackReader::readMsgPackArray},
            {"readMsgPackHash", &TEST_DA_MsgPackReader::readMsgPackHash},
        });
}

void TEST_DA_MsgPackReader::readMsgPackArray() {}

void TEST_DA_MsgPackReader::readMsgPackHash() {}

} // namespace Simbra
