#ifndef ME_PROGRESS_BAR_ELEMENT_MODEL_H
#define ME_PROGRESS_BAR_ELEMENT_MODEL_H

#include "DynamicText.h"
#include "ME_EditorElementModel.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// How far a polled pump parameter lies between its limits, in percent; never selected.
class ProgressBarElementModel : public EditorElementModel
{
public:
    static constexpr uint32_t MaxPercent = 100;
    static constexpr uint32_t MinPercent = 0;
    // Longest mode text read, with its terminating zero.
    static constexpr size_t modeBufferSize = 50;

    ProgressBarElementModel(const uint32_t& uidlPosition, AbstractModel* parent);

    bool isSelectable() const override { return false; }
    void refreshParameter() override;

    Core::Gui::DynamicText* getInfo() { return &dynamicText; }
    bool isInverted() const { return invertedMode; }
    uint32_t getProgress() const;

private:
    bool invertedMode;
    Core::Gui::DynamicText dynamicText;

    void readEntry(const uint32_t& uidlPosition);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
