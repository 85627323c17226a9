/*
 * Shows the text of an InfoBoxModel in a text box that covers the whole widget, drawn over a plain
 * background fill. setModel moves the two-way link from the old model to the new one: it unbinds
 * the old model, binds the new one and repaints; passing null only unbinds. The text is drawn only
 * while the widget is enabled, but the background is always filled.
 */
#include "InfoBox.h"

#include "GUI.h"
#include "MW_InfoBoxModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Model::Widget::InfoBoxModel;

InfoBox::InfoBox(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), bkColor(0xFFFFFF), textBox(nullptr)
{
    textBox.setParent(this);
    // Called here so the text box starts out sized to the widget.
    resizeEvent();
}

void InfoBox::setModel(InfoBoxModel* model)
{
    InfoBoxModel* old = getModel();
    setAbstractModel(model);
    // Setting the same model again still unbinds it and binds it anew, which reloads its text.
    if (model != nullptr) {
        clearModelBinding(old);
        bindModel(model);
        update();
    } else if (old != nullptr) {
        clearModelBinding(old);
        update();
    }
}

InfoBoxModel* InfoBox::getModel() const
{
    return static_cast<InfoBoxModel*>(getAbstractModel());
}

void InfoBox::bindModel(InfoBoxModel* model)
{
    model->setWidget(this);
    // The text is asked first: a UIDL text without an id marks the model as failed.
    Core::Gui::DynamicText* text = model->getInfoBoxText();
    // On error the box shows empty text instead of the returned pointer.
    if (model->hasError()) {
        textBox.setText("");
    } else {
        textBox.setText(text);
    }
}

void InfoBox::clearModelBinding(InfoBoxModel* model)
{
    if (model != nullptr) {
        model->setWidget(nullptr);
    }
    // The text is cleared and then set to empty, so nothing from the old model stays visible.
    textBox.clearText();
    textBox.setText("");
}

void InfoBox::resizeEvent()
{
    textBox.setRect(Rect(0, 0, getWidth(), getHeight()));
    // The parent is repainted because the area this widget covers has changed.
    if (AbstractWidget* parent = getParent()) {
        parent->update();
    }
}

void InfoBox::paintEvent(LCD_RECT*)
{
    const Rect area = textBox.getRect();
    GUI_SetColor(bkColor);
    GUI_SetBkColor(bkColor);
    // The fill covers the text box rectangle, which resizeEvent keeps at the origin with the
    // widget's size, so the whole widget is cleared.
    GUI_FillRect(area.x(), area.y(), area.x1(), area.y1());
    if (isEnabled()) {
        textBox.paint();
    }
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
