/*
 * Gives the benchmark programs three things. The first is the demo package files, read whole from
 * the host. The second is a scratch volume in a fresh temporary folder, which the file system uses
 * as its target base while the object lives. The third is a log sink that drops every line. Volume
 * paths map under base/target with backslashes turned into slashes, and a failure to make the
 * folder or write a file ends the process.
 */
#include "BenchSupport.h"

#include "FS.h"
#include "LogManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Bench {

std::string demoDir()
{
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    // The environment variable, when set, wins over the folder fixed at build time.
    return dir != nullptr ? dir : SIMBRA_BENCH_DEMO_DIR;
}

std::string readHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, which callers treat as missing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string demoFile(const std::string& name)
{
    return readHostFile(demoDir() + "/full/simbra_update_source/Files/" + name);
}

ScratchVolume::ScratchVolume()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "simbra_bench_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp fills in the XXXXXX in place, so it needs this writable, null-terminated copy of the
    // pattern.
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("simbra bench: temporary volume");
        std::exit(1);
    }
    base = name.data();
    std::filesystem::create_directory(base + "/target");
    FS_File_setTargetBaseDirectory(base.c_str(), nullptr);
}

ScratchVolume::~ScratchVolume()
{
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

std::string ScratchVolume::hostPath(const std::string& volumePath) const
{
    std::string path = base + "/target/";
    for (char c : volumePath) {
        path += (c == '\\') ? '/' : c;
    }
    return path;
}

void ScratchVolume::writeFile(const std::string& volumePath, const std::string& bytes) const
{
    const std::string path = hostPath(volumePath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        std::fprintf(stderr, "simbra bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void silenceLog()
{
    Hmi::Analysis::Logging::LogManager::setSink([](unsigned int, const char*) {});
}

} // namespace Bench
