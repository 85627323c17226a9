/*
 * A help screen with a plain, non-scrolling text box. The model's help text is set once when the
 * model is set and is painted over the overlay on every paint. Enter or Back go back through
 * leaveOnEnterOrBack, and info box and context hint are both off.
 */
#include "VS_HelpScreenDynamic.h"

#include "CO_Event.h"
#include "MS_HelpScreenDynamicModel.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;

const Rect HelpScreenDynamic::textRect(27, 8, 380, 256);

HelpScreenDynamic::HelpScreenDynamic(Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, overlayColor, defaultLblTitleColorEnabled, defaultLblSubtitleColorEnabled, parent),
      textBox(new Core::Gui::TextBox(textRect, this))
{
    setOverlayBackgroundColor(overlayColor, overlayColor);
    textBox->setRect(textRect);
    setVisible(true);
    setInfoPaneVisible(false);
}

HelpScreenDynamic::~HelpScreenDynamic() = default;

void HelpScreenDynamic::setScreenModel(Model::Screen::HelpScreenDynamicModel* model)
{
    setAbstractScreenModel(model);
    if (model != nullptr && textBox) {
        textBox->setText(model->getHelpText());
    }
}

Model::Screen::HelpScreenDynamicModel* HelpScreenDynamic::getScreenModel() const
{
    return static_cast<Model::Screen::HelpScreenDynamicModel*>(getAbstractScreenModel());
}

void HelpScreenDynamic::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    // The box is painted after the overlay, so the text lies on top of it.
    textBox->paint();
}

void HelpScreenDynamic::userEvent(Event& event)
{
    if (!leaveOnEnterOrBack(event)) {
        AbstractScreen::userEvent(event);
    }
}

Model::Widget::InfoBoxModel* HelpScreenDynamic::getInfoBoxModel()
{
    return nullptr;
}

Model::Widget::ContextModel* HelpScreenDynamic::getContextHintModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
