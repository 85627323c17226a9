/*
 * Home-screen numeric element with two layouts fixed at construction: a bar graph with min and max
 * labels and a value line, or large framed digits with the unit beside them. A first wheel turn
 * remembers the value at that moment and shows it in the top-right corner with a back hint; Back
 * restores it and Enter drops it. In the off state a right turn ends the off state instead of
 * stepping, unless the set point is external. paintEvent draws everything itself, picking one of
 * four colour sets from the enabled and selected states.
 */
#include "VE_NumericHome.h"

#include "FontManager.h"
#include "GUI.h"
#include "LO_Locale.h"
#include "PS_ExtendedParameter.h"
#include "RH_StyleManager.h"
#include "VE_ExternalControlHint.h"

#include <algorithm>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Container::DataContainer;
using Core::Entities::Rect;
using Core::Font::FontManager;
using Core::Localization::Locale;
using Model::Element::EditorElementModel;
using Service::ParameterService::ExtendedParameter;
using Service::ResourceHandling::StyleManager;
using Key = Event::KeyEventData;

const Rect NumericHome::lblTitleRect(5, 0, 226, 30);
const Rect NumericHome::lblLargeTitleRect(5, 0, 226, 60);
const Rect NumericHome::lblPreValueRect(175, 5, 35, 15);
// In the bar layout this holds the value line; in the digits layout it holds the off-state text.
const Rect NumericHome::lblValueRect(0, 75, 225, 30);
const Rect NumericHome::lblminValueRect(0, 30, 45, 15);
const Rect NumericHome::lblmaxValueRect(180, 30, 45, 15);

// Picks the style colour ids for the enabled and selected states; the two hint colours depend only
// on enabled.
NumericHome::Colors NumericHome::colorsFor(bool enabled, bool selected)
{
    if (enabled) {
        if (selected) {
            return {currentTextColorSelectedEnabled,           currentLetteringColorSelectedEnabled,
                    progressBarBorderColorSelectedEnabled,     progressBarBackgroundColorSelectedEnabled,
                    progressBarForegroundColorSelectedEnabled, textColorExternalControlHintEnabled,
                    externalControlHintFrameColorEnabled};
        }
        return {currentTextColorEnabled,
                currentLetteringColorEnabled,
                progressBarBorderColorEnabled,
                progressBarBackgroundColorEnabled,
                progressBarForegroundColorEnabled,
                textColorExternalControlHintEnabled,
                externalControlHintFrameColorEnabled};
    }
    if (selected) {
        return {currentTextColorSelectedDisabled,           currentLetteringColorSelectedDisabled,
                progressBarBorderColorSelectedDisabled,     progressBarBackgroundColorSelectedDisabled,
                progressBarForegroundColorSelectedDisabled, textColorExternalControlHintDisabled,
                externalControlHintFrameColorDisabled};
    }
    return {currentTextColorDisabled,
            currentLetteringColorDisabled,
            progressBarBorderColorDisabled,
            progressBarBackgroundColorDisabled,
            progressBarForegroundColorDisabled,
            textColorExternalControlHintDisabled,
            externalControlHintFrameColorDisabled};
}

NumericHome::NumericHome(const Rect& rect, Core::Gui::AbstractWidget* parent, bool hasBarGraph)
    : Numeric(rect, parent), preValue(), showPreValue(false), hasBarGraph(hasBarGraph), lblTitle(nullptr),
      externalControlHintText(nullptr), lblPreValue(nullptr), lblminValue(nullptr), lblmaxValue(nullptr),
      backHintImage()
{
    // The element may grow to the space its parent offers.
    setSizePolicy(Core::Gui::ExpandingSize);
    lblTitle.setParent(this);
    lblTitle.setFont(3, FontManager::FS_Bold);
    lblPreValue.setParent(this);
    lblPreValue.setRect(lblPreValueRect);
    lblPreValue.setFont(1, FontManager::FS_Bold);
    lblPreValue.setAlignment(Core::Gui::AlignRight);
    // lblText shows the value line in the bar layout and the unit in the digits layout, both in
    // the large font.
    lblText.setFont(5, FontManager::FS_Bold);
    externalControlHintText.setParent(this);
    backHintImage.setParent(this);
    backHintImage.setFilename(StyleManager::getInstance().getImageToDefinition(StyleManager::HomeScreenBackHint));
    // The back hint sits just right of the pre-value label: x is 175 + 35 - 1 + backHintMargin, at
    // y 5.
    backHintImage.setPosition(static_cast<int16_t>(lblPreValueRect.x() + lblPreValueRect.width() - 1 + backHintMargin),
                              lblPreValueRect.y());
    if (hasBarGraph) {
        lblTitle.setRect(lblTitleRect);
        // The min and max labels are set up only for the bar layout.
        for (Core::Gui::Label* limit : {&lblminValue, &lblmaxValue}) {
            limit->setParent(this);
            limit->setFont(1, FontManager::FS_Normal);
            limit->setAlignment(Core::Gui::AlignCenter);
        }
        lblminValue.setRect(lblminValueRect);
        lblmaxValue.setRect(lblmaxValueRect);
    } else {
        lblTitle.setRect(lblLargeTitleRect);
        lblTitle.setAlignment(Core::Gui::AlignTop);
        // The digits layout shows the value in the large font.
        lblFramedText.setFont(5, FontManager::FS_Bold);
    }
}

void NumericHome::setModel(EditorElementModel* model)
{
    const bool accepted = model != nullptr &&
        (model->getType() == EditorElementModel::TypeNumericHomeBargraph ||
         model->getType() == EditorElementModel::TypeNumericHomeDigit);
    if (!accepted) {
        // Any other model type detaches the element.
        Numeric::setModel(nullptr);
        return;
    }
    // This is the element's own title label, drawn by paintTitle; paintEvent never draws the base
    // title.
    lblTitle.setText(model->getTitle());
    Numeric::setModel(model);
    if (hasBarGraph) {
        // In the bar layout lblText becomes the centred value line.
        lblText.setRect(lblValueRect);
        lblText.setAlignment(Core::Gui::AlignCenter);
    } else {
        // In the digits layout the box is centred at digitFrameYOffset.
        calculateTextRectangles(digitFrameYOffset);
    }
}

NumericHome::HomeNumericModel* NumericHome::getHomeModel() const
{
    // setModel attaches home models only.
    return static_cast<HomeNumericModel*>(getModel());
}

int16_t NumericHome::getPreferredHeightForWidth(int16_t)
{
    if (hasBarGraph) {
        // The bar layout ends below the value line: 75 + 30 = 105.
        return static_cast<int16_t>(lblValueRect.y() + lblValueRect.height());
    }
    return static_cast<int16_t>(lblFramedText.getContentRectangle().y() + lblFramedText.getHeight());
}

void NumericHome::userEvent(Event& event)
{
    HomeNumericModel* model = getHomeModel();
    if (model != nullptr && !event.isAccepted() && event.getType() == Event::KeyReleaseEvent) {
        // Only an off state that is not under external control blocks the wheel.
        const bool offLock = model->isStateOffActive() && !model->isSetPointSourceIdExternal();
        switch (event.keyEventData.keyType) {
        case Key::WheelRight:
        case Key::WheelLeft:
            // Accepting the event keeps Numeric from stepping the value, so a left turn in this
            // state does nothing.
            if (offLock) {
                // The first turn to the right switches the pump on instead of stepping.
                if (event.keyEventData.keyType == Key::WheelRight) {
                    model->disableOffState();
                }
                event.accept();
            } else if (!showPreValue) {
                preValue = model->getParameterValue();
                showPreValue = true;
            }
            break;
        case Key::Back:
        case Key::LongBack:
            // Back restores the recorded value but does not accept the event, so it still reaches
            // the screen.
            if (showPreValue) {
                showPreValue = false;
                model->setParameterValue(preValue);
            }
            break;
        case Key::Enter:
            // Enter keeps the new value and hides the recorded one.
            showPreValue = false;
            break;
        default:
            break;
        }
        // Every key release repaints the element while a model is attached.
        update();
    }
    if (!event.isAccepted()) {
        Numeric::userEvent(event);
    }
}

std::string NumericHome::localizedValue(const DataContainer& value) const
{
    // Uses the parameter's decimals and unit, so a model must be attached.
    const ExtendedParameter& parameter = getHomeModel()->getParameter();
    return Locale::getInstance().getLocalizedValueString(value, parameter.getPostDecimalPlaces(),
                                                         parameter.getUnitIdent(), parameter.getUnitClass());
}

void NumericHome::paintEvent(LCD_RECT*)
{
    const AbstractWidget* parent = getParent();
    if (parent != nullptr && parent->isBackgroundColorSet()) {
        GUI_SetBkColor(parent->getBackgroundColor());
    }
    // Numeric::paintEvent is not called; this method clears the element and paints every part
    // itself.
    GUI_Clear();
    HomeNumericModel* model = getHomeModel();
    if (model == nullptr) {
        return;
    }
    ExtendedParameter& parameter = model->getParameter();
    // Refreshes the pre-decimal count from the range before any part is sized.
    parameter.updatePredecimalPlaces(parameter.getMinValue(), parameter.getMaxValue());
    const bool enabled = isValueEnabled();
    const Colors colors = colorsFor(enabled, isSelected());
    // The bar border is thicker only when the element is both enabled and selected.
    const int16_t borderWidth =
        enabled && isSelected() ? PROGRESSBAR_ELEMENT_SELECTED_BORDER_WIDTH : PROGRESSBAR_ELEMENT_BORDER_WIDTH;
    const bool off = model->isStateOffActive();
    const bool external = model->isSetPointSourceIdExternal();
    unitText = Locale::getInstance().getLocalizedUnitString(parameter.getUnitClass());

    paintTitle(colors);
    paintPreValue(colors);
    if (hasBarGraph) {
        paintBarGraph(colors, off, external, borderWidth);
    } else {
        paintDigits(colors, off);
    }
    if (external) {
        paintExternalControlHint(colors);
    }
}

void NumericHome::paintTitle(const Colors& colors)
{
    if (!getHomeModel()->hasTitel()) {
        return;
    }
    lblTitle.setTextColor(StyleManager::getInstance().getColor(colors.text));
    lblTitle.paint();
}

void NumericHome::paintPreValue(const Colors& colors)
{
    if (!showPreValue) {
        return;
    }
    preValueText = localizedValue(preValue);
    lblPreValue.setText(preValueText.c_str());
    lblPreValue.setTextColor(StyleManager::getInstance().getColor(colors.lettering));
    lblPreValue.paint();
    backHintImage.setState(isEnabled() ? Core::Gui::Enabled : Core::Gui::Disabled);
    backHintImage.paint();
}

void NumericHome::paintDigits(const Colors& colors, bool off)
{
    const GUI_COLOR textColor = StyleManager::getInstance().getColor(colors.text);
    lblText.setTextColor(textColor);
    if (off) {
        lblText.setRect(lblValueRect);
        lblText.setAlignment(Core::Gui::AlignCenter);
        lblText.setText(offStateStr);
        lblText.paint();
        return;
    }
    // Recomputed on every paint because the digit count may have changed.
    calculateTextRectangles(digitFrameYOffset);
    // The unit is centred in a label that may reach past the element: cut it at the
    // element's edge first, so that the unit is not clipped.
    const Rect unitRect = lblText.getRect();
    // For example, a unit at x 180 and 60 wide in an element 226 wide is cut to 46; a unit
    // starting past the edge gets width 0.
    const int16_t width = static_cast<int16_t>(std::max(0, std::min<int>(unitRect.width(), getWidth() - unitRect.x())));
    lblText.setRect(Rect(unitRect.x(), unitRect.y(), width, unitRect.height()));
    lblText.setAlignment(Core::Gui::AlignHCenter);
    const ExtendedParameter& parameter = getHomeModel()->getParameter();
    digitText = parameter.isPending() ? std::string() : localizedValue(parameter.getValue());
    lblFramedText.setText(digitText.c_str());
    lblFramedText.setTextColor(textColor);
    lblFramedText.setSelected(isSelected() && isValueEnabled());
    lblFramedText.paint();
    lblText.setText(unitText.c_str());
    lblText.paint();
}

void NumericHome::paintBarGraph(const Colors& colors, bool off, bool external, int16_t borderWidth)
{
    const StyleManager& style = StyleManager::getInstance();
    const ExtendedParameter& parameter = getHomeModel()->getParameter();
    const DataContainer minimum = parameter.getMinValue();
    const DataContainer maximum = parameter.getMaxValue();

    minValueText = localizedValue(minimum);
    maxValueText = localizedValue(maximum);
    const GUI_COLOR lettering = style.getColor(colors.lettering);
    lblminValue.setText(minValueText.c_str());
    lblminValue.setTextColor(lettering);
    lblminValue.paint();
    lblmaxValue.setText(maxValueText.c_str());
    lblmaxValue.setTextColor(lettering);
    lblmaxValue.paint();

    if (off) {
        // The off state shows only the off text, with no unit.
        valueLineText = offStateStr;
    } else {
        valueLineText = parameter.isPending() ? std::string() : localizedValue(parameter.getValue());
        valueLineText += unitText;
    }
    lblText.setText(valueLineText.c_str());
    // Under external control the value line and the bar fill take the hint frame colour.
    lblText.setTextColor(style.getColor(external ? colors.hintFrame : colors.text));
    lblText.paint();

    const int barWidth = getWidth() - 2 * PROGRESSBAR_ELEMENT_MARGIN_X;
    // In the off state the bar is drawn empty, as if the value were the minimum.
    const float v = off ? minimum.asFloat() : parameter.getValue().asFloat();
    const float range = maximum.asFloat() - minimum.asFloat();
    // Filled pixels are proportional to the value; for example, a bar 200 wide, range 0 to 100 and
    // value 25 give 50. An empty or inverted range gives 0.
    const float filled = range > 0.0f ? static_cast<float>(barWidth) / range * (v - minimum.asFloat()) : 0.0f;
    const int x0 = PROGRESSBAR_ELEMENT_MARGIN_X;
    const int y0 = PROGRESSBAR_ELEMENT_MARGIN_Y;
    const int y1 = PROGRESSBAR_ELEMENT_MARGIN_Y + PROGRESSBAR_BAR_HEIGHT;
    const int xFill = static_cast<int>(static_cast<float>(x0) + filled);
    GUI_SetColor(style.getColor(colors.barBorder));
    // The border is one rectangle enlarged by borderWidth; the fill and the background are painted
    // over its inside.
    GUI_FillRect(x0 - borderWidth, y0 - borderWidth, x0 + barWidth + borderWidth, y1 + borderWidth);
    GUI_SetColor(style.getColor(external ? colors.hintFrame : colors.barForeground));
    GUI_FillRect(x0, y0, xFill, y1);
    // The background is painted only when the bar is not full.
    if (filled < static_cast<float>(barWidth)) {
        GUI_SetColor(style.getColor(colors.barBackground));
        GUI_FillRect(xFill, y0, x0 + barWidth, y1);
    }
}

void NumericHome::paintExternalControlHint(const Colors& colors)
{
    const StyleManager& style = StyleManager::getInstance();
    // The hint covers the whole element.
    ExternalControlHint::paint(externalControlHintText, getHomeModel()->getExternalControlHintString(), getWidth(),
                               getHeight(), style.getColor(colors.hintFrame), style.getColor(colors.hintText));
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
