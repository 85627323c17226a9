#ifndef ABSTRACT_MODEL_H
#define ABSTRACT_MODEL_H

// The base of every HMI model: it drives one widget, its view.

#include "FailureId.h"
#include "GuiNamespace.h"

namespace Hmi {
namespace Core {
namespace Gui {
class AbstractWidget;
} // namespace Gui
} // namespace Core

namespace App {
namespace Model {
namespace Widget {

class AbstractModel
{
public:
    AbstractModel();
    virtual ~AbstractModel();

    virtual bool isPending();
    virtual void setPending(bool value);
    // Passes the event to the view's modelEvent; nothing without a view.
    virtual void sendModelEvent(Core::Gui::ModelEventType_enum type);

    void setWidget(Core::Gui::AbstractWidget* widget);
    // Repaints the view while it is visible.
    void updateWidget();

    bool hasError() const;
    FailureIdConstants getError() const;
    void setError(FailureIdConstants id);
    void clearError();

protected:
    FailureIdConstants failureId;
    Core::Gui::AbstractWidget* view;
    bool pending;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
