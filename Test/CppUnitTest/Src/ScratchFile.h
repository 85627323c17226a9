#ifndef SCRATCH_FILE_H
#define SCRATCH_FILE_H

namespace Simbra {

// The fixtures' scratch file "fixture.dat" in the working directory, made and removed
// through the host's streams, never through the emulated volume. Neither step reports.
void createScratchFile();
void removeScratchFile();

} // namespace Simbra

#endif
