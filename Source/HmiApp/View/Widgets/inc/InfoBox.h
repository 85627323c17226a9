#ifndef INFO_BOX_H
#define INFO_BOX_H

#include "AbstractWidget.h"
#include "GuiNamespace.h"
#include "StyleColors.h"
#include "TextBox.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class InfoBoxModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Widget {

// The help text of the screen or of its focused element, in the info pane.
class InfoBox : public Core::Gui::AbstractWidget
{
public:
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum defaultBackgroundColor =
        Core::Gui::StyleColors::COLOR_5;

    InfoBox(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~InfoBox() override = default;

    void setModel(Model::Widget::InfoBoxModel* model);
    Model::Widget::InfoBoxModel* getModel() const;
    // The fill behind the text only; the widget's own background stays the pane's.
    void setBackgroundColor(Core::Gui::Color color) { bkColor = color; }

    void paintEvent(LCD_RECT* rect) override;
    void resizeEvent() override;

private:
    void bindModel(Model::Widget::InfoBoxModel* model);
    void clearModelBinding(Model::Widget::InfoBoxModel* model);

    Core::Gui::Color bkColor;
    Core::Gui::TextBox textBox;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
