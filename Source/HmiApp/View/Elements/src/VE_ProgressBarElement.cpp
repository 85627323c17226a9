/*
 * Draws a progress element that cannot be edited: a title box, an info box under it, and a bar
 * under both, filled from the left in proportion to the model's percentage. setModel sets the
 * text, stacks the two boxes and stores the preferred size. paintEvent uses the stored info-box
 * rectangle to place the bar, so setModel must have run before the first paint. Colours follow the
 * enabled state at paint time. Update events repaint the element directly.
 */
#include "VE_ProgressBarElement.h"

#include "FontManager.h"
#include "GUI.h"
#include "ME_ProgressBarElementModel.h"
#include "RH_StyleManager.h"

#include <algorithm>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;
using Core::Font::FontManager;
using Model::Element::ProgressBarElementModel;
using Service::ResourceHandling::StyleManager;

namespace {
// Downcasts only when the type tag says progress bar, so callers can treat a model of another kind
// the same as no model.
ProgressBarElementModel* progressOf(EditorElement::EditorElementModel* model)
{
    return model != nullptr && model->getType() == EditorElement::EditorElementModel::TypeProgressBar
        ? static_cast<ProgressBarElementModel*>(model)
        : nullptr;
}
} // namespace

ProgressBarElement::ProgressBarElement(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), titleTextBox(this), titleBoxRect(), infoTextBox(this), infoBoxRect(), preferredSize()
{
    // Takes the parent's background if one is set and turns on autofill, so pixels not drawn over
    // show it.
    if (parent != nullptr) {
        if (parent->isBackgroundColorSet()) {
            setBackgroundColor(parent->getBackgroundColor());
        }
        enableAutofillBackground();
    }
    const StyleManager& style = StyleManager::getInstance();
    titleTextBox.setTextColor(style.getColor(labelTextColorEnabled));
    titleTextBox.setFont(1, FontManager::FS_Normal);
    titleTextBox.setAlignment(Core::Gui::AlignLeft);
    infoTextBox.setTextColor(style.getColor(progressInfoTextColorEnabled));
    infoTextBox.setFont(1, FontManager::FS_Bold);
    infoTextBox.setAlignment(Core::Gui::AlignTop | Core::Gui::AlignLeft);
}

// Height of the text when wrapped at the fixed text width, never less than
// PROGRESSBAR_TEXT_MIN_HEIGHT, so an empty box still takes a row.
int16_t ProgressBarElement::textBoxHeight(Core::Gui::TextBox& box)
{
    return std::max(box.getPreferredHeight(static_cast<uint16_t>(PROGRESSBAR_TEXT_WIDTH)), PROGRESSBAR_TEXT_MIN_HEIGHT);
}

// The title is the element's own text box: the base's title label stays empty, so the
// title is drawn once.
void ProgressBarElement::setModel(EditorElementModel* model)
{
    setAbstractModel(model);
    ProgressBarElementModel* progress = progressOf(model);
    if (progress != nullptr) {
        titleTextBox.setText(progress->getTitle());
        infoTextBox.setText(progress->getInfo());
    } else {
        titleTextBox.clearText();
        infoTextBox.clearText();
    }
    // The title sits at the top padding. The info box starts one pixel below the title's last row,
    // so each box's height follows its own wrapped text.
    titleBoxRect = Rect(PROGRESSBAR_TEXT_LEFT_PADDING, PROGRESSBAR_ELEMENT_TOP_PADDING, PROGRESSBAR_TEXT_WIDTH,
                        textBoxHeight(titleTextBox));
    titleTextBox.setRect(titleBoxRect);
    infoBoxRect = Rect(PROGRESSBAR_TEXT_LEFT_PADDING, static_cast<int16_t>(titleBoxRect.y1() + 1),
                       PROGRESSBAR_TEXT_WIDTH, textBoxHeight(infoTextBox));
    infoTextBox.setRect(infoBoxRect);
    // The 19 pixels below the info box hold the bar: one pixel of gap, then the rows from y1+1 to
    // y1+18, plus one more.
    preferredSize = Core::Entities::Size(PROGRESSBAR_ELEMENT_WIDTH, static_cast<int16_t>(infoBoxRect.y1() + 19));
}

int16_t ProgressBarElement::getPreferredHeightForWidth(int16_t)
{
    return preferredSize.height();
}

void ProgressBarElement::paintEvent(LCD_RECT* rect)
{
    EditorElement::paintEvent(rect);
    const bool enabled = isEnabled();
    const StyleManager& style = StyleManager::getInstance();
    titleTextBox.setTextColor(style.getColor(enabled ? labelTextColorEnabled : labelTextColorDisabled));
    titleTextBox.paint();
    infoTextBox.setTextColor(style.getColor(enabled ? progressInfoTextColorEnabled : progressInfoTextColorDisabled));
    infoTextBox.paint();

    const ProgressBarElementModel* model = progressOf(getModel());
    // Without a progress model the bar is drawn empty, in the background colour only.
    const int progress = model != nullptr ? static_cast<int>(model->getProgress()) : 0;
    const int width = getWidth();
    // Integer arithmetic that truncates: progress 40 on a width of 200 gives 80, and progress 33
    // on a width of 250 gives 82.
    const int filled = progress * width / 100;
    // The bar takes 18 rows below the info box, the space that setModel set aside in the preferred
    // height.
    const int top = infoBoxRect.y1() + 1;
    const int bottom = infoBoxRect.y1() + 18;
    // The background first: the fill's last column is the one at `filled`.
    GUI_SetColor(style.getColor(enabled ? progressBackgroundColorEnabled : progressBackgroundColorDisabled));
    GUI_FillRect(filled, top, width, bottom);
    GUI_SetColor(style.getColor(enabled ? progressForegroundColorEnabled : progressForegroundColorDisabled));
    GUI_FillRect(0, top, filled, bottom);
}

// A progress bar is never edited: every new value repaints it, on any screen.
void ProgressBarElement::modelEvent(Core::Gui::ModelEventType_enum type)
{
    if (type == Core::Gui::UpdateEvent) {
        update();
        return;
    }
    EditorElement::modelEvent(type);
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
