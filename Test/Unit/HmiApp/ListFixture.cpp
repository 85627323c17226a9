/*
 * Builds the shared fixture for list-element model tests, along with helpers that assemble UIDL
 * entry maps, actions and activations as MessagePack. SetUp writes three identical translation
 * files to a temporary volume, points the translator and locale at them and registers a fake
 * CAN-open parameter handler. After SetUp, a test calls load to assemble a UIDL file from
 * parameter definitions, optional default tables, extra tables and its own elements, then uses
 * position to turn an element index into that element's offset in the file. TearDown resets the
 * parameter service, drains pending events and clears the locale hooks, translator and fonts
 * before the base teardown runs.
 */
#include "ListFixture.h"

#include "APP_Application.h"
#include "FontManager.h"
#include "LO_Locale.h"
#include "LO_Translator.h"
#include "PS_Parameter.h"
#include "PS_ParameterService.h"
#include "TranslationFileWriter.h"

#include <algorithm>

namespace ListFixture {

using Hmi::Core::Localization::Locale;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

// The locale hooks installed in SetUp capture nothing and read this static. A test can therefore
// change the reported languages after SetUp just by assigning it.
std::list<std::string> ListTest::translationIsos;

UidlEntry entry(uint32_t n, int64_t value)
{
    UidlEntry e;
    e.u(KeyTName, EntryText + n);
    // Negative values are written as signed integers and the rest as unsigned, so -3 goes through
    // i and 5 through u.
    if (value < 0) {
        e.i(KeyValue, value);
    } else {
        e.u(KeyValue, static_cast<uint64_t>(value));
    }
    return e;
}

MsgPackWriter navigateAction(uint32_t screen)
{
    // A two-element array: the action name, then the target screen id.
    return MsgPackWriter().array(2).str("navigate").uint(screen);
}

MsgPackWriter fixedActivation(UIDLKey_enum part, bool state)
{
    MsgPackWriter w;
    // Writes {part: {condition: [...]}} with a one-element condition array, whose element the next
    // line supplies.
    w.map(1).uint(fileKey(part)).map(1).uint(fileKey(KeyCondition)).array(1);
    w.array(2).str("fixed").boolean(state);
    return w;
}

MsgPackWriter conditionActivation()
{
    MsgPackWriter w;
    w.map(1).uint(fileKey(KeyVisible)).map(1).uint(fileKey(KeyCondition)).array(1);
    // The visible condition compares ConditionParam with 1 using ">=".
    w.array(4).str("parameter").uint(ConditionParam).sint(1).str(">=");
    return w;
}

UidlEntry listElement(const std::string& type, uint32_t parameterId, uint32_t rows)
{
    UidlEntry e;
    // The parameter reference is a nested map that holds only the id.
    e.s(KeyType, type).value(KeyParamRef, UidlEntry().u(KeyId, parameterId).build()).u(KeyNumOfRows, rows);
    return e;
}

MsgPackWriter entries(const std::vector<MsgPackWriter>& maps)
{
    MsgPackWriter w;
    // The array length comes from the number of maps, and each map is then appended unchanged.
    w.array(static_cast<uint32_t>(maps.size()));
    for (const MsgPackWriter& m : maps) {
        w.append(m);
    }
    return w;
}

void ListTest::SetUp()
{
    KitTest::SetUp();
    // The translation files go in this directory, and setSearchPath below points the translator at
    // it.
    volume.makeDirectory("\\resources");
    TranslationFileLayout layout;
    layout.tableEntries = 40;
    layout.fonts = MsgPackWriter().array(0);
    layout.texts = {{TitleText, "Title"},
                    {InfoText, "Entry info"},
                    {DisabledText, "Not now"},
                    {MoreText, "More languages"},
                    {MoreInfoText, "All languages of the display"},
                    {UnitText + 0, "SI 1"},
                    {UnitText + 1, "SI 2"},
                    {UnitText + 2, "SI 3"},
                    {UnitText + 3, "US"},
                    // 99 ASCII bytes, a three-byte character, then more.
                    {LongText, std::string(99, 'a') + "\xE2\x82\xAC" + std::string(18, 'b')}};
    // Entry texts take ids EntryText through EntryText + 9, that is 2 to 11, which stays below
    // InfoText at 20.
    for (uint32_t n = 0; n < 10; ++n) {
        layout.texts[EntryText + n] = "Entry " + std::to_string(n);
    }
    // Every language gets the same file, so whichever language is selected resolves every text id.
    for (const char* iso : {"de", "en", "fr"}) {
        volume.writeFile(std::string("\\resources\\") + iso + ".tr", buildTranslationFile(layout).bytes);
    }
    Translator::getInstance().setSearchPath("\\resources");
    translationIsos = {"de", "en", "fr"};
    Locale& locale = Locale::getInstance();
    locale.setGetAllAvailableTranslationISOsHook([]() { return translationIsos; });
    // A listed ISO code maps to "<iso>.tr" and any other code to an empty name. The case with "xx"
    // in the test file relies on this to have unknown codes skipped.
    locale.setGetTrFilenameToIsoHook([](const char* iso) {
        const bool known = std::find(translationIsos.begin(), translationIsos.end(), iso) != translationIsos.end();
        return known ? std::string(iso) + ".tr" : std::string();
    });
    locale.setCountry(Hmi::Core::Localization::Germany);
    // If German cannot be set, the assertion stops the test in SetUp before any test body runs.
    ASSERT_TRUE(locale.setLanguage(Hmi::Core::Localization::German));
    locale.setUnitSet(Hmi::Core::Localization::UnitSI1);

    // Starts from a fresh parameter service, so only this fixture's handler serves CAN-open
    // parameters.
    resetParameterService();
    ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
    failures.clear();
}

void ListTest::TearDown()
{
    resetParameterService();
    // Runs events the test left queued while the locale hooks and translator still exist.
    dispatch();
    Locale& locale = Locale::getInstance();
    locale.setGetAllAvailableTranslationISOsHook(nullptr);
    locale.setGetTrFilenameToIsoHook(nullptr);
    Translator::getInstance().close();
    Hmi::Core::Font::FontManager::getInstance().unloadAllFonts();
    KitTest::TearDown();
}

void ListTest::load(const std::vector<MsgPackWriter>& elements, bool tables,
                    const std::vector<MsgPackWriter>& extraTables)
{
    std::vector<MsgPackWriter> data = {
        screen(1, "editor_full").build(),
        parameterDefinition(ListParam, "canopen", "uint16").u(KeyParameterExtId, 11200).build(),
        parameterDefinition(UnitSetParam, "canopen", "uint8").u(KeyParameterExtId, 11201).build(),
        parameterDefinition(CountryParam, "canopen", "uint16").u(KeyParameterExtId, 11202).build(),
        parameterDefinition(LanguageParam, "canopen", "uint16").u(KeyParameterExtId, 11203).build(),
        parameterDefinition(ConditionParam, "canopen", "uint16").u(KeyParameterExtId, 11050).build(),
        parameterDefinition(FloatParam, "canopen", "float").u(KeyParameterExtId, 11051).build(),
    };
    if (tables) {
        data.push_back(
            table("default_strings").u(KeyTMoreLanguages, MoreText).u(KeyTMoreLanguagesInfoBox, MoreInfoText).build());
        // Screen 95 is the target the "more languages" entry is expected to navigate to.
        data.push_back(table("screen_ids").u(KeyIdLanguageSelectionScreen, 95).build());
        data.push_back(table("default_parameter")
                           .u(KeyLanguageStorageId, LanguageParam)
                           .u(KeyUnitSetStorageId, UnitSetParam)
                           .u(KeyCountryStorageId, CountryParam)
                           .build());
    }
    data.insert(data.end(), extraTables.begin(), extraTables.end());
    // Counts the maps that come before the elements, so position(i) finds element i whether or not
    // the tables were added.
    firstElement = data.size();
    data.insert(data.end(), elements.begin(), elements.end());
    file = uidlFile(data);
    // A UIDL file that fails to load aborts the test.
    ASSERT_TRUE(loadUidl(volume, file));
}

void ListTest::dispatch()
{
    Hmi::Core::Application::Application::getInstance().processEvents();
}

} // namespace ListFixture
