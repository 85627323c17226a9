/*
 * Checks UnitSet's fixed table of four unit sets, where index, storage id and enum value are the
 * same number for each set, and the decimal point each set uses. Indices and storage ids past the
 * table map to UndefinedUnitSet. UndefinedUnitSet and BaseUnitSet both use '.', and BaseUnitSet
 * stores as id 0.
 */
#include "LO_UnitSet.h"

#include <gtest/gtest.h>

using namespace Hmi::Core::Localization;

namespace {

TEST(UnitSetTable, StorageIdsAndDecimalPoints)
{
    ASSERT_EQ(4u, UnitSet::getNumberOfSupportedUnitSets());
    const char points[] = {',', ',', ',', '.'};
    for (unsigned int i = 0; i < 4; ++i) {
        const UnitSetIdent_enum set = UnitSet::getUnitSetToIndex(i);
        EXPECT_EQ(static_cast<UnitSetIdent_enum>(i), set);
        EXPECT_EQ(i, UnitSet::getStorageIdToUnitSet(set));
        EXPECT_EQ(set, UnitSet::getUnitSetToStorageId(static_cast<uint16_t>(i)));
        EXPECT_EQ(points[i], UnitSet::getDecimalPointToUnitSet(set));
    }
    EXPECT_EQ(UndefinedUnitSet, UnitSet::getUnitSetToIndex(4));
    EXPECT_EQ(UndefinedUnitSet, UnitSet::getUnitSetToStorageId(4));
    EXPECT_EQ('.', UnitSet::getDecimalPointToUnitSet(UndefinedUnitSet));
    EXPECT_EQ('.', UnitSet::getDecimalPointToUnitSet(BaseUnitSet));
    EXPECT_EQ(0u, UnitSet::getStorageIdToUnitSet(BaseUnitSet));
}

} // namespace
