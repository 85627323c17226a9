#ifndef VE_HOME_IMAGE_H
#define VE_HOME_IMAGE_H

#include "Label.h"
#include "ME_HomeModel.h"
#include "ME_ShowImageModel.h"
#include "StyleColors.h"
#include "VE_ShowImage.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The picture of the home screen: "OFF" in its place while the pump is switched off, and
// framed with the hint while an external source gives the set point.
class HomeImage : public ShowImage
{
public:
    using HomeImageModel = Model::Element::HomeModel<Model::Element::ShowImageModel>;
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    static constexpr const char* offStateStr = "OFF";
    static constexpr ColorDefinition_enum textColorOffStateStringEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum textColorOffStateStringDisabled = Core::Gui::StyleColors::COLOR_40;
    static constexpr ColorDefinition_enum textColorExternalControlHintEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum textColorExternalControlHintDisabled = Core::Gui::StyleColors::COLOR_30;
    static constexpr ColorDefinition_enum externalControlHintFrameColorEnabled = Core::Gui::StyleColors::COLOR_15;
    static constexpr ColorDefinition_enum externalControlHintFrameColorDisabled = Core::Gui::StyleColors::COLOR_11;

    HomeImage(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    void paintEvent(LCD_RECT* rect) override;
    void setModel(EditorElementModel* model) override;

private:
    HomeImageModel* getHomeModel() const;

    Core::Gui::Label offStateText;
    Core::Gui::Label externalControlHintText;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
