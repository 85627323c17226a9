/*
 * Checks the failure id table and the static report path. The table must have 76 entries, begin
 * with HMI_FAILURE_NONE, end with the font loading id and hold unique ids whose names start with
 * "HMI_". The ids must also rise strictly in table order, with one id allowed out of place.
 * Reports and removals are checked against a FailureRecorder.
 */
#include "FH_FailureHandler.h"
#include "FailureId.h"
#include "FailureRecorder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Hmi::Service::FailureHandling::FailureHandler;

TEST(FailureId, MapHoldsEveryIdOnceWithItsOwnName)
{
    ASSERT_EQ(FAILURE_MAP_SIZE, 76u);
    EXPECT_EQ(FAILURE_MAP[0].id, HMI_FAILURE_NONE);
    EXPECT_STREQ(FAILURE_MAP[0].name, "HMI_FAILURE_NONE");
    EXPECT_EQ(FAILURE_MAP[FAILURE_MAP_SIZE - 1].id, HMI_FONT_FILE_LOADING_ERROR);
    std::set<unsigned> ids;
    for (size_t i = 0; i < FAILURE_MAP_SIZE; ++i) {
        EXPECT_TRUE(ids.insert(FAILURE_MAP[i].id).second) << FAILURE_MAP[i].name;
        // rfind with position 0 returns 0 only when the name begins with the prefix.
        EXPECT_EQ(std::string(FAILURE_MAP[i].name).rfind("HMI_", 0), 0u);
    }
    EXPECT_EQ(static_cast<unsigned>(HMI_MODEL_INVALID_INFO_BOX_MODEL), 43681u);
    // The value 2721 is itself absent from the table, so the info-box id can be ranked there
    // without a tie.
    EXPECT_EQ(ids.count(2721), 0u);
}

TEST(FailureHandler, ReportsAndRemovalsReachTheInstalledSink)
{
    FailureRecorder recorder;
    // Both static calls are expected to reach the recorder in call order, and only the second one
    // is marked as removed.
    FailureHandler::reportFailure(HMI_MODEL_INVALID, LevelError);
    FailureHandler::removeFailure(HMI_MODEL_INVALID);
    const auto reports = recorder.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, HMI_MODEL_INVALID);
    EXPECT_EQ(reports[0].level, LevelError);
    EXPECT_FALSE(reports[0].removed);
    EXPECT_TRUE(reports[1].removed);
}

TEST(FailureId, MapKeepsTheIdsInTheirListedOrder)
{
    // The info-box id stands where 2721 would be.
    const auto listed = [](FailureIdConstants id) {
        // For example, the info-box id 43681 is compared as 2721, while every other id compares as
        // its own value.
        return id == HMI_MODEL_INVALID_INFO_BOX_MODEL ? 2721u : static_cast<unsigned>(id);
    };
    for (size_t i = 1; i < FAILURE_MAP_SIZE; ++i) {
        EXPECT_LT(listed(FAILURE_MAP[i - 1].id), listed(FAILURE_MAP[i].id)) << FAILURE_MAP[i].name;
    }
}
