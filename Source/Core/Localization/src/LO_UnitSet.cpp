/*
 * Lists the four supported unit sets, each with the id it is stored under and its decimal
 * separator, and answers index, storage-id and decimal-point lookups through IdentTable over that
 * one table, passing UndefinedUnitSet, 0 or '.' as the last argument.
 */
#include "LO_UnitSet.h"

#include "LO_IdentTable.h"

namespace Hmi {
namespace Core {
namespace Localization {

namespace {

struct UnitSetEntry
{
    UnitSetIdent_enum ident;
    uint16_t storageId;
    char decimalPoint;
};

// Entry order is the order getUnitSetToIndex reports; only the US set uses a point.
constexpr UnitSetEntry unitSets[] = {
    {UnitSI1, 0, ','},
    {UnitSI2, 1, ','},
    {UnitSI3, 2, ','},
    {UnitUS, 3, '.'},
};
constexpr unsigned int NUMBER_OF_UNIT_SETS = sizeof(unitSets) / sizeof(unitSets[0]);
constexpr char DEFAULT_DECIMAL_POINT = '.';

} // namespace

unsigned int UnitSet::getNumberOfSupportedUnitSets()
{
    return NUMBER_OF_UNIT_SETS;
}

UnitSetIdent_enum UnitSet::getUnitSetToIndex(unsigned int index)
{
    return IdentTable::identAt(unitSets, index, UndefinedUnitSet);
}

uint16_t UnitSet::getStorageIdToUnitSet(UnitSetIdent_enum unitSet)
{
    return IdentTable::fieldOf(unitSets, unitSet, &UnitSetEntry::storageId, 0);
}

UnitSetIdent_enum UnitSet::getUnitSetToStorageId(uint16_t storageId)
{
    return IdentTable::identOfStorageId(unitSets, storageId, UndefinedUnitSet);
}

char UnitSet::getDecimalPointToUnitSet(UnitSetIdent_enum unitSet)
{
    return IdentTable::fieldOf(unitSets, unitSet, &UnitSetEntry::decimalPoint, DEFAULT_DECIMAL_POINT);
}

} // namespace Localization
} // namespace Core
} // namespace Hmi
