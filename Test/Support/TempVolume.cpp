/*
 * Creates a unique temporary directory for each instance, points the file system's target base at
 * it and deletes it all on destruction. The helpers turn volume paths into host paths under
 * "target", so files can be set up and checked without the file-system code.
 */
#include "TempVolume.h"

#include "FS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TempVolume::TempVolume()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "simbra_volume_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp fills in the XXXXXX in place, so it needs a writable, NUL-terminated buffer. On
    // failure, base stays empty and the file system's base is left untouched.
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary volume";
        return;
    }
    base = name.data();
    std::filesystem::create_directory(base + "/target");
    FS_File_setTargetBaseDirectory(base.c_str(), nullptr);
}

TempVolume::~TempVolume()
{
    std::error_code ignored;
    // An empty base means creation failed, so there is nothing to remove. Removal errors are
    // swallowed, so the destructor cannot throw.
    if (!base.empty()) {
        std::filesystem::remove_all(base, ignored);
    }
}

std::string TempVolume::hostPath(const std::string& volumePath) const
{
    std::string path = base + "/target";
    // "\\data\\a.txt" becomes base/target/data/a.txt. "a.txt" has no leading separator, so a '/'
    // is inserted.
    if (volumePath.empty() || (volumePath[0] != '\\' && volumePath[0] != '/')) {
        path += '/';
    }
    for (char c : volumePath) {
        path += (c == '\\') ? '/' : c;
    }
    return path;
}

void TempVolume::writeFile(const std::string& volumePath, const std::string& bytes) const
{
    std::ofstream out(hostPath(volumePath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns only from this helper, so the calling test goes on unless it checks
    // for fatal failures.
    ASSERT_TRUE(out.good()) << volumePath;
}

std::string TempVolume::readFile(const std::string& volumePath) const
{
    std::ifstream in(hostPath(volumePath), std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempVolume::hostExists(const std::string& volumePath) const
{
    return std::filesystem::exists(hostPath(volumePath));
}

void TempVolume::makeDirectory(const std::string& volumePath) const
{
    std::filesystem::create_directories(hostPath(volumePath));
}
