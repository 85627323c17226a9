#ifndef TEST_UNIT_HMIAPP_LIST_FIXTURE_H
#define TEST_UNIT_HMIAPP_LIST_FIXTURE_H

#include "FailureRecorder.h"
#include "KitFixture.h"
#include "MsgPackWriter.h"
#include "ParameterFakes.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace ListFixture {

// Translation ids of the fixture's texts (the same in every language file).
enum Text : uint32_t
{
    TitleText = 1,
    EntryText = 2,     // "Entry 0" ... "Entry 9" are EntryText + n
    InfoText = 20,     // "Entry info"
    DisabledText = 21, // "Not now"
    MoreText = 22,     // "More languages"
    MoreInfoText = 23, // "All languages of the display"
    UnitText = 24,     // "SI 1" ... "US" are UnitText + n
    LongText = 30      // 120 bytes, a three-byte character at byte 99
};

// Parameters of the fixture: all canopen uint16 but the unit set (uint8) and the
// float one.
enum ParameterId : uint32_t
{
    ListParam = 1200,
    UnitSetParam = 1201,
    CountryParam = 1202,
    LanguageParam = 1203,
    ConditionParam = 50,
    FloatParam = 51
};

// An entry map of "entries": text EntryText + n, the given value.
UidlEntry entry(uint32_t n, int64_t value);
MsgPackWriter navigateAction(uint32_t screen);
// An activation whose enable or visible part is fixed.
MsgPackWriter fixedActivation(UIDL::UIDLKey_enum part, bool state);
// An activation whose visible part waits for the condition parameter (>= 1).
MsgPackWriter conditionActivation();
// An element of the type with "num_of_rows" and the parameter, without "entries".
UidlEntry listElement(const std::string& type, uint32_t parameterId, uint32_t rows);
MsgPackWriter entries(const std::vector<MsgPackWriter>& maps);

// The fixture's UIDL and language files on a volume, the locale pointed at them, the
// parameter service with an inline fake handler, failures recorded.
class ListTest : public KitTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the elements after the definitions and tables; `tables` false leaves out the
    // default strings, screen ids and default parameters.
    void load(const std::vector<MsgPackWriter>& elements, bool tables = true,
              const std::vector<MsgPackWriter>& extraTables = {});
    uint32_t position(size_t element) const { return file.offsets[firstElement + element]; }
    static void dispatch();

    // The ISO codes the locale reports as translation files.
    static std::list<std::string> translationIsos;

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    UidlFile file;
    size_t firstElement = 0;
};

} // namespace ListFixture

#endif
