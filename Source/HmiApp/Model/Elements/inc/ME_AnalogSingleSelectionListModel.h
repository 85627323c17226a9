#ifndef ME_ANALOG_SINGLE_SELECTION_LIST_MODEL_H
#define ME_ANALOG_SINGLE_SELECTION_LIST_MODEL_H

#include "ME_SingleSelectionListModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

extern const uint32_t AnalogInput_GetConfigChannel1Mapping[10];
extern const uint32_t AnalogInput_GetConfigChannel2Mapping[10];
extern const uint32_t AnalogInput_GetDefaultMapping[10];

// A selection list of an analog input's usage or signal type: a changed choice loads the
// pump's default settings of that input into the screen's transaction.
class AnalogSingleSelectionListModel : public SingleSelectionListModel
{
public:
    AnalogSingleSelectionListModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent);
    ~AnalogSingleSelectionListModel() override = default;

    bool checkItemAt(const uint16_t& index) override;
    void dataReceived(const Parameter& received) override;

    // Tests start each case from a run without a usage change.
    static void resetUsageTypeChangedForTest() { usageTypeChanged = false; }

private:
    Parameter signalType;
    Parameter usageType;
    // Whether the last tick on a usage-type list changed it; kept for the whole run.
    static bool usageTypeChanged;
    uint8_t channel;
    // The read of the input's channel: asked for without waiting, so that the elements of
    // one screen share it; only a tick before its answer waits for it.
    Parameter channelParameter;
    void takeChannel();

    void loadDefaultParameter(bool changed);
    void loadAllDefaultsChannel1();
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
