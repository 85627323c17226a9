// The package archive over the input, unpacked as at start-up into a folder of the
// volume. Whatever the archive holds, nothing may appear outside that folder: after
// each run every path of the scratch directory is checked, and the folder emptied.

#include "FuzzSupport.h"
#include "SimbraUnzip.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The seed script encrypts its archives with this password.
const char* const PASSWORD = "fuzz-Pw1";

void checkNothingOutside(const fs::path& base, const fs::path& target, const fs::path& input)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(base, fs::directory_options::none, error), end; it != end;
         it.increment(error)) {
        if (error) {
            break;
        }
        const fs::path& path = it->path();
        if (path == target) {
            it.disable_recursion_pending();
        } else if (path != input && path != base / "target") {
            std::fprintf(stderr, "found outside the target folder: %s\n", path.c_str());
            Fuzz::fail("the archive wrote outside the target folder");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    const fs::path base = Fuzz::baseDirectory();
    const fs::path target = base / "target" / "pkg";
    const fs::path input = base / "input.zip";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    fs::remove_all(target, ignored);
    fs::create_directories(target);
    Simbra::unzipFile(input.c_str(), (target.string() + "/").c_str(), PASSWORD);
    checkNothingOutside(base, target, input);
    fs::remove_all(target, ignored);
    return 0;
}
