/*
 * Implements the context hint. The constructor makes a transparent widget with centred text in
 * font 2 and the single-line bubble image. setModel copies the model's hint text and picks one or
 * two lines from the text's wrapped height. paintEvent then places the matching bubble at the
 * widget's origin and draws the text inside it.
 */
#include "ContextHint.h"

#include "GUI.h"
#include "MW_ContextModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Core::Entities::Size;
using Service::ResourceHandling::StyleManager;

ContextHint::ContextHint(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), model(nullptr), textBox(nullptr), hintBoxRect(), hintMode(EmptyHint)
{
    setHasTransparency(true);
    textBox.setParent(this);
    textBox.setTextColor(StyleManager::getInstance().getColor(textColor));
    textBox.setFont(2, Core::Font::FontManager::FS_Normal);
    textBox.setAlignment(Core::Gui::AlignCenter);
    textBox.setLinePitch(0);
    hintImage.setParent(this);
    hintImage.setFilename(StyleManager::getInstance().getImageToDefinition(contextHintSingle));
    hintImage.setPosition(hintBoxRect.x(), hintBoxRect.y());
}

void ContextHint::setModel(Model::Widget::ContextModel* newModel)
{
    model = newModel;
    // With a null model the old text stays in the text box, but setHintMode switches to EmptyHint,
    // so nothing is painted.
    if (model != nullptr) {
        textBox.setText(model->getContextHint());
    }
    setHintMode();
}

void ContextHint::setHintMode()
{
    if (model == nullptr) {
        hintMode = EmptyHint;
        return;
    }
    // Wraps the text to the widget width minus both margins; a 200 px wide hint wraps at 190 px.
    const int16_t textHeight = textBox.getPreferredHeight(static_cast<uint16_t>(getWidth() - 2 * textMargin));
    // A text height up to 25 px (below 26) fits the single-line bubble; a 30 px text takes the
    // double one.
    hintMode = textHeight < singleLineHintHeight + 1 ? SingleLineHint : DoubleLineHint;
}

int16_t ContextHint::getPreferredHeight() const
{
    return hintMode == DoubleLineHint ? doubleLineHintHeight + arrowDimension
                                      : static_cast<int16_t>(singleLineHintHeight + arrowDimension);
}

Size ContextHint::getCoveredSize() const
{
    // A hidden hint covers no height.
    if (!isVisible()) {
        return Size(getWidth(), 0);
    }
    if (model == nullptr) {
        // Without a model, the whole widget size is reported.
        return getSize();
    }
    // Otherwise the covered height is hintBoxRect's height plus the 9 px arrow.
    return Size(getWidth(), static_cast<int16_t>(hintBoxRect.height() + arrowDimension));
}

void ContextHint::paintEvent(LCD_RECT*)
{
    if (model == nullptr || hintMode == EmptyHint) {
        return;
    }
    const bool twoLines = hintMode == DoubleLineHint;
    StyleManager& style = StyleManager::getInstance();
    hintImage.setFilename(style.getImageToDefinition(twoLines ? contextHintDouble : contextHintSingle));
    // The image is placed at the widget's origin here, so the position set in the constructor no
    // longer applies.
    hintImage.setPosition(0, 0);
    // The text box spans the bubble's height for the current mode, inset by textMargin on each
    // side.
    textBox.setRect(Rect(textMargin, 0, static_cast<int16_t>(getWidth() - 2 * textMargin),
                         twoLines ? doubleLineHintHeight : singleLineHintHeight));
    hintImage.paint();
    // Sets the drawing library's background colour to the hint colour before the text is painted.
    GUI_SetBkColor(style.getColor(hintBackgroundColor));
    textBox.setTextColor(style.getColor(textColor));
    textBox.paint();
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
