/*
 * Tests how editor screen models build their elements from the editor element table, and what
 * failure each malformed or not-yet-supported item gives. `itemCases` collects one case per item,
 * with the expected failure, element type and log line, and adds an unknown-element case for each
 * table string not in its built set. Every case becomes a separate screen, so one screen's failure
 * cannot hide another's. Further tests cover stopping at the first failing item, spacer policies,
 * and the screen factory creating window-system windows only for screens that build.
 */
#include "EditorFixture.h"

#include "LogCapture.h"
#include "ME_EditorElementTable.h"
#include "ME_SpacerModel.h"
#include "ScreenFactory.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Element::getEditorElementTable;

struct ItemCase
{
    // Case label used in `SCOPED_TRACE`; for table-derived cases it is the type string itself.
    std::string name;
    MsgPackWriter item;
    // Expected screen error; `HMI_FAILURE_NONE` means the screen builds with exactly this one
    // element.
    FailureIdConstants failure;
    // Compared with `getType()` only when the build succeeds; 0 for failing cases.
    int kind; // of the one element when built
    // Log line that must appear, or nullptr when the case checks no log.
    const char* line;
};

const char* const unknownLine = "Failed to create editor element because unknown element string!";
const char* const missingLine = "Failed to create editor element because undefined uidl element type!";

// A list element with rows; with `entries`, one entry.
MsgPackWriter listItem(const std::string& type, bool withEntries)
{
    // Three rows are set in every case. The entries array holds one entry with a name and the
    // value 1.
    UidlEntry e = element(type).u(KeyNumOfRows, 3);
    if (withEntries) {
        e.value(KeyEntries, MsgPackWriter().array(1).append(UidlEntry().u(KeyTName, HelloText).u(KeyValue, 1).build()));
    }
    return e.build();
}

std::vector<ItemCase> itemCases()
{
    // The letter-case and trailing-blank cases show that type strings are matched exactly. A
    // 49-character unknown string is reported as unknown, while a 50-character one is reported as
    // a missing type definition.
    std::vector<ItemCase> cases = {
        {"text", textItem().build(), HMI_FAILURE_NONE, EditorElementModel::TypeText, nullptr},
        {"spacer", element("spacer").u(KeyValue, 20).build(), HMI_FAILURE_NONE, EditorElementModel::TypeSpacer,
         nullptr},
        {"letter case", element("Text").build(), HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT, 0, unknownLine},
        {"letter case of a table string", element("Numeric_home_digit").build(),
         HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT, 0, unknownLine},
        {"trailing blank", element("text ").build(), HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT, 0, unknownLine},
        {"49 unknown characters", element(std::string(49, 'x')).build(), HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT, 0,
         unknownLine},
        {"50 characters", element(std::string(50, 'x')).build(), HMI_MODEL_SCN_EDITELEMENT_MISSING_ELEMENT_TYPE_DEF, 0,
         missingLine},
        {"no type", UidlEntry().u(KeyTText, HelloText).build(), HMI_MODEL_SCN_EDITELEMENT_MISSING_ELEMENT_TYPE_DEF, 0,
         missingLine},
        {"type is a number", UidlEntry().u(KeyType, 8).build(), HMI_MODEL_SCN_EDITELEMENT_MISSING_ELEMENT_TYPE_DEF, 0,
         missingLine},
        {"item is a string", MsgPackWriter().str("text"), HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS, 0, nullptr},
        {"item is an array", MsgPackWriter().array(1).str("text"), HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS, 0,
         nullptr},
        {"spacer without value", element("spacer").build(), HMI_MODEL_SPACER_EDITELEMENT_MISSING_SPACE, 0, nullptr},
        {"parameter of an unknown unit", textItem(ParamBadUnit).build(), HMI_MODEL_EELEMENT_PARAM_INVALID, 0, nullptr},
        {"numeric", element("numeric").build(), HMI_FAILURE_NONE, EditorElementModel::TypeNumeric, nullptr},
        {"numeric_slider", element("numeric_slider").build(), HMI_FAILURE_NONE, EditorElementModel::TypeNumericSlider,
         nullptr},
        {"numeric_brightness", element("numeric_brightness").build(), HMI_FAILURE_NONE,
         EditorElementModel::TypeNumericBrightness, nullptr},
        {"numeric_home_bargraph", element("numeric_home_bargraph").build(), HMI_FAILURE_NONE,
         EditorElementModel::TypeNumericHomeBargraph, nullptr},
        {"list", listItem("list", true), HMI_FAILURE_NONE, EditorElementModel::TypeSingleSelectionList, nullptr},
        {"list without rows", element("list").build(), HMI_MODEL_LIST_UNDEFINED_TABLE_ROWS, 0, nullptr},
        {"unit_list", listItem("unit_list", true), HMI_FAILURE_NONE, EditorElementModel::TypeLocalizationList, nullptr},
        {"numeric_home_digit", element("numeric_home_digit").build(), HMI_FAILURE_NONE,
         EditorElementModel::TypeNumericHomeDigit, nullptr},
        {"numeric_home_image", element("numeric_home_image").s(KeyIcon, "a.dta").build(), HMI_FAILURE_NONE,
         EditorElementModel::TypeHomeImage, nullptr},
        {"image", element("image").s(KeyIcon, "a.dta").build(), HMI_FAILURE_NONE, EditorElementModel::TypeImage,
         nullptr},
        {"decision", element("decision").build(), HMI_FAILURE_NONE, EditorElementModel::TypeDecision, nullptr},
        {"decision with a button without title",
         element("decision").value(KeyButtons, MsgPackWriter().array(1).map(0)).build(), HMI_MODEL_BUTTON_MISSING_TITLE,
         0, nullptr},
        {"bacnet", element("bacnet").s(KeyFormat, "decimal").build(), HMI_FAILURE_NONE, EditorElementModel::TypeBacNet,
         nullptr},
        {"bacnet without format", element("bacnet").build(), HMI_MODEL_BACNET_EDITELEMENT_MISSING_FORMAT, 0, nullptr},
        {"progress", element("progress").build(), HMI_FAILURE_NONE, EditorElementModel::TypeProgressBar, nullptr},
    };
    // These five analog strings build as plain numeric elements.
    for (const char* type : {"numeric_analog_pump_limit_off", "numeric_analog_pump_limit_on", "numeric_analog_input_x1",
                             "numeric_analog_input_x2", "numeric_analog_input_y"}) {
        cases.push_back({type, element(type).build(), HMI_FAILURE_NONE, EditorElementModel::TypeNumeric, nullptr});
    }
    cases.push_back({"analoglist", listItem("analoglist", true), HMI_FAILURE_NONE,
                     EditorElementModel::TypeSingleSelectionList, nullptr});
    // These localization lists are built without entries and still succeed.
    for (const char* type : {"language_for_country", "language_all", "country_list"}) {
        cases.push_back(
            {type, listItem(type, false), HMI_FAILURE_NONE, EditorElementModel::TypeLocalizationList, nullptr});
    }
    // Every string of the table but those built waits for its element issue.
    const std::set<std::string> built = {"text",
                                         "spacer",
                                         "numeric",
                                         "numeric_slider",
                                         "numeric_brightness",
                                         "numeric_home_bargraph",
                                         "list",
                                         "language_for_country",
                                         "language_all",
                                         "country_list",
                                         "unit_list",
                                         "numeric_home_digit",
                                         "numeric_home_image",
                                         "image",
                                         "decision",
                                         "bacnet",
                                         "progress",
                                         "numeric_analog_pump_limit_off",
                                         "numeric_analog_pump_limit_on",
                                         "numeric_analog_input_x1",
                                         "numeric_analog_input_x2",
                                         "numeric_analog_input_y",
                                         "analoglist"};
    // The built set also holds 23 strings, the count checked by the first test. While the table
    // matches it, this loop adds nothing; any new table string outside the set becomes an expected
    // unknown-element case.
    const auto& table = getEditorElementTable();
    for (size_t i = 0; i < table.count; ++i) {
        const std::string type = table.rows[i].typeString;
        if (built.count(type) == 0) {
            cases.push_back({type, element(type).build(), HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT, 0, unknownLine});
        }
    }
    return cases;
}

using EditorTableTest = EditorTest;

TEST_F(EditorTableTest, TheRealTableHasItsTwentyThreeStrings)
{
    // Guards the table size assumed by `itemCases`.
    EXPECT_EQ(getEditorElementTable().count, 23u);
}

TEST_F(EditorTableTest, EachItemIsBuiltOrRefusesTheScreenWithItsFailure)
{
    const std::vector<ItemCase> cases = itemCases();
    std::vector<MsgPackWriter> screens;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Screen i+1 holds only case i's item, so each case's failure is reported on its own
        // screen.
        screens.push_back(editorScreen(static_cast<uint32_t>(i + 1), "editor_full", {cases[i].item}).build());
    }
    load(screens);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ItemCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a log line matched here came from building this screen
        // alone.
        LogCapture log;
        auto screen = model(static_cast<uint32_t>(i + 1));
        EXPECT_EQ(screen->getError(), c.failure);
        if (c.failure == HMI_FAILURE_NONE) {
            ASSERT_EQ(screen->getElementModels()->size(), 1u);
            EXPECT_EQ(screen->getElementModels()->at(0)->getType(), c.kind);
        } else {
            // A refused item leaves no element model behind.
            EXPECT_TRUE(screen->getElementModels()->empty());
        }
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line));
            // The general failure line must also name the screen id, here i+1.
            EXPECT_TRUE(log.contains("Failed to create editor element (screen " + std::to_string(i + 1) + ")"));
        }
    }
}

TEST_F(EditorTableTest, TheFirstFailingItemStopsTheScreen)
{
    load({editorScreen(1, "editor_full",
                       {textItem(Param100).build(), element("spacer").build(), textItem(Param102).build()})
              .build()});
    auto screen = model(1);
    // The spacer without a value fails, so only the first text's model is kept and the third item
    // is never built.
    EXPECT_EQ(screen->getError(), HMI_MODEL_SPACER_EDITELEMENT_MISSING_SPACE);
    EXPECT_EQ(screen->getElementModels()->size(), 1u);
    for (const HandlerCall& call : handler.callsOf(HandlerCall::Read)) {
        // Param102 belongs only to the unbuilt third item, so no read of it may have been issued.
        EXPECT_NE(call.id, static_cast<uint32_t>(Param102));
    }
}

TEST_F(EditorTableTest, ASpacerTakesItsSizeAndPolicy)
{
    struct Case
    {
        const char* policy; // nullptr: none
        Hmi::Core::Gui::SizePolicy_enum expected;
    } cases[] = {{"expanding", Hmi::Core::Gui::ExpandingSize},
                 {"fixed", Hmi::Core::Gui::FixedSize},
                 {"x", Hmi::Core::Gui::FixedSize},
                 {nullptr, Hmi::Core::Gui::FixedSize}};
    std::vector<MsgPackWriter> screens;
    for (size_t i = 0; i < 4; ++i) {
        UidlEntry spacer = element("spacer").u(KeyValue, 20);
        if (cases[i].policy != nullptr) {
            spacer.s(KeySizePolicy, cases[i].policy);
        }
        screens.push_back(editorScreen(static_cast<uint32_t>(i + 1), "editor_half", {spacer.build()}).build());
    }
    load(screens);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].policy != nullptr ? cases[i].policy : "none");
        auto screen = model(static_cast<uint32_t>(i + 1));
        ASSERT_FALSE(screen->hasError());
        auto* spacer = static_cast<Hmi::App::Model::Element::SpacerModel*>(screen->getElementModels()->at(0));
        EXPECT_EQ(spacer->getSpacing(), 20u);
        EXPECT_EQ(spacer->getSizePolicy(), cases[i].expected);
        // A spacer can never take the selection.
        EXPECT_FALSE(spacer->isSelectable());
    }
}

size_t desktopWindows()
{
    size_t n = 0;
    // Counts only the desktop's direct children, walking the sibling chain until the window handle
    // 0.
    for (WM_HWIN w = WM_GetFirstChild(WM_GetDesktopWindow()); w != 0; w = WM_GetNextSibling(w)) {
        ++n;
    }
    return n;
}

// The model comes first: an editor of an element kind not built yet creates no window.
TEST_F(EditorTableTest, TheScreenFactoryBuildsBothEditorsOfBuiltKindsOnly)
{
    load({editorScreen(1, "editor_full", {textItem().build()}).build(),
          editorScreen(2, "editor_half", {textItem().build(), element("spacer").u(KeyValue, 10).build()}).build(),
          editorScreen(3, "editor_half", {element("no_such_element").build()}).build(),
          editorScreen(4, "editor_full",
                       {element("numeric").build(), element("numeric_slider").build(), element("image").build(),
                        element("decision").build()})
              .build()});
    struct Case
    {
        uint32_t screen;
        UIDL::ScreenType type;
        FailureIdConstants failure;
    } cases[] = {{1, UIDL::SCREEN_TYPE_EDITOR_FULL, HMI_FAILURE_NONE},
                 {2, UIDL::SCREEN_TYPE_EDITOR_HALF, HMI_FAILURE_NONE},
                 {3, UIDL::SCREEN_TYPE_EDITOR_HALF, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT},
                 {4, UIDL::SCREEN_TYPE_EDITOR_FULL, HMI_FAILURE_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The screen must be entered in the screen map before `createScreen` can read it.
        ASSERT_TRUE(Hmi::Service::ResourceHandling::UidlReader::getInstance().enterScreenMap(c.screen, -1));
        const size_t before = desktopWindows();
        Hmi::App::ScreenFactory::AbstractScreenModel* screenModel = nullptr;
        Hmi::App::ScreenFactory::AbstractScreen* view = nullptr;
        EXPECT_EQ(Hmi::App::ScreenFactory::createScreen(c.type, c.screen, &screenModel, &view, "", 0, false),
                  c.failure);
        // The factory hands out a model and a view together on success and neither on failure.
        EXPECT_EQ(screenModel != nullptr, c.failure == HMI_FAILURE_NONE);
        EXPECT_EQ(view != nullptr, c.failure == HMI_FAILURE_NONE);
        if (c.failure != HMI_FAILURE_NONE) {
            // A failed build leaves the window count unchanged, while a successful one adds at
            // least one window.
            EXPECT_EQ(desktopWindows(), before);
        } else {
            EXPECT_GT(desktopWindows(), before);
        }
        // On failure both pointers are still null, and deleting a null pointer does nothing.
        delete screenModel;
        delete view;
    }
}

} // namespace
