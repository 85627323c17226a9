/*
 * Base for all screens: it owns an InfoPane pinned to the bottom-right corner of the screen and
 * keeps the pane's info box and context hint in step with the model, the focus and the navigation
 * lock. setAbstractScreenModel and focusEvent both end in updateInfoBox, which decides whether the
 * pane shows the model's info box; updateContextHint decides the hint. Back, LongBack and
 * ContextMenu key releases go to the navigation seam. The screen state and selection hooks do
 * nothing here. The destructor deletes the pane and closes a context menu dialog that is still
 * open.
 */
#include "AbstractScreen.h"

#include "ContextMenuDialog.h"
#include "INavigationSeam.h"
#include "InfoPane.h"
#include "MS_AbstractScreenModel.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Screen::AbstractScreenModel;
using Model::Widget::ContextModel;
using Model::Widget::InfoBoxModel;
using Widget::InfoPane;

// Fixed pane size; init places the pane flush with the screen's bottom-right corner.
const Core::Entities::Size AbstractScreen::InfoPaneSize(154, 235);
// Spans x 69 to 480 (69 + 411) over the full 272 rows.
const Rect AbstractScreen::screenRect(69, 0, 411, 272);

AbstractScreen::AbstractScreen(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), infoPane(nullptr)
{
    // The pane must exist before setInfoBoxColor, which writes to it.
    init(rect);
    setInfoBoxColor(infoBoxColor);
}

AbstractScreen::~AbstractScreen()
{
    delete infoPane;
    // The dialog is destroyed only if one exists and is open.
    Dialog::ContextMenuDialog* dialog = Dialog::ContextMenuDialog::existingInstance();
    if (dialog != nullptr && dialog->isOpen()) {
        dialog->destroy();
    }
}

void AbstractScreen::init(const Rect& rect)
{
    // For the 411 x 272 screen rect: x = 411 - 154 = 257 and y = 272 - 235 = 37, so the pane fills
    // the corner from (257, 37) to the bottom-right edge.
    infoPane = new InfoPane(Rect(static_cast<int16_t>(rect.width() - InfoPaneSize.width()),
                                 static_cast<int16_t>(rect.height() - InfoPaneSize.height()), InfoPaneSize.width(),
                                 InfoPaneSize.height()),
                            this);
}

void AbstractScreen::setBackgroundColor(const unsigned& color)
{
    // The pane takes the same background so it blends into the screen.
    infoPane->setBackgroundColor(color);
    AbstractWidget::setBackgroundColor(color);
}

void AbstractScreen::setInfoBoxColor(ColorDefinition_enum color)
{
    // The style enum is turned into a display colour through the StyleManager.
    infoPane->setForegroundColor(Service::ResourceHandling::StyleManager::getInstance().getColor(color));
}

void AbstractScreen::setInfoPaneVisible(bool visible)
{
    infoPane->setVisible(visible);
}

AbstractScreenModel* AbstractScreen::getAbstractScreenModel() const
{
    // Assumes the widget's model was set through setAbstractScreenModel, so the downcast holds.
    return static_cast<AbstractScreenModel*>(getAbstractModel());
}

void AbstractScreen::setAbstractScreenModel(AbstractScreenModel* model)
{
    setAbstractModel(model);
    // Auto mode: the current focus decides whether the new model's info box is shown.
    updateInfoBox(InfoBoxAutoUpdate);
}

uint16_t AbstractScreen::getScreenState() const
{
    // Screens without a state of their own report 0, and setScreenState ignores any value.
    return 0;
}

void AbstractScreen::setScreenState(uint16_t) {}

void AbstractScreen::clearSelection() {}

InfoBoxModel* AbstractScreen::getInfoBoxModel()
{
    AbstractScreenModel* model = getAbstractScreenModel();
    // Null without a model, which hides the pane's info box.
    return model != nullptr ? model->getScreenInfoBoxModel() : nullptr;
}

ContextModel* AbstractScreen::getContextHintModel()
{
    // Here the hint comes from the same context model.
    return getContextModel();
}

ContextModel* AbstractScreen::getContextModel()
{
    AbstractScreenModel* model = getAbstractScreenModel();
    return model != nullptr ? model->getScreenContextModel() : nullptr;
}

void AbstractScreen::focusEvent(bool hasFocus)
{
    updateContextHint(hasFocus);
    updateInfoBox(hasFocus ? InfoBoxForcedFocus : InfoBoxForcedUnfocus);
}

// A navigation may delete this screen: accept first, touch nothing after it.
void AbstractScreen::userEvent(Event& event)
{
    // Only key releases are handled; presses and other events pass untouched.
    if (event.getType() != Event::KeyReleaseEvent) {
        return;
    }
    switch (event.keyEventData.keyType) {
    case Event::KeyEventData::LongBack:
        event.accept();
        INavigationSeam::get().navigateHomeAndCancel(false);
        break;
    case Event::KeyEventData::ContextMenu:
        event.accept();
        INavigationSeam::get().openContextMenuDialog();
        break;
    case Event::KeyEventData::Back:
        event.accept();
        INavigationSeam::get().navigateToLastMenu(false);
        break;
    // Other keys stay unaccepted, so the caller can still act on them.
    default:
        break;
    }
}

void AbstractScreen::updateInfoBox(UpdateInfoBoxType_enum type)
{
    InfoBoxModel* infoBoxModel = getInfoBoxModel();
    // The info box area is shown whenever a model exists, even if its content is withheld below.
    infoPane->setInfoBoxVisible(infoBoxModel != nullptr);

    const AbstractScreenModel* model = getAbstractScreenModel();
    // Home and status screens show their info box and context hint whatever the focus.
    if (model != nullptr &&
        (model->getScreenType() == UIDL::SCREEN_TYPE_HOME || model->getScreenType() == UIDL::SCREEN_TYPE_STATUS)) {
        updateContextHint(true);
        infoPane->setInfoBoxModel(infoBoxModel);
        return;
    }
    // With InfoBoxAutoUpdate, unfocused means neither the screen nor any child has focus; for
    // example an unfocused editor passes null, so its info box stays empty.
    const bool unfocused =
        type == InfoBoxForcedUnfocus || (type == InfoBoxAutoUpdate && !isFocused() && !isChildFocused());
    infoPane->setInfoBoxModel(model == nullptr || unfocused ? nullptr : infoBoxModel);
}

void AbstractScreen::updateContextHint(bool screenHasFocus)
{
    ContextModel* contextModel = getContextHintModel();
    infoPane->setContextModel(contextModel);
    // The hint is shown only if there is a context model with a hint, the screen has focus and no
    // navigation lock is active.
    infoPane->setContextHintVisible(contextModel != nullptr && contextModel->hasContextHint() && screenHasFocus &&
                                    !INavigationSeam::get().isActiveLock());
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
