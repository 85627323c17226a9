/*
 * Gives every fuzz target one scratch volume per process. setUpOnce makes a fresh directory under
 * /dev/shm or /tmp, points the file system's target base at it, registers its removal at exit and
 * hands the log a sink that drops each line. writeVolumeFile maps a volume path onto
 * "<base>/target/..." and writes the bytes there. hostPath reads the shared base, so setUpOnce
 * must run first; fail aborts so the fuzzer records a finding.
 */
#include "FuzzSupport.h"

#include "FS.h"
#include "GUI.h"
#include "LogManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Fuzz {
namespace {

// Empty until setUpOnce has made the volume; that emptiness is what lets setUpOnce run only once.
std::string base;

void discardLine(unsigned int, const char*) {}

void removeVolume()
{
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

std::string hostPath(const char* volumePath)
{
    std::string path = base + "/target";
    // A relative path gets a separator, so "a\\b" becomes "<base>/target/a/b" rather than
    // "<base>/targeta/b".
    if (volumePath[0] != '\\' && volumePath[0] != '/') {
        path += '/';
    }
    for (const char* c = volumePath; *c != '\0'; ++c) {
        path += (*c == '\\') ? '/' : *c;
    }
    return path;
}

} // namespace

void setUpOnce()
{
    if (!base.empty()) {
        return;
    }
    // A memory file system where there is one: the targets write their input each run.
    const char* root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(root) + "/simbra_fuzz_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        fail("cannot create the scratch volume");
    }
    base = name.data();
    std::filesystem::create_directory(base + "/target");
    std::atexit(removeVolume);
    FS_File_setTargetBaseDirectory(base.c_str(), nullptr);
    Hmi::Analysis::Logging::LogManager::setSink(discardLine);
}

void startKitOnce()
{
    static bool started = false;
    if (!started) {
        // The display configuration traces to stdout once.
        std::fflush(stdout);
        GUI_Init();
        started = true;
    }
}

const std::string& baseDirectory()
{
    return base;
}

void writeVolumeFile(const char* volumePath, const uint8_t* data, size_t size)
{
    const std::string path = hostPath(volumePath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        fail("cannot write the input into the volume");
    }
}

void fail(const char* reason)
{
    std::fprintf(stderr, "fuzz target check failed: %s\n", reason);
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
