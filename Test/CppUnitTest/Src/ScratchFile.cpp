/*
 * Creates an empty scratch file in the working directory, truncating any existing one, and deletes
 * it again.
 */
#include "ScratchFile.h"

#include <cstdio>
#include <fstream>

namespace Simbra {

namespace {
const char* const SCRATCH_FILE_NAME = "fixture.dat";
}

void createScratchFile()
{
    std::ofstream stream(SCRATCH_FILE_NAME, std::ios::out | std::ios::trunc);
    stream.close();
}

void removeScratchFile()
{
    std::remove(SCRATCH_FILE_NAME);
}

} // namespace Simbra
