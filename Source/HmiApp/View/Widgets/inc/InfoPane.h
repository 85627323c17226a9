#ifndef INFO_PANE_H
#define INFO_PANE_H

#include "AbstractWidget.h"
#include "GuiNamespace.h"
#include "Rect.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class ContextModel;
class InfoBoxModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Widget {

class ContextHint;
class InfoBox;

// The bottom-right corner of every screen: the info box with its rounded corner and,
// beneath it, the context hint.
class InfoPane : public Core::Gui::AbstractWidget
{
public:
    static const Core::Entities::Rect InfoBoxRect;
    static const Core::Entities::Rect ContextHintRect;
    static constexpr int16_t cornerRadius = 15;
    static constexpr Core::Gui::Color DefaultForegroundColor = 0xFFFFFF;
    static constexpr Core::Gui::Color DefaultBackgroundColor = 0xFFFFFF;
    static constexpr int16_t InfoBoxTextPadding = 8;

    InfoPane(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~InfoPane() override;

    void setBackgroundColor(Core::Gui::Color color);
    void setForegroundColor(Core::Gui::Color color);
    void setInfoBoxVisible(bool visible);
    void setContextHintVisible(bool visible);
    void setInfoBoxModel(Model::Widget::InfoBoxModel* model);
    void setContextModel(Model::Widget::ContextModel* model);
    void arrangeInfoPaneChilds();

    InfoBox* getInfoBox() const { return infoBox; }
    ContextHint* getContextHint() const { return contextHint; }

    void paintEvent(LCD_RECT* rect) override;

private:
    InfoBox* infoBox;
    ContextHint* contextHint;
    Core::Gui::Color bkColor;
    Core::Gui::Color color;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
