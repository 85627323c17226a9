#ifndef UPDATE_FIXTURE_H
#define UPDATE_FIXTURE_H

#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PackageFileWriter.h"
#include "TempVolume.h"
#include "UH_UpdateHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A volume, a failure recorder, a log capture and the update handler's three seams
// replaced: files are served from `served` by id, waits are recorded, the free
// space comes from `freeSpace` (a fixed value unless a test installs a function).
class UpdateFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void writeList(const std::vector<PackageFileWriter::ListEntry>& entries);
    void serve(uint32_t id, const std::string& bytes);
    std::vector<std::pair<FailureIdConstants, Level_enum>> reportList() const;
    uint32_t modifyTime(const std::string& volumePath) const;
    void setModifyTime(const std::string& volumePath, uint32_t value) const;

    static UpdateFixture* current;
    static bool fakeFetch(const char* filepath, uint32_t fileId, uint32_t maxSize);
    static void fakeDelay(int milliseconds);
    static uint32_t fakeFreeSpace();

    TempVolume volume;
    FailureRecorder failures;
    LogCapture log;
    std::map<uint32_t, std::string> served;
    std::vector<uint32_t> fetched;
    std::vector<int> waits;
    int failingFetches = 0;
    uint32_t freeSpace = 100000000;
    uint32_t (*freeSpaceFunction)() = nullptr;
};

#endif
