#ifndef MS_EDITOR_SCREEN_MODEL_H
#define MS_EDITOR_SCREEN_MODEL_H

#include "FailureId.h"
#include "GuiNamespace.h"
#include "ME_EditorElementModel.h"
#include "MS_AbstractScreenModel.h"

#include <cstdint>
#include <vector>

namespace Hmi {
namespace Service {
namespace ParameterService {
class ParameterService;
} // namespace ParameterService
} // namespace Service

namespace App {
namespace Model {
namespace Screen {

// The model of an editor screen: its elements, in UIDL order, built from the screen's
// item array. A screen whose items cannot all be built carries the first failure.
class EditorScreenModel : public AbstractScreenModel
{
public:
    using EditorElementModel = Element::EditorElementModel;
    using ElementModelList = std::vector<EditorElementModel*>;

    // Longest element type string read, with its terminating zero.
    static constexpr size_t typeStringBufferSize = 50;

    explicit EditorScreenModel(const uint32_t& screenId);
    ~EditorScreenModel() override;

    EditorScreenModel(const EditorScreenModel&) = delete;
    EditorScreenModel& operator=(const EditorScreenModel&) = delete;

    // Holds layout events back while an element waits for data, so the screen lays
    // out once, when the last one is ready.
    void sendModelEvent(Core::Gui::ModelEventType_enum event) override;
    using AbstractScreenModel::isPending;
    bool isPending() const override;

    ElementModelList* getElementModels() { return &elementModelList; }

protected:
    bool addEditorElements();
    EditorElementModel* createEditorElement(uint32_t position);
    bool editorElementFactory(const uint32_t& position, EditorElementModel** model, FailureIdConstants& failureId);

    ElementModelList elementModelList;
    Service::ParameterService::ParameterService& parameterService;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
