/*
 * Implements ScreenFactory::createScreen for tests. Every call is counted, types outside the built
 * set are refused, and the rest get a TestScreenModel paired with a flat, overlay or half-overlay
 * test view. Failures registered through failScreen sit in a mutex-guarded map and are set on the
 * new model as its error.
 */
#include "TestScreenFactory.h"

#include "ScreenFactory.h"
#include "ScreenInstance.h"
#include "TestScreens.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

std::mutex failuresMutex;
// Keyed by screen id, so a later failScreen for the same id replaces the earlier failure.
std::map<uint32_t, FailureIdConstants> failures;
// This is atomic, so creationCount may read it from a thread other than the one creating screens.
std::atomic<uint32_t> creations{0};

FailureIdConstants failureOf(uint32_t screenId)
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    const auto found = failures.find(screenId);
    // An id that was never failed reports HMI_FAILURE_NONE.
    return found != failures.end() ? found->second : HMI_FAILURE_NONE;
}

bool isHalfOverlay(UIDL::ScreenType type)
{
    return type == UIDL::SCREEN_TYPE_EDITOR_HALF;
}

bool isBuilt(UIDL::ScreenType type)
{
    // The range test relies on the enum's order, and the main menu is refused even though it lies
    // inside that range.
    return type >= UIDL::SCREEN_TYPE_SUB_MENU && type <= UIDL::SCREEN_TYPE_SHOW_PICTURE &&
        type != UIDL::SCREEN_TYPE_MAINMENU;
}

} // namespace

namespace TestScreenFactory {

void failScreen(uint32_t screenId, FailureIdConstants failure)
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    failures[screenId] = failure;
}

void clearFailures()
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    failures.clear();
}

uint32_t creationCount()
{
    return creations.load();
}

} // namespace TestScreenFactory

namespace Hmi {
namespace App {

FailureIdConstants ScreenFactory::createScreen(UIDL::ScreenType type, uint32_t screenId, AbstractScreenModel** model,
                                               AbstractScreen** view, const char*, uint32_t, bool)
{
    using TestScreens::TestScreenModel;
    *model = nullptr;
    *view = nullptr;
    // The count goes up before the type check, so refused types count as creations too.
    ++creations;
    if (!isBuilt(type)) {
        return HMI_FAILURE_UNDEFINED;
    }
    // The failure is looked up once and captured by value, so a later failScreen does not affect
    // this creation.
    const FailureIdConstants failure = failureOf(screenId);
    auto makeModel = [screenId, failure]() {
        // A nothrow new gives null instead of throwing, and the error is set only on a model that
        // exists.
        TestScreenModel* made = new (std::nothrow) TestScreenModel(screenId);
        if (made != nullptr && failure != HMI_FAILURE_NONE) {
            made->setError(failure);
        }
        return made;
    };
    // Through the view's own class: the overlay base has a model setter of its own.
    auto bind = [](auto& screen, AbstractScreenModel* screenModel) { screen.setAbstractScreenModel(screenModel); };
    // This test comes first, so the half editor always gets the half-overlay view whatever the
    // general overlay test would say.
    if (isHalfOverlay(type)) {
        return createModelViewPair<TestScreenModel, TestScreens::TestHalfOverlayScreen>(model, view, makeModel, bind);
    }
    if (ScreenInstance::isScreenTypeOverlayScreen(type)) {
        return createModelViewPair<TestScreenModel, TestScreens::TestOverlayScreen>(model, view, makeModel, bind);
    }
    // Every other built type gets the flat TestScreen.
    return createModelViewPair<TestScreenModel, TestScreens::TestScreen>(model, view, makeModel, bind);
}

} // namespace App
} // namespace Hmi
