#ifndef SLIDER_H
#define SLIDER_H

#include "GuiElement.h"
#include "Image.h"
#include "RH_StyleManager.h"
#include "Rect.h"
#include "Size.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// A horizontal bar with a handle that shows where a value lies between two limits.
// It has no window: its owner paints it inside its own paint event.
class Slider : public Core::Gui::GuiElement
{
public:
    static constexpr Service::ResourceHandling::StyleManager::ImageDefinition_enum sliderBarImageDefinition =
        Service::ResourceHandling::StyleManager::SliderIcon;
    static constexpr Service::ResourceHandling::StyleManager::ImageDefinition_enum sliderHandleImageDefinition =
        Service::ResourceHandling::StyleManager::SliderHandle;

    Slider();
    ~Slider() override = default;

    void setParent(Core::Gui::AbstractWidget* widget) override;
    void setRect(const Core::Entities::Rect& rect) override;
    Core::Entities::Size paint() override;

    void setBoundaries(const int32_t& min, const int32_t& max);
    void setValue(const int32_t& value);
    void setSelected(bool value) { selected = value; }

    uint16_t getXMin() const { return xMin; }
    uint16_t getXMax() const { return xMax; }

private:
    void updateOffsetPerStep();
    uint16_t handleOffset() const;

    bool selected = false;
    Core::Gui::Image sliderBarBkg;
    Core::Gui::Image sliderHandle;
    Core::Entities::Rect rect;
    int32_t minValue = 0;
    int32_t maxValue = 100;
    // Wide: the distance from the minimum of a 32-bit range needs 33 bits.
    int64_t currentValue = 0;
    uint16_t xMin = 0;
    uint16_t xMax = 0;
    float xOffsetPerStep = 0.0f;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
