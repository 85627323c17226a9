#ifndef ME_NUMERIC_MODEL_H
#define ME_NUMERIC_MODEL_H

#include "ME_EditorElementModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// An element that changes one numeric parameter with the wheel: each step lands on the
// grid of the step size, stays within the parameter's limits and is handed to the base,
// which writes it at once or keeps it for the screen's transaction.
class NumericModel : public EditorElementModel
{
public:
    static constexpr float step0_001 = 0.001f;
    static constexpr float step0_01 = 0.01f;
    static constexpr float step0_1 = 0.1f;
    static constexpr float step1 = 1.0f;
    static constexpr float step10 = 10.0f;
    static constexpr float step100 = 100.0f;
    static constexpr float largeStep0_001 = 0.003f;
    static constexpr float largeStep0_01 = 0.03f;
    static constexpr float largeStep0_1 = 0.3f;
    static constexpr float largeStep1 = 3.0f;
    static constexpr float largeStep10 = 30.0f;
    static constexpr float largeStep100 = 300.0f;
    static constexpr float limit0_1 = 0.1f;
    static constexpr float limit1 = 1.0f;
    static constexpr float limit10 = 10.0f;
    static constexpr float limit100 = 100.0f;
    static constexpr float limit1000 = 1000.0f;
    static constexpr float limitNeg0_1 = -0.1f;
    static constexpr float limitNeg1 = -1.0f;
    static constexpr float limitNeg10 = -10.0f;
    static constexpr float limitNeg100 = -100.0f;
    static constexpr float limitNeg1000 = -1000.0f;
    // The single-precision machine epsilon, 2^-23.
    static constexpr float floatTolerance = 1.1920929e-07f;

    NumericModel(const uint32_t& uidlPosition, AbstractModel* parent);
    NumericModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent);
    ~NumericModel() override = default;

    bool isSelectable() const override { return true; }
    void refreshParameter() override;

    bool incrementValue(bool fast, uint16_t count);
    bool decrementValue(bool fast, uint16_t count);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
