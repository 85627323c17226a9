#ifndef ABSTRACT_WIDGET_H
#define ABSTRACT_WIDGET_H

// The base of everything with a window: one window of the GUI kit per widget, the
// widget tree being the window tree. The window's user data holds the widget's address,
// the only link back from a window to its widget.

#include "CO_Event.h"
#include "FailureId.h"
#include "GuiNamespace.h"
#include "Point.h"
#include "Rect.h"
#include "Size.h"
#include "WM.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class AbstractModel;
} // namespace Widget
} // namespace Model
} // namespace App

namespace Core {
namespace Gui {

// The window message by which the window manager hands an application event to the
// focused widget: the first message number the kit leaves to the program.
constexpr int ApplicationEventMessage = WM_USER + 1;

struct WidgetColorProperty
{
    bool enabled = false; // the colour has been set
    GUI_COLOR color = 0;
};

class AbstractWidget
{
public:
    enum FocusReason_enum
    {
        MAINMENU = 0,
        DIALOG = 1,
        UNKNOWN = 2
    };

    // Hands a painted screen rectangle to the display window; the host installs it.
    using FlushHook = void (*)(unsigned x, unsigned y, unsigned width, unsigned height);
    static void setFlushHook(FlushHook hook);
    // Also for what is drawn outside the window manager (the start-up screen).
    static FlushHook getFlushHook();

    AbstractWidget(const Entities::Rect& rect, AbstractWidget* parent);
    virtual ~AbstractWidget();

    virtual void setParent(AbstractWidget* parent);
    virtual void setFocus(bool focus, FocusReason_enum reason);
    virtual void update();
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    virtual void setSelected(bool selected);
    virtual void setBackgroundColor(const unsigned& color);
    virtual void setForegroundColor(const unsigned& color);
    // -1: no preference, a layout keeps the current size.
    virtual int16_t getPreferredHeightForWidth(int16_t width);
    virtual int16_t getPreferredWidthForHeight(int16_t height);

    GUI_HWIN getHandle() const;
    AbstractWidget* getParent() const;
    bool hasChilds() const;
    AbstractWidget* getFirstChild();
    AbstractWidget* getNextChild(AbstractWidget* child);
    App::Model::Widget::AbstractModel* getAbstractModel() const;
    void setAbstractModel(App::Model::Widget::AbstractModel* model);

    void move(const uint16_t& x, const uint16_t& y);
    void move(const Entities::Point& position);
    void resize(const int& width, const int& height);
    void resize(const Entities::Size& size);
    int16_t getWidth() const;
    int16_t getHeight() const;
    int16_t getDesktopX() const;
    int16_t getDesktopY() const;
    int16_t getX() const;
    int16_t getY() const;
    Entities::Rect getRect() const;
    Entities::Rect getDesktopRect() const;
    Entities::Size getSize() const;
    void raise();
    void setStaysOnTop(bool onTop);
    void setHasTransparency(const bool& transparent);

    bool isFocused() const;
    bool isChildFocused();

    void updateAll();
    void updateNow();
    void repaint();

    bool isVisible() const;
    bool isEnabled() const;
    bool isSelected() const;
    void enableAutofillBackground();
    void disableAutofillBackground();

    bool isBackgroundColorSet() const;
    GUI_COLOR getBackgroundColor() const;
    bool isForegroundColorSet() const;
    GUI_COLOR getForegroundColor() const;
    void copyWidgetProperties(const AbstractWidget* other);

    void setSizePolicy(const SizePolicy_enum& policy);
    SizePolicy getSizePolicy() const;
    bool isLayoutManager() const;
    void setIsLayoutManager(bool isManager);

    void setError(FailureIdConstants id);
    FailureIdConstants getError() const;
    void clearError();
    bool hasError() const;

    virtual void paintEvent(LCD_RECT* rect) = 0;
    virtual void resizeEvent();
    virtual void focusEvent(bool gained);
    virtual void modelEvent(ModelEventType_enum type);
    // Leaves the event unaccepted.
    virtual void userEvent(Application::Event& event);
    virtual void resizeToParentEvent(AbstractWidget* child);
    virtual void showToParentEvent(AbstractWidget* child);
    virtual void hideToParentEvent(AbstractWidget* child);
    virtual void deleteToParentEvent(AbstractWidget* child);
    virtual void sizePolicyToParentEvent(AbstractWidget* child);

    AbstractWidget(const AbstractWidget&) = delete;
    AbstractWidget& operator=(const AbstractWidget&) = delete;

protected:
    void setWidgetPaintProperties();
    void paintAutoBackground(LCD_RECT* rect);

    FailureIdConstants failureId;
    App::Model::Widget::AbstractModel* abstractModel;
    GUI_HWIN handle;
    uint8_t boolProperties;
    WidgetColorProperty bkgColorProperty;
    WidgetColorProperty fgColorProperty;
    SizePolicy sizePolicy;
    bool flagWidgetIsLayoutManager;

private:
    enum BoolProperty_enum : uint8_t
    {
        propVisible = 0x01,
        propEnabled = 0x02,
        propSelected = 0x04,
        propAutoBkg = 0x08
    };

    bool property(BoolProperty_enum p) const;
    void setProperty(BoolProperty_enum p, bool on);
    // The widget a window's user data names; null for windows without one.
    static AbstractWidget* widgetOf(GUI_HWIN window);
    static void wmCallback(WM_MESSAGE* msg);
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
