#include "LO_UnitSet.h"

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
    return index < NUMBER_OF_UNIT_SETS ? unitSets[index].ident : UndefinedUnitSet;
}

uint16_t UnitSet::getStorageIdToUnitSet(UnitSetIdent_enum unitSet)
{
    const unsigned int index = static_cast<unsigned int>(unitSet);
    return index < NUMBER_OF_UNIT_SETS ? unitSets[index].storageId : 0;
}

UnitSetIdent_enum UnitSet::getUnitSetToStorageId(uint16_t storageId)
{
    for (const UnitSetEntry& entry : unitSets) {
        if (entry.storageId == storageId) {
            return entry.ident;
        }
    }
    return UndefinedUnitSet;
}

char UnitSet::getDecimalPointToUnitSet(UnitSetIdent_enum unitSet)
{
    const unsigned int index = static_cast<unsigned int>(unitSet);
    return index < NUMBER_OF_UNIT_SETS ? unitSets[index].decimalPoint : DEFAULT_DECIMAL_POINT;
}

} // namespace Localization
} // namespace Core
} // namespace Hmi
