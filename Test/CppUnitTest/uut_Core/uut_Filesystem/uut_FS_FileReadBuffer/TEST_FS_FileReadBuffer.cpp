/*
 * Builds an empty hand-built suite; its set-up would create the scratch file and its tear-down
 * remove it.
 */
#include "TEST_FS_FileReadBuffer.h"

#include "HandBuiltSuite.h"
#include "ScratchFile.h"

namespace Simbra {

void TEST_FS_FileReadBuffer::setUp()
{
    createScratchFile();
}

void TEST_FS_FileReadBuffer::tearDown()
{
    removeScratchFile();
}

CppUnit::TestSuite* TEST_FS_FileReadBuffer::suite()
{
    return buildHandBuiltSuite<TEST_FS_FileReadBuffer>("TEST_FS_FileReadBuffer", {});
}

} // namespace Simbra
