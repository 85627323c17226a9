#ifndef TEST_FUZZ_FUZZ_SUPPORT_H
#define TEST_FUZZ_FUZZ_SUPPORT_H

// What every fuzz target shares: the entry point that libFuzzer (or the replay driver)
// calls, a scratch flash volume made once per process, a silent log, and the kit.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

// Once per process: a temporary volume as the file system's base (removed at exit),
// the log sink silenced (the lines are still formatted, so their arguments are read).
void setUpOnce();
// The kit started on the real display configuration, once per process.
void startKitOnce();
// The temporary directory that holds the volume ("<base>/target").
const std::string& baseDirectory();
// Writes the bytes as a file of the volume (a path such as "\\fuzz\\input.uidl").
void writeVolumeFile(const char* volumePath, const uint8_t* data, size_t size);
// Stops the process the way libFuzzer records a finding, with the reason on stderr.
[[noreturn]] void fail(const char* reason);

} // namespace Fuzz

#endif
