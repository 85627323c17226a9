/*
 * Serves files by numeric id from the package source directory. Id 0 names the package list itself
 * unless the list holds an entry with id 0. Any other id is looked up first in the package list,
 * whose entries name files in Packages, then in the package descriptions found in Packages, whose
 * entries name files in Files. The chosen file is copied to the caller's target only when its
 * 64-bit size is known and within the caller's limit.
 */
#include "CfpDynamicClient.h"

#include "FS.h"
#include "FS_Dir.h"
#include "FS_File.h"
#include "FS_FilePath.h"
#include "LogManager.h"
#include "SimbraArguments.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

using Hmi::Core::Filesystem::Dir;
using Hmi::Core::Filesystem::File;
using Hmi::Core::Filesystem::FilePath;
using Hmi::Service::UpdateHandling::UpdatePackageFile;
using Hmi::Service::UpdateHandling::UpdatePackageListFile;

namespace CFP {

namespace {
const char* const packageListName = "UiPackageList.uipl";
const char* const packagesDirectoryName = "Packages";
const char* const filesDirectoryName = "Files";

// The size in 64 bits: the file system's own size query has 32 and gives 0 for a file
// beyond them, which would pass any limit. False when the file cannot be opened.
bool sourceSize(const char* source, uint64_t& size)
{
    // False with `size` untouched when the open fails; when the open succeeds but fstat fails,
    // size is set to 0 and the result is false.
    FS_FILE* file = nullptr;
    if (FS_FOpenEx(source, "rb", &file) != 0) {
        return false;
    }
    struct stat status;
    // fstat on the open stream's descriptor measures the same file that was opened, without a
    // second lookup by path.
    const bool known = fstat(fileno(file), &status) == 0;
    FS_FClose(file);
    size = known ? static_cast<uint64_t>(status.st_size) : 0;
    return known;
}
} // namespace

DynamicClient& DynamicClient::inst()
{
    static DynamicClient instance;
    return instance;
}

// The update path is built from the string member's characters, so both describe the package
// source directory given on the command line.
DynamicClient::DynamicClient()
    : packageUpdatePathAsString(Simbra::SimbraArguments::getInstance()->getPackageSourceDirectory()),
      packageUpdatePath(packageUpdatePathAsString.c_str())
{}

// A copy gets an empty update path, and assignment leaves the object as it is; only the single
// instance from inst() is built from the arguments.
DynamicClient::DynamicClient(const DynamicClient& /*other*/) : packageUpdatePathAsString(), packageUpdatePath("") {}

DynamicClient& DynamicClient::operator=(const DynamicClient& /*other*/)
{
    return *this;
}

// Every case that copies nothing returns true: a null target, no source, an unopenable file or one
// larger than maxSize. Otherwise the result is the negation of File::copy's result. Example: a
// 5000-byte file with maxSize 4096 is logged and returns true.
bool DynamicClient::cfpGetFile(const char* target, uint32_t id, uint32_t maxSize)
{
    if (target == nullptr) {
        return true;
    }
    std::string source;
    if (id == 0) {
        source = join(packageUpdatePath, packageListName);
    }
    // Looked up for id 0 as well: the list's own entries may use it. A found entry
    // whose name was refused leaves the source empty: nothing is served.
    bool found = id == 0;
    if (findInPackageList(id, source)) {
        found = true;
    }
    // Descriptions are searched only when neither id 0 nor the package list settled the source, so
    // a list entry takes precedence over a description.
    if (!found) {
        findInDescriptions(id, source);
    }
    uint64_t size = 0;
    if (source.empty() || !sourceSize(source.c_str(), size)) {
        return true;
    }
    // maxSize is widened to 64 bits for the comparison, so a file past 4 GiB cannot slip under the
    // limit.
    if (size > maxSize) {
        HMI_LOG(LOG_LEVEL_ERROR, "File provider: file %lu holds %llu bytes, more than the %lu expected",
                static_cast<unsigned long>(id), static_cast<unsigned long long>(size),
                static_cast<unsigned long>(maxSize));
        return true;
    }
    return !File::copy(target, source.c_str());
}

bool DynamicClient::findInPackageList(uint32_t id, std::string& source) const
{
    UpdatePackageListFile list;
    list.setFilepath(join(packageUpdatePath, packageListName).c_str(), false);
    if (!list.isValid()) {
        return false;
    }
    const std::string packages = join(packageUpdatePath, packagesDirectoryName);
    // The first valid entry with the id wins; its file name is joined to Packages, not to Files.
    for (uint32_t i = 0; i < list.getNumOfEntires(); ++i) {
        const auto& entry = list.getEntryAt(i);
        if (entry.valid && entry.id == id) {
            source = join(packages.c_str(), entry.filename);
            return true;
        }
    }
    return false;
}

bool DynamicClient::findInDescriptions(uint32_t id, std::string& source) const
{
    const std::string packages = join(packageUpdatePath, packagesDirectoryName);
    const std::string files = join(packageUpdatePath, filesDirectoryName);
    if (packages.empty() || files.empty()) {
        return false;
    }
    // Byte order of the names: the first file that yields the id is then the same
    // on every host.
    std::vector<std::string> names;
    // Only plain files are collected; subdirectories of Packages are not descended into.
    Dir directory(packages.c_str());
    char* name = nullptr;
    bool isDirectory = false;
    while (directory.parseEntry(&name, &isDirectory)) {
        if (!isDirectory) {
            names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());

    // A file that does not parse as a package description is skipped, and the next name in sorted
    // order is tried.
    for (const std::string& file : names) {
        UpdatePackageFile description;
        description.setFilepath(join(packages.c_str(), file.c_str()).c_str(), false);
        if (!description.isValid()) {
            continue;
        }
        for (uint32_t i = 0; i < description.getNumOfEntires(); ++i) {
            const auto& entry = description.getEntryAt(i);
            if (entry.valid && entry.id == id) {
                source = join(files.c_str(), entry.filename);
                return true;
            }
        }
    }
    return false;
}

// Both a null and an empty result from FilePath::create count as refused; the empty string
// returned then makes cfpGetFile serve nothing.
std::string DynamicClient::join(const char* directory, const char* name) const
{
    const char* joined = FilePath::create(directory, name);
    if (joined == nullptr || joined[0] == '\0') {
        HMI_LOG(LOG_LEVEL_ERROR, "File provider: refused file name: %s", name ? name : "NULL");
        return "";
    }
    return joined;
}

} // namespace CFP
