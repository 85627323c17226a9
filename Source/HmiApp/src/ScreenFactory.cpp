/*
 * Builds the model and view for one UIDL screen type. createScreen first nulls both output
 * pointers, then switches on the type and calls a helper for that type. Each helper hands
 * ScreenFactory::createModelViewPair two lambdas: one builds the model with nothrow new from the
 * screen id (plus icon and level for some types), and one gives the finished model to the view.
 * Several types share one pair of classes, for example error and warning, or home lock and double
 * pump lock. A type with no case returns HMI_FAILURE_UNDEFINED and leaves both outputs null.
 */
#include "ScreenFactory.h"

#include "MS_DebugInformationScreenModel.h"
#include "MS_EditorScreenModel.h"
#include "MS_FailureDetailsScreenModel.h"
#include "MS_FailureScreenModel.h"
#include "MS_FullScreenImageTestModel.h"
#include "MS_HelpScreenDynamicModel.h"
#include "MS_HelpScreenModel.h"
#include "MS_HomeLockScreenModel.h"
#include "MS_HomeScreenModel.h"
#include "MS_MaxPowerScreenModel.h"
#include "MS_NotificationScreenModel.h"
#include "MS_PictureScreenModel.h"
#include "MS_PictureTestScreenModel.h"
#include "MS_StatusScreenModel.h"
#include "MS_SubMenuScreenModel.h"
#include "MS_VersionInformationScreenModel.h"
#include "VS_DebugInformationScreen.h"
#include "VS_FailureDetailsScreen.h"
#include "VS_FailureScreen.h"
#include "VS_FullEditorScreen.h"
#include "VS_FullScreenImageTest.h"
#include "VS_HalfEditorScreen.h"
#include "VS_HelpScreen.h"
#include "VS_HelpScreenDynamic.h"
#include "VS_HomeLockScreen.h"
#include "VS_HomeScreen.h"
#include "VS_MaxPowerScreen.h"
#include "VS_NotificationScreen.h"
#include "VS_PictureScreen.h"
#include "VS_PictureTestScreen.h"
#include "VS_StatusScreen.h"
#include "VS_SubMenuScreen.h"
#include "VS_VersionInformationScreen.h"

namespace Hmi {
namespace App {

namespace {

using Model::Screen::EditorScreenModel;

// One model class, EditorScreenModel, serves both editor types. The template argument picks the
// full or half view, and createScreen makes that choice.
template <typename EditorView>
FailureIdConstants createEditorScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                      ScreenFactory::AbstractScreen** view)
{
    // The first lambda builds the model and yields null instead of throwing when memory runs out.
    // The second lambda binds that model to the view through setScreenModel.
    return ScreenFactory::createModelViewPair<EditorScreenModel, EditorView>(
        model, view, [screenId] { return new (std::nothrow) EditorScreenModel(screenId); },
        [](EditorView& screen, EditorScreenModel* editor) { screen.setScreenModel(editor); });
}

// The only helper whose model gets the icon and level, and whose view gets the
// pending-configuration flag. It serves both the sub menu and the welcome type.
FailureIdConstants createSubMenuScreen(uint32_t screenId, const char* targetIcon, uint32_t level,
                                       bool initialConfigurationPending, ScreenFactory::AbstractScreenModel** model,
                                       ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::SubMenuScreenModel;
    using View::Screen::SubMenuScreen;
    return ScreenFactory::createModelViewPair<SubMenuScreenModel, SubMenuScreen>(
        model, view,
        [screenId, targetIcon, level] { return new (std::nothrow) SubMenuScreenModel(screenId, targetIcon, level); },
        [initialConfigurationPending](SubMenuScreen& screen, SubMenuScreenModel* subMenu) {
            // This runs before setModel, so the flag is already on the view when the view receives
            // its model.
            screen.setInitialConfigurationPending(initialConfigurationPending);
            screen.setModel(subMenu);
        });
}

// The home model also takes the target icon; the level and the pending flag are not used for this
// type.
FailureIdConstants createHomeScreen(uint32_t screenId, const char* targetIcon,
                                    ScreenFactory::AbstractScreenModel** model, ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::HomeScreenModel;
    using View::Screen::HomeScreen;
    return ScreenFactory::createModelViewPair<HomeScreenModel, HomeScreen>(
        model, view, [screenId, targetIcon] { return new (std::nothrow) HomeScreenModel(screenId, targetIcon); },
        [](HomeScreen& screen, HomeScreenModel* home) { screen.setScreenModel(home); });
}

FailureIdConstants createStatusScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                      ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::StatusScreenModel;
    using View::Screen::StatusScreen;
    // Same shape as createPlainScreen, instantiated for StatusScreenModel and StatusScreen.
    return ScreenFactory::createModelViewPair<StatusScreenModel, StatusScreen>(
        model, view, [screenId] { return new (std::nothrow) StatusScreenModel(screenId); },
        [](StatusScreen& screen, StatusScreenModel* status) { screen.setScreenModel(status); });
}

// The rows whose model takes only the screen id and whose view takes its model.
template <typename ModelClass, typename ViewClass>
FailureIdConstants createPlainScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                     ScreenFactory::AbstractScreen** view)
{
    // ModelClass must be constructible from a uint32_t, and ViewClass must offer
    // setScreenModel(ModelClass*). Any pair that lacks either fails to compile here.
    return ScreenFactory::createModelViewPair<ModelClass, ViewClass>(
        model, view, [screenId] { return new (std::nothrow) ModelClass(screenId); },
        [](ViewClass& screen, ModelClass* screenModel) { screen.setScreenModel(screenModel); });
}

// Serves both error and warning. The model gets only the screen id, not which of the two types
// asked for it.
FailureIdConstants createFailureScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                       ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::FailureScreenModel;
    using View::Screen::FailureScreen;
    return ScreenFactory::createModelViewPair<FailureScreenModel, FailureScreen>(
        model, view, [screenId] { return new (std::nothrow) FailureScreenModel(screenId); },
        [](FailureScreen& screen, FailureScreenModel* failure) { screen.setScreenModel(failure); });
}

// Serves both error details and warning details, with the screen id as the model's only input.
FailureIdConstants createFailureDetailsScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                              ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::FailureDetailsScreenModel;
    using View::Screen::FailureDetailsScreen;
    return ScreenFactory::createModelViewPair<FailureDetailsScreenModel, FailureDetailsScreen>(
        model, view, [screenId] { return new (std::nothrow) FailureDetailsScreenModel(screenId); },
        [](FailureDetailsScreen& screen, FailureDetailsScreenModel* details) { screen.setScreenModel(details); });
}

// Home lock and double pump lock share this pair. Only the screen id tells them apart.
FailureIdConstants createHomeLockScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                        ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::HomeLockScreenModel;
    using View::Screen::HomeLockScreen;
    return ScreenFactory::createModelViewPair<HomeLockScreenModel, HomeLockScreen>(
        model, view, [screenId] { return new (std::nothrow) HomeLockScreenModel(screenId); },
        [](HomeLockScreen& screen, HomeLockScreenModel* lock) { screen.setScreenModel(lock); });
}

// The notification model is built from the screen id alone.
FailureIdConstants createNotificationScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                            ScreenFactory::AbstractScreen** view)
{
    using Model::Screen::NotificationScreenModel;
    using View::Screen::NotificationScreen;
    return ScreenFactory::createModelViewPair<NotificationScreenModel, NotificationScreen>(
        model, view, [screenId] { return new (std::nothrow) NotificationScreenModel(screenId); },
        [](NotificationScreen& screen, NotificationScreenModel* note) { screen.setScreenModel(note); });
}

} // namespace

// A type whose screen classes do not exist yet is refused as types 0 and 19 are.
FailureIdConstants ScreenFactory::createScreen(UIDL::ScreenType type, uint32_t screenId, AbstractScreenModel** model,
                                               AbstractScreen** view, const char* targetIcon, uint32_t level,
                                               bool initialConfigurationPending)
{
    *model = nullptr;
    *view = nullptr;
    // Both outputs are already null at this point, so the default branch returns with nothing
    // allocated.
    switch (type) {
    case UIDL::SCREEN_TYPE_SUB_MENU:
    // Welcome uses the sub menu classes; its icon, level and pending flag pass through unchanged.
    case UIDL::SCREEN_TYPE_WELCOME:
        // ScreenInstance::createScreen passes its navigationDepth in as level, and that value
        // reaches SubMenuScreenModel here.
        return createSubMenuScreen(screenId, targetIcon, level, initialConfigurationPending, model, view);
    case UIDL::SCREEN_TYPE_EDITOR_FULL:
        return createEditorScreen<View::Screen::FullEditorScreen>(screenId, model, view);
    case UIDL::SCREEN_TYPE_EDITOR_HALF:
        // Same EditorScreenModel as the full editor; only the view class differs.
        return createEditorScreen<View::Screen::HalfEditorScreen>(screenId, model, view);
    case UIDL::SCREEN_TYPE_HOME:
        return createHomeScreen(screenId, targetIcon, model, view);
    case UIDL::SCREEN_TYPE_STATUS:
        return createStatusScreen(screenId, model, view);
    case UIDL::SCREEN_TYPE_TEST:
        // The test type builds the full-screen image test pair, not PictureTestScreen.
        return createPlainScreen<Model::Screen::FullScreenImageTestModel, View::Screen::FullScreenImageTest>(
            screenId, model, view);
    case UIDL::SCREEN_TYPE_INFO:
        return createPlainScreen<Model::Screen::VersionInformationScreenModel, View::Screen::VersionInformationScreen>(
            screenId, model, view);
    case UIDL::SCREEN_TYPE_DEBUG:
        return createPlainScreen<Model::Screen::DebugInformationScreenModel, View::Screen::DebugInformationScreen>(
            screenId, model, view);
    case UIDL::SCREEN_TYPE_HELP:
    // Default help builds the same classes as help.
    case UIDL::SCREEN_TYPE_DEFAULT_HELP:
        return createPlainScreen<Model::Screen::HelpScreenModel, View::Screen::HelpScreen>(screenId, model, view);
    case UIDL::SCREEN_TYPE_HELP_DYNAMIC:
        return createPlainScreen<Model::Screen::HelpScreenDynamicModel, View::Screen::HelpScreenDynamic>(screenId,
                                                                                                         model, view);
    case UIDL::SCREEN_TYPE_MAXPOWER:
        return createPlainScreen<Model::Screen::MaxPowerScreenModel, View::Screen::MaxPowerScreen>(screenId, model,
                                                                                                   view);
    // Pictures maps to the picture test pair, while show picture below maps to PictureScreen. The
    // two are different classes.
    case UIDL::SCREEN_TYPE_PICTURES:
        return createPlainScreen<Model::Screen::PictureTestScreenModel, View::Screen::PictureTestScreen>(screenId,
                                                                                                         model, view);
    case UIDL::SCREEN_TYPE_SHOW_PICTURE:
        return createPlainScreen<Model::Screen::PictureScreenModel, View::Screen::PictureScreen>(screenId, model, view);
    case UIDL::SCREEN_TYPE_HOMELOCK:
    // Double pump lock gets the home lock classes.
    case UIDL::SCREEN_TYPE_DOUBLEPUMPLOCK:
        return createHomeLockScreen(screenId, model, view);
    case UIDL::SCREEN_TYPE_NOTIFICATION:
        return createNotificationScreen(screenId, model, view);
    case UIDL::SCREEN_TYPE_ERROR:
    case UIDL::SCREEN_TYPE_WARNING:
        return createFailureScreen(screenId, model, view);
    case UIDL::SCREEN_TYPE_ERROR_DETAILS:
    case UIDL::SCREEN_TYPE_WARNING_DETAILS:
        return createFailureDetailsScreen(screenId, model, view);
    default:
        // Any type without a case ends here, including SCREEN_TYPE_UNDEFINED, which deleteScreen
        // stores as the reset type.
        return HMI_FAILURE_UNDEFINED;
    }
}

} // namespace App
} // namespace Hmi
