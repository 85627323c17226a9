#ifndef TEST_SUPPORT_RECORDING_MODEL_H
#define TEST_SUPPORT_RECORDING_MODEL_H

#include "AbstractModel.h"
#include "GuiNamespace.h"

#include <vector>

// A model without a view that keeps every model event it is sent.
class RecordingModel : public Hmi::App::Model::Widget::AbstractModel
{
public:
    void sendModelEvent(Hmi::Core::Gui::ModelEventType_enum type) override { events.push_back(type); }

    size_t count(Hmi::Core::Gui::ModelEventType_enum type) const
    {
        size_t n = 0;
        for (auto event : events) {
            n += event == type ? 1 : 0;
        }
        return n;
    }

    std::vector<Hmi::Core::Gui::ModelEventType_enum> events;
};

#endif
