#ifndef SCREEN_FACTORY_H
#define SCREEN_FACTORY_H

#include "AbstractScreen.h"
#include "FailureId.h"
#include "MS_AbstractScreenModel.h"
#include "ScreenKeys.h"

#include <cstdint>
#include <new>

namespace Hmi {
namespace App {

// The one place that knows which classes serve which screen type.
class ScreenFactory
{
public:
    using AbstractScreenModel = Model::Screen::AbstractScreenModel;
    using AbstractScreen = View::Screen::AbstractScreen;

    static FailureIdConstants createScreen(UIDL::ScreenType type, uint32_t screenId, AbstractScreenModel** model,
                                           AbstractScreen** view, const char* targetIcon, uint32_t level,
                                           bool initialConfigurationPending);

    // The model is built first, so a screen with invalid UIDL content never creates a
    // window; a view error deletes the view, then the model.
    template <typename ModelClass, typename ViewClass, typename MakeModel, typename Bind>
    static FailureIdConstants createModelViewPair(AbstractScreenModel** model, AbstractScreen** view,
                                                  MakeModel makeModel, Bind bind)
    {
        *model = nullptr;
        *view = nullptr;
        ModelClass* newModel = makeModel();
        if (newModel == nullptr) {
            return HMI_END_OF_INTERNAL_HEAP;
        }
        if (newModel->hasError()) {
            const FailureIdConstants failure = newModel->getError();
            delete newModel;
            return failure;
        }
        ViewClass* newView = new (std::nothrow) ViewClass(nullptr);
        if (newView == nullptr) {
            delete newModel;
            return HMI_END_OF_INTERNAL_HEAP;
        }
        if (newView->hasError()) {
            const FailureIdConstants failure = newView->getError();
            delete newView;
            delete newModel;
            return failure;
        }
        bind(*newView, newModel);
        *model = newModel;
        *view = newView;
        return HMI_FAILURE_NONE;
    }
};

} // namespace App
} // namespace Hmi

#endif
