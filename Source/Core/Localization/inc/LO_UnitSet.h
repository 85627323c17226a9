#ifndef LO_UNIT_SET_H
#define LO_UNIT_SET_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
// The last two are no choosable sets: the first means "none", the second names the
// units in which conversions meet.
enum UnitSetIdent_enum : int
{
    UnitSI1 = 0,
    UnitSI2 = 1,
    UnitSI3 = 2,
    UnitUS = 3,
    UndefinedUnitSet = 4,
    BaseUnitSet = 5
};

// The unit sets the user can choose, with the number under which the pump stores the
// choice and the decimal point of their notation.
class UnitSet
{
public:
    static unsigned int getNumberOfSupportedUnitSets();
    static UnitSetIdent_enum getUnitSetToIndex(unsigned int index);
    static uint16_t getStorageIdToUnitSet(UnitSetIdent_enum unitSet);
    static UnitSetIdent_enum getUnitSetToStorageId(uint16_t storageId);
    static char getDecimalPointToUnitSet(UnitSetIdent_enum unitSet);
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif
