/*
 * Tests LocalizationListModel's language, country and unit-set lists on the UIDL and translation
 * files of ListFixture. The fixture subclass seeds the fake handler with list value 0, unit set 0,
 * country 17 and language 7. It builds each model at an element's file offset and keeps the models
 * until teardown. chooseAndCommit drives a selection through a parameter-service transaction and
 * returns the writes the handler received at commit. The tests cover building entries from locale
 * tables, country info texts and selection, unit-set parsing errors, the writes and locale changes
 * a chosen country, language or unit set causes, and navigation for "more languages".
 */
#include "ListFixture.h"

#include "LO_Locale.h"
#include "LogCapture.h"
#include "ME_LocalizationListModel.h"
#include "PS_ParameterService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ListFixture;
using namespace UIDL;
using Hmi::App::Model::Element::LocalizationListModel;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Localization::Locale;
using Hmi::Service::ParameterService::ParameterService;
using Type = LocalizationListModel::LocalizationType_enum;
namespace Loc = Hmi::Core::Localization;

using Written = std::vector<std::pair<uint32_t, unsigned>>;

MsgPackWriter localizationItem(const std::string& type, uint32_t parameterId, uint32_t rows = 4)
{
    return listElement(type, parameterId, rows).build();
}

MsgPackWriter unitItem(const std::vector<MsgPackWriter>& maps)
{
    // Unit lists always use UnitSetParam and two rows.
    return listElement("unit_list", UnitSetParam, 2).value(KeyEntries, entries(maps)).build();
}

MsgPackWriter unitEntry(uint32_t n)
{
    // Unit entry n has text UnitText + n, value n and InfoText as its info text.
    return UidlEntry().u(KeyTName, UnitText + n).u(KeyValue, n).u(KeyTInfo, InfoText).build();
}

std::vector<MsgPackWriter> fourUnits()
{
    return {unitEntry(0), unitEntry(1), unitEntry(2), unitEntry(3)};
}

class LocalizationListModelTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        handler.setValue(ListParam, DataContainer(DataContainer::UInt16, 0));
        handler.setValue(UnitSetParam, DataContainer(DataContainer::UInt8, 0));
        // Country 17 and language 7 match the Germany and German entries that the tests expect to
        // be checked or listed first.
        handler.setValue(CountryParam, DataContainer(DataContainer::UInt16, 17));
        handler.setValue(LanguageParam, DataContainer(DataContainer::UInt16, 7));
    }
    void TearDown() override
    {
        // Destroys the models before the base teardown resets the parameter service and removes
        // the locale hooks.
        models.clear();
        ListTest::TearDown();
    }

    LocalizationListModel& build(size_t element, Type type)
    {
        // Turns the element index into its file offset. The dispatch then lets the model handle
        // events queued during construction before the test inspects it.
        models.emplace_back(new LocalizationListModel(position(element), nullptr, type));
        dispatch();
        return *models.back();
    }
    static std::vector<std::string> names(LocalizationListModel& list)
    {
        std::vector<std::string> result;
        // Collects showName of every item in index order.
        for (uint16_t i = 0; i < list.getNumberOfItems(); ++i) {
            result.push_back(list.getEntry(i).showName);
        }
        return result;
    }
    static uint16_t indexOf(LocalizationListModel& list, int32_t value)
    {
        for (uint16_t i = 0; i < list.getNumberOfItems(); ++i) {
            if (list.getEntry(i).numericValue == value) {
                return i;
            }
        }
        // A missing value fails the test, but 0 is returned so the caller can continue.
        ADD_FAILURE() << "no entry of value " << value;
        return 0;
    }
    // Ticks the entry of the value and saves it inside the editor's transaction; the
    // writes the commit sends, in order.
    Written chooseAndCommit(LocalizationListModel& list, int32_t value)
    {
        ParameterService& service = ParameterService::getInstance();
        // The selection and the save both happen inside one transaction, so the writes go out only
        // at commit.
        service.startTransaction(13);
        EXPECT_TRUE(list.checkItemAt(indexOf(list, value)));
        list.saveParameter(false);
        // Drops the calls recorded before the commit, so only the writes sent by the commit are
        // returned.
        handler.clearCalls();
        service.commitTransaction();
        // Lets queued follow-up work of the commit run before the calls are read.
        dispatch();
        Written written;
        for (const HandlerCall& call : handler.callsOf(HandlerCall::Write)) {
            written.emplace_back(call.id, call.value.asUInt());
        }
        return written;
    }

    std::vector<std::unique_ptr<LocalizationListModel>> models;
};

TEST_F(LocalizationListModelTest, BuildsItsEntriesFromTheLocaleTables)
{
    struct Case
    {
        const char* name;
        Loc::CountryIdent_enum country;
        std::list<std::string> isos;
        Type type;
        bool tables;
        std::vector<std::string> expected;
    } cases[] = {
        {"one language of the country: all languages",
         Loc::Germany,
         {"de", "en", "fr"},
         LocalizationListModel::LocalizationTypeLanguageForCountry,
         true,
         {"de - German", "en - English", "fr - French"}},
        {"two languages of the country and the way to all",
         Loc::Switzerland,
         {"de", "en", "fr"},
         LocalizationListModel::LocalizationTypeLanguageForCountry,
         true,
         {"de - German", "fr - French", "More languages"}},
        {"no way to all without its texts",
         Loc::Switzerland,
         {"de", "en", "fr"},
         LocalizationListModel::LocalizationTypeLanguageForCountry,
         false,
         {"de - German", "fr - French"}},
        {"files in their order, unknown codes skipped",
         Loc::Switzerland,
         {"fr", "xx", "de", "en"},
         LocalizationListModel::LocalizationTypeLanguageAll,
         true,
         {"fr - French", "de - German", "en - English"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads the UIDL. translationIsos and the country are set after load and
        // before build, so the model reads the case's values.
        load({localizationItem("language", LanguageParam)}, c.tables);
        translationIsos = c.isos;
        Locale::getInstance().setCountry(c.country);
        LocalizationListModel& list = build(0, c.type);
        ASSERT_FALSE(list.hasError());
        EXPECT_EQ(names(list), c.expected);
        // A "More languages" entry must carry moreLanguagesValue and the more-info text. Any other
        // last entry's info text is its name after the five-character prefix, so "fr - French"
        // gives "French".
        auto& last = list.getEntry(static_cast<uint16_t>(list.getNumberOfItems() - 1));
        const bool more = c.expected.back() == "More languages";
        EXPECT_EQ(last.numericValue == LocalizationListModel::moreLanguagesValue, more);
        EXPECT_STREQ(last.infoBoxModel.getInfoBoxText()->getText(),
                     more ? "All languages of the display" : c.expected.back().substr(5).c_str());
        // The first entry's value is 15 when it is French and 7 when it is German.
        EXPECT_EQ(list.getEntry(0).numericValue, c.expected[0] == "fr - French" ? 15 : 7);
        // The models are cleared on each pass because the next load replaces the file their
        // offsets refer to.
        models.clear();
    }
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(LocalizationListModelTest, ListsEveryCountryWithItsFlagInTheInfoText)
{
    load({localizationItem("country_list", CountryParam)});
    LocalizationListModel& list = build(0, LocalizationListModel::LocalizationTypeCountry);
    // 62 countries, the last of which is XX International with value 999.
    ASSERT_EQ(list.getNumberOfItems(), 62);
    EXPECT_STREQ(list.getEntry(61).showName, "XX - INTERNATIONAL");
    EXPECT_EQ(list.getEntry(61).numericValue, 999);
    const uint16_t germany = indexOf(list, 17);
    EXPECT_STREQ(list.getEntry(germany).showName, "DE - Germany");
    // Germany's info text holds the formatted name and a flag image reference. countryInfoText
    // with an empty flag returns just the name.
    EXPECT_STREQ(list.getEntry(germany).infoBoxModel.getInfoBoxText()->getText(),
                 "\\c\\f1\\bGermany\\b0\\par13\\imgIMG_Flag_DE_3.dta");
    EXPECT_TRUE(list.getEntry(germany).isChecked);
    EXPECT_STREQ(list.getSelectedEntry().showName, "DE - Germany");
    EXPECT_EQ(LocalizationListModel::countryInfoText("Germany", ""), "Germany");
    // Index 62 is one past the end: its entry reads unchecked and checkItemAt refuses it, so
    // Germany stays checked.
    EXPECT_FALSE(list.getEntry(62).isChecked);
    EXPECT_FALSE(list.checkItemAt(62));
    EXPECT_TRUE(list.getEntry(germany).isChecked);
}

TEST_F(LocalizationListModelTest, ReadsTheUnitSetsFromTheElement)
{
    struct Case
    {
        const char* name;
        MsgPackWriter item;
        FailureIdConstants failure;
        std::vector<std::string> expected;
    } cases[] = {
        {"four unit sets", unitItem(fourUnits()), HMI_FAILURE_NONE, {"SI 1", "SI 2", "SI 3", "US"}},
        {"no rows",
         UidlEntry().s(KeyType, "unit_list").value(KeyEntries, entries(fourUnits())).build(),
         HMI_MODEL_LIST_UNDEFINED_TABLE_ROWS,
         {}},
        {"no text",
         unitItem({unitEntry(0), UidlEntry().u(KeyValue, 1).build(), unitEntry(2)}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT,
         {"SI 1"}},
        {"an entry that is no map",
         unitItem({unitEntry(0), MsgPackWriter().uint(1)}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT,
         {"SI 1"}},
        {"no value",
         unitItem({unitEntry(0), UidlEntry().u(KeyTName, UnitText + 1).build()}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_VALUE,
         {"SI 1"}},
    };
    // All cases share one file, and model i is built from element i.
    std::vector<MsgPackWriter> elements;
    for (const Case& c : cases) {
        elements.push_back(c.item);
    }
    load(elements);
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        LocalizationListModel& list = build(i, LocalizationListModel::LocalizationTypeUnit);
        // Parsing stops at a bad entry but keeps the entries before it. "no text" therefore lists
        // only "SI 1", even though a valid third entry follows.
        EXPECT_EQ(list.getError(), cases[i].failure);
        EXPECT_EQ(names(list), cases[i].expected);
    }
    // Unit set 0 from SetUp checks the first entry, and the fourth entry holds value 3.
    EXPECT_TRUE(models[0]->getEntry(0).isChecked);
    EXPECT_EQ(models[0]->getEntry(3).numericValue, 3);
}

TEST_F(LocalizationListModelTest, ACountryStoresItselfItsFirstLanguageAndItsUnitSet)
{
    const MsgPackWriter strings =
        table("default_strings").u(KeyTMoreLanguages, MoreText).u(KeyTMoreLanguagesInfoBox, MoreInfoText).build();
    // Leaves out the language storage id when it is given as 0.
    auto defaults = [](uint32_t language, uint32_t unitSet) {
        UidlEntry e = table("default_parameter");
        if (language != 0) {
            e.u(KeyLanguageStorageId, language);
        }
        return e.u(KeyUnitSetStorageId, unitSet).build();
    };
    const MsgPackWriter orphanUnitSet =
        parameterDefinition(1301, "cfp", "uint8").u(KeyParameterExtId, 11301).build(); // no handler for it
    struct Case
    {
        const char* name;
        std::vector<MsgPackWriter> tables;
        int32_t country;
        Written written;
        Loc::LanguageIdent_enum language;
        const char* errorLine; // nullptr: none, and no failure
    } cases[] = {
        {"Switzerland",
         {strings, defaults(LanguageParam, UnitSetParam)},
         12,
         {{CountryParam, 12}, {UnitSetParam, 0}, {LanguageParam, 7}},
         Loc::German,
         nullptr},
        {"a first language without file falls back to English",
         {strings, defaults(LanguageParam, UnitSetParam)},
         1,
         {{CountryParam, 1}, {UnitSetParam, 0}, {LanguageParam, 9}},
         Loc::English,
         nullptr},
        {"no language parameter",
         {strings, defaults(0, UnitSetParam)},
         12,
         {{CountryParam, 12}},
         Loc::German,
         "language_storage_id"},
        {"a float language parameter",
         {strings, defaults(FloatParam, UnitSetParam)},
         12,
         {{CountryParam, 12}},
         Loc::German,
         "language_storage_id"},
        {"a refused unit-set write",
         {strings, orphanUnitSet, defaults(LanguageParam, 1301)},
         12,
         {{CountryParam, 12}},
         Loc::German,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables are off, so the case's own extra tables alone decide the default strings and
        // default parameters.
        load({localizationItem("country_list", CountryParam)}, false, c.tables);
        Locale& locale = Locale::getInstance();
        locale.setCountry(Loc::Germany);
        locale.setLanguage(Loc::German);
        // Cleared after load, so only failures caused by the choice are counted.
        failures.clear();
        LocalizationListModel& list = build(0, LocalizationListModel::LocalizationTypeCountry);
        LogCapture log;
        // The writes go out as country, then unit set, then language. With a missing or float
        // language parameter, or a refused unit-set write, only the country is written.
        EXPECT_EQ(chooseAndCommit(list, c.country), c.written);
        // The locale's country always follows the choice. Switzerland (12) keeps German, while
        // country 1 falls back to English, which is written as 9.
        EXPECT_EQ(locale.getCountry(), Loc::Country::getCountryToStorageId(static_cast<uint16_t>(c.country)));
        EXPECT_EQ(locale.getLanguage(), c.language);
        EXPECT_EQ(locale.getUnitSet(), Loc::UnitSI1);
        EXPECT_EQ(failures.wasReported(HMI_UNABLE_STORING_EDITOR_PARAMETER), c.errorLine != nullptr);
        // An empty errorLine expects the failure but does not check the log text.
        if (c.errorLine != nullptr && c.errorLine[0] != '\0') {
            EXPECT_TRUE(log.contains(c.errorLine));
        }
        models.clear();
    }
}

TEST_F(LocalizationListModelTest, TheWayToAllLanguagesNavigatesAndWritesNothing)
{
    load({localizationItem("language_for_country", LanguageParam)}, true);
    Locale::getInstance().setCountry(Loc::Switzerland);
    LocalizationListModel& list = build(0, LocalizationListModel::LocalizationTypeLanguageForCountry);
    // The "more languages" entry writes nothing and sets the model's action to screen 95 from the
    // screen_ids table.
    EXPECT_TRUE(chooseAndCommit(list, LocalizationListModel::moreLanguagesValue).empty());
    EXPECT_EQ(list.getUidlAction()->getNavigationAction().navigationData.targetScreenId, 95u);
    EXPECT_EQ(Locale::getInstance().getLanguage(), Loc::German);
    EXPECT_EQ(failures.count(), 0u);

    // Without the screen in the UIDL: an error, and the element keeps its own action.
    load({localizationItem("language_for_country", LanguageParam)}, false,
         {table("default_strings").u(KeyTMoreLanguages, MoreText).u(KeyTMoreLanguagesInfoBox, MoreInfoText).build()});
    LocalizationListModel& lost = build(0, LocalizationListModel::LocalizationTypeLanguageForCountry);
    LogCapture log;
    EXPECT_TRUE(chooseAndCommit(lost, LocalizationListModel::moreLanguagesValue).empty());
    // The action stays null, the log names language_selection_all and HMI_MODEL_INVALID is
    // reported.
    EXPECT_TRUE(lost.getUidlAction()->isNull());
    EXPECT_TRUE(log.contains("language_selection_all"));
    EXPECT_TRUE(failures.wasReported(HMI_MODEL_INVALID));
}

TEST_F(LocalizationListModelTest, ALanguageOrUnitSetSwitchesTheLocale)
{
    load({localizationItem("language_all", LanguageParam), unitItem(fourUnits())});
    LocalizationListModel& languages = build(0, LocalizationListModel::LocalizationTypeLanguageAll);
    // Language 15 switches the locale to French, and unit set 3 below switches it to UnitUS.
    EXPECT_EQ(chooseAndCommit(languages, 15), (Written{{LanguageParam, 15}}));
    EXPECT_EQ(Locale::getInstance().getLanguage(), Loc::French);
    LocalizationListModel& units = build(1, LocalizationListModel::LocalizationTypeUnit);
    EXPECT_EQ(chooseAndCommit(units, 3), (Written{{UnitSetParam, 3}}));
    EXPECT_EQ(Locale::getInstance().getUnitSet(), Loc::UnitUS);
    EXPECT_EQ(failures.count(), 0u);
}

} // namespace
