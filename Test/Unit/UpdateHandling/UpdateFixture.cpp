/*
 * Implements UpdateFixture's setup and helpers. SetUp stores the fixture in the static `current`
 * and installs three static fakes as UpdateHandler's file fetch, delay and free-space hooks; they
 * are plain functions, so they reach the running test's state through `current`. TearDown removes
 * the hooks before clearing `current`, so no fake runs without a fixture. The helpers write the
 * package list, register bytes to serve by file id, flatten the recorded failure reports, and read
 * or set file timestamps.
 */
#include "UpdateFixture.h"

#include "FS_File.h"

using Hmi::Core::Filesystem::File;
using Hmi::Service::UpdateHandling::UpdateHandler;

UpdateFixture* UpdateFixture::current = nullptr;

void UpdateFixture::SetUp()
{
    current = this;
    volume.makeDirectory("\\package");
    volume.makeDirectory("\\resources");
    volume.makeDirectory("\\settings");
    UpdateHandler::setFileFetch(fakeFetch);
    UpdateHandler::setDelay(fakeDelay);
    UpdateHandler::setFreeSpaceQuery(fakeFreeSpace);
}

void UpdateFixture::TearDown()
{
    UpdateHandler::setFileFetch(nullptr);
    UpdateHandler::setDelay(nullptr);
    UpdateHandler::setFreeSpaceQuery(nullptr);
    current = nullptr;
}

void UpdateFixture::writeList(const std::vector<PackageFileWriter::ListEntry>& entries)
{
    volume.writeFile("\\UiPackageList.uipl", PackageFileWriter::text(PackageFileWriter::packageList(entries)));
}

void UpdateFixture::serve(uint32_t id, const std::string& bytes)
{
    // Serving the same id again replaces its bytes.
    served[id] = bytes;
}

std::vector<std::pair<FailureIdConstants, Level_enum>> UpdateFixture::reportList() const
{
    std::vector<std::pair<FailureIdConstants, Level_enum>> out;
    for (const auto& report : failures.reports()) {
        out.emplace_back(report.id, report.level);
    }
    return out;
}

uint32_t UpdateFixture::modifyTime(const std::string& volumePath) const
{
    uint32_t value = 0;
    // If the read fails, the test is marked failed and 0 is returned.
    EXPECT_TRUE(File::getModifyTimestamp(volumePath.c_str(), value)) << volumePath;
    return value;
}

void UpdateFixture::setModifyTime(const std::string& volumePath, uint32_t value) const
{
    // ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(File::setModifyTimestamp(volumePath.c_str(), value)) << volumePath;
}

// As the pump's file provider: a file larger than the caller takes is not copied.
bool UpdateFixture::fakeFetch(const char* filepath, uint32_t fileId, uint32_t maxSize)
{
    // Every call is recorded, failed ones included, before any check.
    current->fetched.push_back(fileId);
    // failingFetches counts down: with 2, the first two calls fail whatever is served.
    if (current->failingFetches > 0) {
        --current->failingFetches;
        return false;
    }
    const auto found = current->served.find(fileId);
    // An unknown id or bytes over maxSize write nothing; a size exactly equal to maxSize is
    // served.
    if (found == current->served.end() || found->second.size() > maxSize) {
        return false;
    }
    current->volume.writeFile(filepath, found->second);
    return true;
}

void UpdateFixture::fakeDelay(int milliseconds)
{
    current->waits.push_back(milliseconds);
}

uint32_t UpdateFixture::fakeFreeSpace()
{
    // An installed function overrides the fixed freeSpace value.
    return current->freeSpaceFunction ? current->freeSpaceFunction() : current->freeSpace;
}
