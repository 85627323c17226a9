#include "ScreenFactory.h"

#include "MS_EditorScreenModel.h"
#include "VS_FullEditorScreen.h"
#include "VS_HalfEditorScreen.h"

namespace Hmi {
namespace App {

namespace {

using Model::Screen::EditorScreenModel;

template <typename EditorView>
FailureIdConstants createEditorScreen(uint32_t screenId, ScreenFactory::AbstractScreenModel** model,
                                      ScreenFactory::AbstractScreen** view)
{
    return ScreenFactory::createModelViewPair<EditorScreenModel, EditorView>(
        model, view, [screenId] { return new (std::nothrow) EditorScreenModel(screenId); },
        [](EditorView& screen, EditorScreenModel* editor) { screen.setScreenModel(editor); });
}

} // namespace

// A type whose screen classes do not exist yet is refused as types 0 and 19 are.
FailureIdConstants ScreenFactory::createScreen(UIDL::ScreenType type, uint32_t screenId, AbstractScreenModel** model,
                                               AbstractScreen** view, const char*, uint32_t, bool)
{
    *model = nullptr;
    *view = nullptr;
    switch (type) {
    case UIDL::SCREEN_TYPE_EDITOR_FULL:
        return createEditorScreen<View::Screen::FullEditorScreen>(screenId, model, view);
    case UIDL::SCREEN_TYPE_EDITOR_HALF:
        return createEditorScreen<View::Screen::HalfEditorScreen>(screenId, model, view);
    default:
        return HMI_FAILURE_UNDEFINED;
    }
}

} // namespace App
} // namespace Hmi
