#ifndef BENCH_SUPPORT_H
#define BENCH_SUPPORT_H

// What every benchmark executable shares: the demo packages the build made, a scratch
// emulated volume, and a quiet log.

#include <string>

namespace Bench {

// The build's demo folder (SIMBRA_DEMO_DIR, else the one this build made).
std::string demoDir();
// A file of the full demo's package source ("Files/<name>"); empty when missing.
std::string demoFile(const std::string& name);
std::string readHostFile(const std::string& path);

// A fresh emulated volume in a temporary host folder, removed at the end; the file
// system's base directory points at it while it lives.
class ScratchVolume
{
public:
    ScratchVolume();
    ~ScratchVolume();
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;

    // Writes bytes at a volume path ("\\resources\\x"), creating its folder.
    void writeFile(const std::string& volumePath, const std::string& bytes) const;

private:
    std::string hostPath(const std::string& volumePath) const;

    std::string base;
};

// Log lines of the code under measurement would cost more than the code itself.
void silenceLog();

} // namespace Bench

#endif
