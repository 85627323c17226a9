/*
 * Tests how screens are created. It covers the real factory for every screen type, the model-view
 * pair builder with injected allocation and construction failures, the two isPending overloads,
 * which types need a title, and ScreenInstance creation and deletion. The fixture writes a
 * translation file whose text 1 is "Title" and loads a UIDL with a titled and an untitled screen
 * of each type. It then enters screen 101's map. windowTree takes a snapshot of every window, so
 * each test can show that refusals, and deletions after success, leave the window manager as it
 * was.
 */
#include "AbstractScreen.h"
#include "KitFixture.h"
#include "LO_Translator.h"
#include "MS_AbstractScreenModel.h"
#include "ScreenFactory.h"
#include "ScreenInstance.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

using Hmi::App::ScreenFactory;
using Hmi::App::Model::Screen::AbstractScreenModel;
using Hmi::App::Model::Widget::AbstractModel;
using Hmi::App::View::Screen::AbstractScreen;

// Screen 100 + t is of type t, with a title; screen 200 + t the same without one.
const char* const typeNames[] = {"",
                                 "screen_submenu",
                                 "editor_full",
                                 "editor_half",
                                 "notification",
                                 "screen_status",
                                 "screen_welcome",
                                 "screen_home",
                                 "screen_error",
                                 "screen_error_details",
                                 "screen_test",
                                 "screen_version",
                                 "screen_warning",
                                 "screen_warning_details",
                                 "screen_homelock",
                                 "screen_doublepumplock",
                                 "screen_help",
                                 "screen_default_help",
                                 "screen_help_dynamic",
                                 "mainmenu",
                                 "screen_debug",
                                 "screen_maxpower",
                                 "screen_test_pictures",
                                 "screen_show_picture"};

// Screen 0 is a mainmenu; then types 1 to 23 each get screen 100 + type and screen 200 + type,
// followed by parameter 1.
UidlFile screensOfEveryType()
{
    std::vector<MsgPackWriter> elements;
    elements.push_back(screen(0, "mainmenu").build());
    for (uint32_t type = 1; type < sizeof(typeNames) / sizeof(typeNames[0]); ++type) {
        // Help screens need their text, the lock screens their picture.
        UidlEntry withTitle = screen(100 + type, typeNames[type]);
        // Every titled screen gets title text 1 and the icon, not only the lock screens.
        withTitle.u(UIDL::KeyTTitle, 1).s(UIDL::KeyIcon, "lock.dta");
        // Compares the typeNames index with UIDL::ScreenType values, which holds because the list
        // is in that enum's order (MissingTitle checks getScreenType against the same numbering).
        if (type >= UIDL::SCREEN_TYPE_HELP && type <= UIDL::SCREEN_TYPE_HELP_DYNAMIC) {
            withTitle.u(UIDL::KeyTInfo, 1);
        }
        elements.push_back(withTitle.build());
        // The untitled twin carries only its id and type.
        elements.push_back(screen(200 + type, typeNames[type]).build());
    }
    elements.push_back(parameter(1).build());
    return uidlFile(elements);
}

std::vector<GUI_HWIN> windowTree()
{
    std::vector<GUI_HWIN> windows;
    std::vector<GUI_HWIN> open{WM_GetDesktopWindow()};
    while (!open.empty()) {
        const GUI_HWIN window = open.back();
        open.pop_back();
        windows.push_back(window);
        for (GUI_HWIN child = WM_GetFirstChild(window); child != 0; child = WM_GetNextSibling(child)) {
            open.push_back(child);
        }
    }
    return windows;
}

class ScreenFactoryTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Text 1 is the only text and serves as every titled screen's title.
        volume.makeDirectory("\\resources");
        TranslationFileLayout layout;
        layout.tableEntries = 2;
        layout.texts = {{1, "Title"}};
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Hmi::Core::Localization::Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Hmi::Core::Localization::Translator::getInstance().openLanguageFile("en.tr"));
        ASSERT_TRUE(loadUidl(volume, screensOfEveryType()));
        // Screen 101 is the titled sub-menu; its map must be entered for SetUp to pass.
        ASSERT_TRUE(Hmi::Service::ResourceHandling::UidlReader::getInstance().enterScreenMap(101, -1));
    }
    void TearDown() override
    {
        // The translator is closed before the base teardown.
        Hmi::Core::Localization::Translator::getInstance().close();
        KitTest::TearDown();
    }

    TempVolume volume;
};

// A row whose screen classes exist builds; the others refuse as types 0 and 19 do.
TEST_F(ScreenFactoryTest, EveryTypeOfTheRealFactory)
{
    struct Row
    {
        uint32_t type;
        bool builds;
    };
    // Each screen issue flips the line of its types.
    const Row rows[] = {
        {0, false}, {1, true},   {2, true},  {3, true},  {4, true},  {5, true},  {6, true},   {7, true},    {8, true},
        {9, true},  {10, true},  {11, true}, {12, true}, {13, true}, {14, true}, {15, true},  {16, true},   {17, true},
        {18, true}, {19, false}, {20, true}, {21, true}, {22, true}, {23, true}, {24, false}, {255, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const std::vector<GUI_HWIN> before = windowTree();
        // Both pointers start as a non-null dummy, so a refusal must actively write nullptr to
        // pass.
        AbstractScreenModel* model = reinterpret_cast<AbstractScreenModel*>(1);
        AbstractScreen* view = reinterpret_cast<AbstractScreen*>(1);
        const FailureIdConstants failure = ScreenFactory::createScreen(
            static_cast<UIDL::ScreenType>(row.type), 100 + row.type, &model, &view, "target.bmp", 1, false);
        if (row.builds) {
            EXPECT_EQ(failure, HMI_FAILURE_NONE);
            ASSERT_NE(model, nullptr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->getAbstractScreenModel(), model);
            // Deleting the built pair must remove its windows; the snapshot check below covers
            // this.
            delete model;
            delete view;
        } else {
            EXPECT_EQ(failure, HMI_FAILURE_UNDEFINED);
            EXPECT_EQ(model, nullptr);
            EXPECT_EQ(view, nullptr);
        }
        EXPECT_EQ(windowTree(), before);
    }
}

// The pair builder's classes: each records its deletion; a class-level nothrow `new`
// can be told to give null.
struct PairModel : AbstractScreenModel
{
    // A model that constructs but reports nextError, so the builder sees an error rather than a
    // null pointer.
    explicit PairModel(uint32_t screenId) : AbstractScreenModel(screenId)
    {
        if (nextError != HMI_FAILURE_NONE) {
            setError(nextError);
        }
    }
    ~PairModel() override;
    // `new (std::nothrow) PairModel` resolves to this operator and gets null while failNew is set,
    // without running the constructor.
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept
    {
        return failNew ? nullptr : ::operator new(size, tag);
    }
    // Matches the class-level new so deletions go through the global delete.
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    // The flags are static and shared by every instance; the test resets them at its end.
    static bool failNew;
    static FailureIdConstants nextError;
};
bool PairModel::failNew = false;
FailureIdConstants PairModel::nextError = HMI_FAILURE_NONE;

// Records the order of deletions across models and views within one case.
std::vector<std::string> recordedDeletions;
PairModel::~PairModel()
{
    recordedDeletions.push_back("model");
}

struct PairView : AbstractScreen
{
    // Counts constructions, so a failed view allocation can be told apart from a view that was
    // built and then deleted.
    explicit PairView(Hmi::Core::Gui::AbstractWidget* parent) : AbstractScreen(screenRect, parent)
    {
        ++constructed;
        if (nextError != HMI_FAILURE_NONE) {
            setError(nextError);
        }
    }
    ~PairView() override { recordedDeletions.push_back("view"); }
    // Records each model event, which shows whether the builder connected the model to the view.
    void modelEvent(Hmi::Core::Gui::ModelEventType_enum type) override { events.push_back(type); }
    void paintEvent(LCD_RECT*) override {}
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept
    {
        return failNew ? nullptr : ::operator new(size, tag);
    }
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    std::vector<Hmi::Core::Gui::ModelEventType_enum> events;
    static bool failNew;
    static FailureIdConstants nextError;
    static int constructed;
};
bool PairView::failNew = false;
FailureIdConstants PairView::nextError = HMI_FAILURE_NONE;
int PairView::constructed = 0;

TEST_F(ScreenFactoryTest, PairBuilderKeepsBothOrNothing)
{
    struct Case
    {
        const char* name;
        bool modelNewFails;
        FailureIdConstants modelError;
        bool viewNewFails;
        FailureIdConstants viewError;
        FailureIdConstants result;
        int viewsConstructed;
        std::vector<std::string> deleted;
    };
    // Worked cases: "model error" never constructs the view and deletes only the model. "view
    // error" builds the view, then deletes it before the model. "model heap" builds nothing and
    // returns HMI_END_OF_INTERNAL_HEAP. "view heap" deletes only the model, because the view's
    // nothrow new gave null before any constructor ran.
    const Case cases[] = {
        {"success", false, HMI_FAILURE_NONE, false, HMI_FAILURE_NONE, HMI_FAILURE_NONE, 1, {}},
        {"model error",
         false,
         HMI_GEN_MISSING_SCREEN_TITLE,
         false,
         HMI_FAILURE_NONE,
         HMI_GEN_MISSING_SCREEN_TITLE,
         0,
         {"model"}},
        {"view error",
         false,
         HMI_FAILURE_NONE,
         false,
         HMI_FAILURE_UNDEFINED,
         HMI_FAILURE_UNDEFINED,
         1,
         {"view", "model"}},
        {"model heap", true, HMI_FAILURE_NONE, false, HMI_FAILURE_NONE, HMI_END_OF_INTERNAL_HEAP, 0, {}},
        {"view heap", false, HMI_FAILURE_NONE, true, HMI_FAILURE_NONE, HMI_END_OF_INTERNAL_HEAP, 0, {"model"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairModel::failNew = c.modelNewFails;
        PairModel::nextError = c.modelError;
        PairView::failNew = c.viewNewFails;
        PairView::nextError = c.viewError;
        PairView::constructed = 0;
        recordedDeletions.clear();
        const std::vector<GUI_HWIN> before = windowTree();

        AbstractScreenModel* model = nullptr;
        AbstractScreen* view = nullptr;
        // The first lambda supplies the model; the second connects the view the builder made to
        // that model.
        const FailureIdConstants failure = ScreenFactory::createModelViewPair<PairModel, PairView>(
            &model, &view, [] { return new (std::nothrow) PairModel(101); },
            [](AbstractScreen& screen, AbstractScreenModel* screenModel) {
                screen.setAbstractScreenModel(screenModel);
            });

        EXPECT_EQ(failure, c.result);
        EXPECT_EQ(PairView::constructed, c.viewsConstructed);
        EXPECT_EQ(recordedDeletions, c.deleted);
        if (c.result == HMI_FAILURE_NONE) {
            ASSERT_NE(model, nullptr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->getAbstractScreenModel(), model);
            // Setting the screen model also sets the view's general model to the same object.
            EXPECT_EQ(view->getAbstractModel(), model);
            // A layout event sent by the model must arrive in the view's list exactly once.
            model->sendModelEvent(Hmi::Core::Gui::LayoutEvent);
            EXPECT_EQ(static_cast<PairView*>(view)->events,
                      std::vector<Hmi::Core::Gui::ModelEventType_enum>{Hmi::Core::Gui::LayoutEvent});
            delete model;
            delete view;
        } else {
            EXPECT_EQ(model, nullptr);
            EXPECT_EQ(view, nullptr);
            EXPECT_EQ(windowTree(), before);
        }
    }
    // Restores normal allocation and no forced errors so later tests get working models and views.
    PairModel::failNew = false;
    PairModel::nextError = HMI_FAILURE_NONE;
    PairView::failNew = false;
    PairView::nextError = HMI_FAILURE_NONE;
}

struct ScreenModel : AbstractScreenModel
{
    explicit ScreenModel(uint32_t screenId) : AbstractScreenModel(screenId) {}
    using AbstractScreenModel::isPending;
    // The const overload reads screenPending, which setPending does not touch.
    bool isPending() const override { return screenPending; }
    bool screenPending = false;
};

TEST_F(ScreenFactoryTest, TheTwoPendingSlotsAnswerApart)
{
    ScreenModel model(101);
    model.setPending(true);
    // slot2, a non-const AbstractModel reference, reaches the isPending that setPending drives.
    // slot6, a const reference, reaches the override.
    AbstractModel& slot2 = model;
    const AbstractScreenModel& slot6 = model;
    EXPECT_TRUE(slot2.isPending());
    EXPECT_FALSE(slot6.isPending());

    model.setPending(false);
    // Swapping which flag is set swaps which reference answers true.
    model.screenPending = true;
    EXPECT_FALSE(slot2.isPending());
    EXPECT_TRUE(slot6.isPending());

    // The base's own answer to the const slot is always false.
    AbstractScreenModel base(101);
    base.setPending(true);
    EXPECT_FALSE(static_cast<const AbstractScreenModel&>(base).isPending());
}

TEST_F(ScreenFactoryTest, MissingTitleFailsOnlyWhereATitleIsNeeded)
{
    const struct
    {
        UIDL::ScreenType type;
        FailureIdConstants failure;
    } rows[] = {
        {UIDL::SCREEN_TYPE_SUB_MENU, HMI_GEN_MISSING_SCREEN_TITLE},
        {UIDL::SCREEN_TYPE_EDITOR_FULL, HMI_GEN_MISSING_SCREEN_TITLE},
        {UIDL::SCREEN_TYPE_HOME, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_ERROR, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_WARNING, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_HELP, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_DEFAULT_HELP, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_HELP_DYNAMIC, HMI_FAILURE_NONE},
        {UIDL::SCREEN_TYPE_SHOW_PICTURE, HMI_FAILURE_NONE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // Screen 100 + type has title text 1 ("Title"), and 200 + type is the same type without a
        // title.
        ScreenModel withTitle(100 + row.type);
        EXPECT_EQ(withTitle.getError(), HMI_FAILURE_NONE);
        EXPECT_EQ(withTitle.getScreenType(), row.type);
        EXPECT_STREQ(withTitle.getScreenTitle()->getText(), "Title");
        ScreenModel without(200 + row.type);
        // Only the sub-menu and the full editor report HMI_GEN_MISSING_SCREEN_TITLE; the other
        // listed types accept a missing title.
        EXPECT_EQ(without.getError(), row.failure);
        // The model keeps its screen id even when it reports an error.
        EXPECT_EQ(without.getScreenId(), 200 + row.type);
    }
}

// A screen instance keeps nothing of a refused creation: no window, no model, the failure
// kept for the report. One that builds adds its windows, and deleting it removes them.
TEST_F(ScreenFactoryTest, ScreenInstanceRefusalsLeaveNoWindow)
{
    const struct
    {
        const char* what;
        uint32_t screenId;
        bool builds;
        FailureIdConstants failure;
    } rows[] = {
        {"the factory refuses the type", 100 + UIDL::SCREEN_TYPE_MAINMENU, false, HMI_FAILURE_UNDEFINED},
        {"no screen map", 999, false, HMI_FAILURE_UNDEFINED},
        {"the model refuses (no title)", 200 + UIDL::SCREEN_TYPE_SUB_MENU, false, HMI_GEN_MISSING_SCREEN_TITLE},
        {"builds", 100 + UIDL::SCREEN_TYPE_SUB_MENU, true, HMI_FAILURE_NONE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<GUI_HWIN> before = windowTree();
        Hmi::App::ScreenInstance instance;
        // Only screen 101, the titled sub-menu, builds.
        EXPECT_EQ(instance.createScreen(row.screenId, 1, "target.bmp", false), row.builds);
        EXPECT_EQ(instance.getFailure(), row.failure);
        EXPECT_EQ(instance.isValid(), row.builds);
        EXPECT_EQ(instance.getModel() != nullptr, row.builds);
        EXPECT_EQ(instance.getView() != nullptr, row.builds);
        // The window tree changes only when the screen builds.
        EXPECT_EQ(windowTree() != before, row.builds);
        // deleteScreen is called on refused instances too, and must leave the tree unchanged and
        // the instance invalid.
        instance.deleteScreen();
        EXPECT_EQ(windowTree(), before);
        EXPECT_FALSE(instance.isValid());
    }
}

} // namespace
