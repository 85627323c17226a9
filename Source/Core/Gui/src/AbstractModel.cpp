#include "AbstractModel.h"

#include "AbstractWidget.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// Holds a failure id, a pending flag and one view widget; model events and repaints reach that
// view only when one is set, and a repaint only while the view is visible.
AbstractModel::AbstractModel() : failureId(HMI_FAILURE_NONE), view(nullptr), pending(false) {}

AbstractModel::~AbstractModel() = default;

bool AbstractModel::isPending()
{
    return pending;
}

void AbstractModel::setPending(bool value)
{
    pending = value;
}

void AbstractModel::sendModelEvent(Core::Gui::ModelEventType_enum type)
{
    if (view != nullptr) {
        view->modelEvent(type);
    }
}

void AbstractModel::setWidget(Core::Gui::AbstractWidget* widget)
{
    // Set by AbstractWidget::setAbstractModel; null detaches the model from any view.
    view = widget;
}

void AbstractModel::updateWidget()
{
    if (view != nullptr && view->isVisible()) {
        view->update();
    }
}

bool AbstractModel::hasError() const
{
    return failureId != HMI_FAILURE_NONE;
}

FailureIdConstants AbstractModel::getError() const
{
    return failureId;
}

void AbstractModel::setError(FailureIdConstants id)
{
    failureId = id;
}

void AbstractModel::clearError()
{
    failureId = HMI_FAILURE_NONE;
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
