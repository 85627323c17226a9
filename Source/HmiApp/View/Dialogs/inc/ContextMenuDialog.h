#ifndef CONTEXT_MENU_DIALOG_H
#define CONTEXT_MENU_DIALOG_H

#include "AbstractWidget.h"
#include "Label.h"
#include "MW_ContextMenuListModel.h"
#include "Rect.h"
#include "StyleColors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class ContextModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Screen {
class AbstractScreen;
} // namespace Screen
namespace Widget {
class ContextMenuList;
} // namespace Widget

namespace Dialog {

// The one context menu: a window over the whole display that disables the screen and
// the widget that opened it and shows the screen's menu in the bottom-right corner.
class ContextMenuDialog : public Core::Gui::AbstractWidget
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    static const Core::Entities::Rect dialogRect;
    static const Core::Entities::Rect screenIdLabelRect;
    static constexpr ColorDefinition_enum dialogBackgroundColor = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum screenIdTextColor = Core::Gui::StyleColors::COLOR_1;
    static constexpr int16_t contextListWidth = 240;

    // Built on first use and never destroyed: screens that outlive the kit's shutdown
    // must not find it gone.
    static ContextMenuDialog& getInstance();
    // The dialog when it has been built, else null; builds nothing.
    static ContextMenuDialog* existingInstance();

    void open(Core::Gui::AbstractWidget* caller, Screen::AbstractScreen* screen);
    void close();
    // For a screen that is being deleted: it is not touched again.
    void destroy();
    bool isOpen() const;
    bool isPending();
    void setContextMenuListPosition();
    void setScreenIdText(uint32_t screenId);
    void executeCurrentItemAction();

    Model::Widget::ContextMenuListModel& getListModel() { return contextMenuModel; }
    Widget::ContextMenuList* getList() const { return contextMenu; }
    const std::string& getScreenIdString() const { return screenIdString; }

    void paintEvent(LCD_RECT* rect) override;
    void modelEvent(Core::Gui::ModelEventType_enum type) override;
    void userEvent(Core::Application::Event& event) override;

private:
    ContextMenuDialog();
    ~ContextMenuDialog() override;

    bool ownsItsWindow() const;
    void restoreWidget(Core::Gui::AbstractWidget* widget, bool wasEnabled, bool hadFocus);
    void scroll(bool up);

    Core::Gui::AbstractWidget* caller;
    Screen::AbstractScreen* screen;
    bool focusFromCaller;
    bool callerWasEnabled;
    bool focusFromScreen;
    bool screenWasEnabled;
    Model::Widget::ContextModel* contextModel;
    std::string screenIdString;
    Core::Gui::Label screenIdLabel;
    Widget::ContextMenuList* contextMenu;
    Model::Widget::ContextMenuListModel contextMenuModel;
    bool fullScreenUpdate;
};

} // namespace Dialog
} // namespace View
} // namespace App
} // namespace Hmi

#endif
