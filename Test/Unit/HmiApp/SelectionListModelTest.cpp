/*
 * Builds single selection list models from list elements encoded with the shared list fixture. It
 * checks which entries get ticked from the parameter value or the fallback, how visible entries
 * are counted and chosen, and which failure a malformed element leaves. It also checks when a
 * layout event is relayed after deferred entry conditions, and how list entries copy and cut their
 * names. load stores the elements, handler supplies parameter values, and build makes a ProbeList
 * at one element's position and dispatches pending work before the checks. ProbeList reads the
 * whole entry list, hidden entries included, so ticks show on rows the model does not count.
 */
#include "ListFixture.h"

#include "AbstractWidget.h"
#include "LogCapture.h"
#include "ME_LocalizationListModel.h"
#include "ME_SingleSelectionListModel.h"
#include "MW_ListEntry.h"
#include "RecordingModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ListFixture;
using namespace UIDL;
using Hmi::App::Model::Element::LocalizationListEntry;
using Hmi::App::Model::Element::SingleSelectionListModel;
using Hmi::App::Model::Widget::InfoBoxModel;
using Hmi::App::Model::Widget::ListEntry;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::ModelEventType_enum;

// Matched as a substring of the captured log, so the text must stay exact.
const char* const fallbackWarning = "The single selection list entry is invalid and therefore will not be ticked";

// Shows the whole list, invisible entries included.
class ProbeList : public SingleSelectionListModel
{
public:
    using SingleSelectionListModel::SingleSelectionListModel;

    // Returns the values of the checked entries in list order; a value ticked on two entries shows
    // up twice.
    std::vector<int32_t> tickedValues() const
    {
        std::vector<int32_t> values;
        for (const ListEntry& entry : entryList) {
            if (entry.isChecked) {
                values.push_back(entry.numericValue);
            }
        }
        return values;
    }
    size_t size() const { return entryList.size(); }
};

// Who received which model event, in order.
using EventLog = std::vector<std::pair<std::string, ModelEventType_enum>>;

// Records each model event it is sent under the name parent. The log is held by reference and must
// outlive it.
class LoggingParent : public Hmi::App::Model::Widget::AbstractModel
{
public:
    explicit LoggingParent(EventLog& log) : log(log) {}
    void sendModelEvent(ModelEventType_enum type) override { log.emplace_back("parent", type); }
    EventLog& log;
};

// A 10 by 10 widget with no parent that paints nothing and logs each model event under the name
// view.
class LoggingView : public Hmi::Core::Gui::AbstractWidget
{
public:
    explicit LoggingView(EventLog& log) : AbstractWidget(Hmi::Core::Entities::Rect(0, 0, 10, 10), nullptr), log(log) {}
    void paintEvent(LCD_RECT*) override {}
    void modelEvent(ModelEventType_enum type) override { log.emplace_back("view", type); }
    EventLog& log;
};

// A list element on ListParam with three rows. The fallback key is written only when one is given,
// so having no fallback differs from a fallback of 0.
MsgPackWriter listItem(const std::vector<MsgPackWriter>& maps, std::optional<int> fallback = std::nullopt)
{
    UidlEntry e = listElement("list", ListParam, 3);
    if (fallback) {
        e.i(KeyTickFallback, *fallback);
    }
    return e.value(KeyEntries, entries(maps)).build();
}

// Five entries holding the values 0 to 4 in order.
std::vector<MsgPackWriter> fiveEntries()
{
    std::vector<MsgPackWriter> maps;
    for (uint32_t n = 0; n < 5; ++n) {
        maps.push_back(entry(n, n).build());
    }
    return maps;
}

class SelectionListModelTest : public ListTest
{
protected:
    // The unique_ptr keeps each model at one address, so the returned reference stays good while
    // more models are added. dispatch runs before returning so the checks see the settled model.
    ProbeList& build(size_t element, Hmi::App::Model::Widget::AbstractModel* parent = nullptr)
    {
        models.emplace_back(new ProbeList(position(element), parent));
        dispatch();
        return *models.back();
    }
    void TearDown() override
    {
        models.clear();
        ListTest::TearDown();
    }

    std::vector<std::unique_ptr<ProbeList>> models;
};

TEST_F(SelectionListModelTest, TicksTheEntriesOfTheValueOrTheFallback)
{
    // Value 77 matches no entry. A fallback of 0 then ticks entry 0, while a fallback of 9, which
    // no entry holds, ticks nothing and logs the warning. Without a fallback nothing is ticked and
    // nothing is logged. Both entries of a duplicated value are ticked, a hidden entry is ticked
    // like any other, and a boolean true stands for 1.
    struct Case
    {
        const char* name;
        std::vector<MsgPackWriter> maps;
        std::optional<int> fallback;
        unsigned value;
        std::vector<int32_t> ticked;
        bool warning;
    } cases[] = {
        {"the value's entry", fiveEntries(), std::nullopt, 2, {2}, false},
        {"fallback ticked", fiveEntries(), 0, 77, {0}, false},
        {"fallback value absent", fiveEntries(), 9, 77, {}, true},
        {"no fallback", fiveEntries(), std::nullopt, 77, {}, false},
        {"both duplicates",
         {entry(0, 0).build(), entry(1, 2).build(), entry(2, 2).build()},
         std::nullopt,
         2,
         {2, 2},
         false},
        {"an invisible entry",
         {entry(0, 0).build(), entry(1, 1).value(KeyActivation, fixedActivation(KeyVisible, false)).build()},
         std::nullopt,
         1,
         {1},
         false},
        {"boolean values",
         {UidlEntry().u(KeyTName, EntryText).b(KeyValue, false).build(),
          UidlEntry().u(KeyTName, EntryText + 1).b(KeyValue, true).build()},
         std::nullopt,
         1,
         {1},
         false},
    };
    std::vector<MsgPackWriter> elements;
    for (const Case& c : cases) {
        elements.push_back(listItem(c.maps, c.fallback));
    }
    // All elements are loaded at once, so element i belongs to case i.
    load(elements);
    for (size_t i = 0; i < elements.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Set before build, because the model reads the value while it is being built.
        handler.setValue(ListParam, DataContainer(DataContainer::UInt16, c.value));
        // A fresh capture per case, so a warning is charged only to the build it came from.
        LogCapture log;
        ProbeList& list = build(i);
        ASSERT_FALSE(list.hasError());
        EXPECT_EQ(list.tickedValues(), c.ticked);
        EXPECT_EQ(log.contains(fallbackWarning), c.warning);
        // The parameter keeps the value even when no entry holds it, as with 77.
        EXPECT_EQ(list.getParameterValue().asUInt(), c.value);
        // The shared empty entry never picks up a tick from any of these builds.
        EXPECT_FALSE(ListEntry::emptyEntry().isChecked);
    }
    // The first of two entries of one value.
    EXPECT_STREQ(models[4]->getListEntryWithValue(2).showName, "Entry 1");
    // A value no entry holds gives back an entry that is not valid.
    EXPECT_FALSE(models[4]->getListEntryWithValue(5).isValid());
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(SelectionListModelTest, CountsAndTicksVisibleEntriesAndKeepsDisabledTicks)
{
    load({listItem({entry(0, 0).build(),
                    entry(1, 1)
                        .value(KeyAction, navigateAction(5))
                        .value(KeyActivation, fixedActivation(KeyVisible, false))
                        .build(),
                    entry(2, 2).value(KeyAction, navigateAction(7)).build(),
                    entry(3, 3)
                        .u(KeyTInfo, InfoText)
                        .u(KeyTInfoDisabled, DisabledText)
                        .value(KeyActivation, fixedActivation(KeyEnable, false))
                        .build(),
                    entry(4, 4).u(KeyTInfo, InfoText).build()})});
    handler.setValue(ListParam, DataContainer(DataContainer::UInt16, 2));
    ProbeList& list = build(0);
    ASSERT_FALSE(list.hasError());

    // Four of the five entries are visible. Item indices skip the hidden entry 1, so item 1 is
    // entry 2, item 2 is the disabled entry 3 and item 3 is entry 4.
    EXPECT_EQ(list.getNumberOfItems(), 4);
    EXPECT_STREQ(list.getItem(1).itemName, "Entry 2");
    EXPECT_TRUE(list.getItem(1).hasItemAction);
    EXPECT_FALSE(list.getItem(0).hasItemAction);
    EXPECT_EQ(list.getUidlActionAt(1)->getNavigationAction().navigationData.targetScreenId, 7u);
    EXPECT_TRUE(list.getUidlActionAt(0)->isNull());
    // An item index past the visible ones gives an empty name.
    EXPECT_STREQ(list.getItem(4).itemName, "");
    EXPECT_FALSE(list.getEnabledStateAt(2));
    // The disabled entry's info box uses its disabled text, while entry 4's uses the enabled one.
    EXPECT_EQ(list.getInfoBoxModelAt(2)->getStringDataTypeUsage(), InfoBoxModel::StringDataUsageDisabled);
    EXPECT_EQ(list.getInfoBoxModelAt(3)->getStringDataTypeUsage(), InfoBoxModel::StringDataUsageEnabled);

    // Enter on the disabled entry or past the end: the tick stays, the value too.
    for (uint16_t index : {2, 4, 200}) {
        SCOPED_TRACE(index);
        // Item 2 is disabled, and 4 and 200 lie past the four visible items, so checkItemAt
        // refuses all three.
        EXPECT_FALSE(list.checkItemAt(index));
        EXPECT_EQ(list.tickedValues(), std::vector<int32_t>{2});
        EXPECT_EQ(list.getParameterValue().asUInt(), 2u);
    }
    // Item 3 is entry 4, so choosing it moves the single tick and writes 4 to the parameter.
    EXPECT_TRUE(list.checkItemAt(3));
    EXPECT_EQ(list.tickedValues(), std::vector<int32_t>{4});
    EXPECT_EQ(list.getParameterValue().asUInt(), 4u);
    EXPECT_STREQ(list.getSelectedEntry().showName, "Entry 4");

    // A disabled entry ticked by the value keeps its tick beside the chosen one.
    list.parameterDataReceived(list.getParameter());
    list.setParameterValue(DataContainer(DataContainer::UInt16, 3));
    list.parameterDataReceived(list.getParameter());
    // Once delivered, value 3 ticks the disabled entry 3 alone.
    EXPECT_EQ(list.tickedValues(), std::vector<int32_t>{3});
    EXPECT_TRUE(list.checkItemAt(0));
    EXPECT_EQ(list.tickedValues(), (std::vector<int32_t>{0, 3}));
    // The parameter holds the chosen entry's value, not that of the kept tick.
    EXPECT_EQ(list.getParameterValue().asUInt(), 0u);

    // Stdout is captured and dropped around the call; the log capture is what checks the message.
    testing::internal::CaptureStdout();
    LogCapture log;
    list.refreshParameter();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains("SingleSelectionListModel does not implement parameter refresh!"));
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(SelectionListModelTest, ABrokenElementCarriesItsFailureAndKeepsTheEntriesReadSoFar)
{
    // Each case gives the expected failure and how many entries remain. When an entry fails,
    // entries up to and including it are kept and the rest are not read. In the no-text case,
    // entry 0 and the broken entry stay and entry 2 is never read. An element without rows fails
    // before any entry is read.
    struct Case
    {
        const char* name;
        MsgPackWriter item;
        FailureIdConstants failure;
        size_t entries;
    } cases[] = {
        {"fine without actions", listItem({entry(0, 0).build(), entry(1, 1).build()}), HMI_FAILURE_NONE, 2},
        {"no rows", UidlEntry().s(KeyType, "list").value(KeyEntries, entries({entry(0, 0).build()})).build(),
         HMI_MODEL_LIST_UNDEFINED_TABLE_ROWS, 0},
        {"no text", listItem({entry(0, 0).build(), UidlEntry().u(KeyValue, 1).build(), entry(2, 2).build()}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT, 2},
        {"a text id without text", listItem({UidlEntry().u(KeyTName, 39).u(KeyValue, 1).build()}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT, 1},
        {"an entry that is no map", listItem({entry(0, 0).build(), MsgPackWriter().str("entry")}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT, 2},
        {"no value", listItem({UidlEntry().u(KeyTName, EntryText).build()}), HMI_MODEL_LIST_UNDEFINED_ENTRY_VALUE, 1},
        {"a text as value",
         listItem({entry(0, 0).build(), UidlEntry().u(KeyTName, EntryText).s(KeyValue, "1").build()}),
         HMI_MODEL_LIST_UNDEFINED_ENTRY_VALUE, 2},
        {"an unknown action",
         listItem({entry(0, 0).value(KeyAction, MsgPackWriter().array(1).str("fly")).build(), entry(1, 1).build()}),
         HMI_MODEL_LIST_INVALID_ENTRY_ACTION, 1},
    };
    std::vector<MsgPackWriter> elements;
    for (const Case& c : cases) {
        elements.push_back(c.item);
    }
    load(elements);
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ProbeList& list = build(i);
        // HMI_FAILURE_NONE is expected only for the well-formed list.
        EXPECT_EQ(list.getError(), cases[i].failure);
        EXPECT_EQ(list.size(), cases[i].entries);
    }
}

TEST_F(SelectionListModelTest, RelaysTheLayoutOnlyWhenTheEntryConditionsAreAnswered)
{
    // Entry 1 waits for the condition parameter. The second copy of the element, at position 1,
    // serves the parentless model at the end.
    const MsgPackWriter item = listItem(
        {entry(0, 0).build(), entry(1, 1).value(KeyActivation, conditionActivation()).build(), entry(2, 2).build()});
    load({item, item});
    // Value 1 ticks entry 1 whether or not it ends up visible.
    handler.setValue(ListParam, DataContainer(DataContainer::UInt16, 1));
    // Condition 1 shows entry 1, giving three items with item 1 being the ticked entry 1.
    // Condition 0 hides it, giving two items with item 1 being the unticked entry 2, while the
    // hidden entry 1 still carries the tick.
    struct Case
    {
        const char* name;
        unsigned condition;
        uint16_t visible;
        bool secondRowTicked;
    } cases[] = {{"the answer shows the entry", 1, 3, true}, {"the answer hides the entry", 0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log;
        LoggingParent parent(log);
        LoggingView view(log);
        handler.setValue(ConditionParam, DataContainer(DataContainer::UInt16, c.condition));
        // Deferred mode leaves the build's requests unanswered until answerAll, so the test can
        // check that the layout event comes only after the answers.
        handler.setMode(FakeParameterHandler::Deferred);
        ProbeList& list = build(0, &parent);
        view.setAbstractModel(&list);
        // The parameter first, the entry condition after it.
        handler.answerAll();
        dispatch();
        // Back to inline mode, so later builds in this test are answered at once.
        handler.setMode(FakeParameterHandler::Inline);
        std::vector<std::string> layouts;
        for (const auto& event : log) {
            if (event.second == Hmi::Core::Gui::LayoutEvent) {
                layouts.push_back(event.first);
            }
        }
        // Exactly one layout event goes out, to the parent first and then to the view.
        EXPECT_EQ(layouts, (std::vector<std::string>{"parent", "view"}));
        EXPECT_EQ(list.getNumberOfItems(), c.visible);
        EXPECT_EQ(list.getItem(1).isChecked, c.secondRowTicked);
        EXPECT_EQ(list.tickedValues(), std::vector<int32_t>{1});
        // The view lets go of the model before the models are destroyed.
        view.setAbstractModel(nullptr);
        models.clear();
    }

    // Without a parent nothing is relayed, not even to the own view.
    EventLog log;
    LoggingView view(log);
    handler.setValue(ConditionParam, DataContainer(DataContainer::UInt16, 1));
    // Built on the element's second copy, with no parent.
    ProbeList& orphan = build(1);
    view.setAbstractModel(&orphan);
    // Even a layout event sent straight to the model does not reach its view when there is no
    // parent.
    orphan.sendModelEvent(Hmi::Core::Gui::LayoutEvent);
    for (const auto& event : log) {
        EXPECT_NE(event.second, Hmi::Core::Gui::LayoutEvent);
    }
    view.setAbstractModel(nullptr);
}

TEST(ListEntryCopies, EveryCopyNamesItselfAndNamesAreCutBetweenCharacters)
{
    std::vector<ListEntry> list;
    std::vector<LocalizationListEntry> localized;
    // 200 entries make the vectors reallocate and copy. itemName is compared as a pointer, so each
    // copy must point at its own showName and not at the source's.
    for (int i = 0; i < 200; ++i) {
        ListEntry entry;
        entry.setShowName(("entry " + std::to_string(i)).c_str());
        entry.numericValue = i;
        list.push_back(entry);
        LocalizationListEntry other;
        other.setShowName(("entry " + std::to_string(i)).c_str());
        localized.push_back(other);
    }
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(list[i].itemName, list[i].showName);
        EXPECT_EQ(localized[i].itemName, localized[i].showName);
        EXPECT_EQ(std::string(list[i].itemName), "entry " + std::to_string(i));
    }
    // Copy assignment keeps the same rule.
    ListEntry assigned;
    assigned = list[7];
    EXPECT_EQ(assigned.itemName, assigned.showName);
    EXPECT_EQ(assigned.numericValue, 7);

    // A character three bytes long in UTF-8.
    const std::string euro = "\xE2\x82\xAC";
    // At most 100 bytes are kept, and a multi-byte character is never split. 97 a plus the 3 bytes
    // fit exactly. 98 a plus them would make 101, so the character is dropped and 98 remain. Bytes
    // after a dropped character are dropped too.
    struct Case
    {
        std::string name;
        size_t kept;
    } cases[] = {{std::string(100, 'a'), 100},
                 {std::string(120, 'a'), 100},
                 {std::string(97, 'a') + euro, 100},
                 {std::string(98, 'a') + euro, 98},
                 {std::string(99, 'a') + euro + std::string(18, 'b'), 99},
                 {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        ListEntry entry;
        entry.setShowName(c.name.c_str());
        EXPECT_EQ(std::strlen(entry.showName), c.kept);
        EXPECT_EQ(std::string(entry.showName), c.name.substr(0, c.kept));
        // An entry is valid only when its name is not empty.
        EXPECT_EQ(entry.isValid(), c.kept != 0);
        LocalizationListEntry other;
        other.setShowName(c.name.c_str());
        // The localisation entry cuts its name at the same place.
        EXPECT_EQ(std::strlen(other.showName), c.kept);
    }
}

} // namespace
