#ifndef ABSTRACT_SCREEN_H
#define ABSTRACT_SCREEN_H

#include "AbstractWidget.h"
#include "Rect.h"
#include "Size.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class AbstractScreenModel;
} // namespace Screen
namespace Widget {
class ContextModel;
class InfoBoxModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Widget {
class InfoPane;
} // namespace Widget

namespace Screen {

// The base of every screen view: the window right of the main-menu column with the
// info pane in its bottom-right corner, and the keys every screen shares.
class AbstractScreen : public Core::Gui::AbstractWidget
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    enum UpdateInfoBoxType_enum
    {
        InfoBoxAutoUpdate = 0,
        InfoBoxForcedFocus = 1,
        InfoBoxForcedUnfocus = 2
    };

    static const Core::Entities::Size InfoPaneSize;
    static constexpr ColorDefinition_enum infoBoxColor = Core::Gui::StyleColors::COLOR_5;
    // Right of the main-menu column, the full height of the display.
    static const Core::Entities::Rect screenRect;

    AbstractScreen(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~AbstractScreen() override;

    void setBackgroundColor(const unsigned& color) override;
    void focusEvent(bool hasFocus) override;
    void userEvent(Core::Application::Event& event) override;

    // The state the navigation keeps for the screen in its history; 0 for screens
    // without one.
    virtual uint16_t getScreenState() const;
    virtual void setScreenState(uint16_t state);
    virtual void clearSelection();
    virtual Model::Widget::InfoBoxModel* getInfoBoxModel();
    virtual Model::Widget::ContextModel* getContextHintModel();

    void setInfoBoxColor(ColorDefinition_enum color);
    void setInfoPaneVisible(bool visible);
    Model::Screen::AbstractScreenModel* getAbstractScreenModel() const;
    void setAbstractScreenModel(Model::Screen::AbstractScreenModel* model);
    Model::Widget::ContextModel* getContextModel();
    Widget::InfoPane* getInfoPane() const { return infoPane; }

    void updateInfoBox(UpdateInfoBoxType_enum type);
    void updateContextHint(bool screenHasFocus);

protected:
    void init(const Core::Entities::Rect& rect);

    Widget::InfoPane* infoPane;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
