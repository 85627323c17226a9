#include "VE_BacNet.h"

#include "CO_Event.h"
#include "FontManager.h"
#include "LO_Locale.h"
#include "ME_BacNetModel.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Container::DataContainer;
using Core::Entities::Rect;
using Core::Font::FontManager;
using Model::Element::BacNetModel;
using Service::ResourceHandling::StyleManager;

namespace {
BacNetModel* bacNetOf(EditorElement::EditorElementModel* model)
{
    return model != nullptr && model->getType() == EditorElement::EditorElementModel::TypeBacNet
        ? static_cast<BacNetModel*>(model)
        : nullptr;
}

const char* sampleOf(BacNetModel::BacNetFormat format)
{
    switch (format) {
    case BacNetModel::Hexadecimal:
        return BacNet::hexadecimalMaxString;
    case BacNetModel::Separated:
        return BacNet::separatedMaxString;
    default:
        return BacNet::decimalMaxString;
    }
}

// The gap left of box i: hexadecimal digits stand in pairs.
int16_t gapBefore(BacNetModel::BacNetFormat format, size_t i)
{
    switch (format) {
    case BacNetModel::Hexadecimal:
        return i % 2 == 0 ? BacNet::textSpaceSmall : BacNet::textSpaceLarge;
    case BacNetModel::Separated:
        return BacNet::textSpaceLarge;
    default:
        return BacNet::textSpaceSmall;
    }
}
} // namespace

BacNet::BacNet(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), lblValueText(), hyphen{Core::Gui::Label(nullptr), Core::Gui::Label(nullptr)}
{
    for (Widget::FramedTextLabel& box : lblValueText) {
        box.setParent(this);
    }
    for (Core::Gui::Label& label : hyphen) {
        label.setParent(this);
    }
}

void BacNet::setModel(EditorElementModel* model)
{
    EditorElement::setModel(model);
    if (bacNetOf(getModel()) != nullptr) {
        calculateLayout();
    }
}

void BacNet::calculateLayout()
{
    const BacNetModel& model = *bacNetOf(getModel());
    const BacNetModel::BacNetFormat format = model.getFormat();
    const uint16_t margin = format == BacNetModel::Separated ? textMarginLarge : textMarginSmall;
    const int16_t y = getPaintYTitleOffset();
    int16_t x = 0;
    for (size_t i = model.getNumberOfDigits() + 1; i-- > 0;) {
        Widget::FramedTextLabel& box = lblValueText[i];
        box.setFont(3, FontManager::FS_Bold);
        box.setAlignment(Core::Gui::AlignCenter);
        box.setTextLeftMargin(margin);
        box.setTextRightMargin(margin);
        const Core::Entities::Size size = box.calculateSize(sampleOf(format));
        if (i != model.getNumberOfDigits()) {
            x = static_cast<int16_t>(lblValueText[i + 1].getRect().x1() + gapBefore(format, i));
        }
        box.setRect(Rect(x, y, size.width(), size.height()));
        box.updateTextRectangle();
    }
    if (format != BacNetModel::Separated) {
        return;
    }
    for (size_t h = 0; h < hyphens; ++h) {
        Core::Gui::Label& label = hyphen[h];
        label.setFont(3, FontManager::FS_Bold);
        label.setAlignment(Core::Gui::AlignCenter);
        label.setText("-");
        label.setTransparentBackground(true);
        // The first hyphen follows box 2, the second box 1.
        const Rect& left = lblValueText[h == 0 ? 2 : 1].getRect();
        label.setRect(Rect(left.x1(), y, hyphenWidth, lblValueText[0].getHeight()));
    }
}

int16_t BacNet::getPreferredHeightForWidth(int16_t)
{
    if (getModel() == nullptr) {
        return 0;
    }
    return static_cast<int16_t>(getPaintYTitleOffset() + lblValueText[0].getHeight());
}

std::string BacNet::getParameterText(size_t index)
{
    BacNetModel* model = bacNetOf(getModel());
    if (model == nullptr || model->getParameter().isPending()) {
        return std::string();
    }
    const bool blank = model->isShowDecimalSpace();
    if (blank && index == model->getDigitPosition()) {
        return std::string();
    }
    const DataContainer value = model->getParameterValue();
    if (value.getType() != DataContainer::UInt32) {
        return "?";
    }
    const uint32_t v = blank ? model->getDecimalSpaceValue() : value.nativeUInt();
    const uint32_t digit = model->getDigit(v, static_cast<uint32_t>(index));
    const Core::Localization::Locale& locale = Core::Localization::Locale::getInstance();
    if (model->getFormat() == BacNetModel::Hexadecimal) {
        return locale.getUIntHexString(digit);
    }
    return locale.toString(static_cast<unsigned int>(digit), Core::Localization::Locale::defaultFormatConfig);
}

void BacNet::paintEvent(LCD_RECT* rect)
{
    EditorElement::paintEvent(rect);
    BacNetModel* model = bacNetOf(getModel());
    if (model == nullptr) {
        return;
    }
    const bool enabled = model->isActivationStateEnabled() && isEnabled();
    const unsigned colour = StyleManager::getInstance().getColor(enabled ? textColorEnabled : textColorDisabled);
    for (size_t i = 0; i <= model->getNumberOfDigits() && i < valueBoxes; ++i) {
        Widget::FramedTextLabel& box = lblValueText[i];
        box.setTextColor(colour);
        valueTexts[i] = getParameterText(i);
        box.setText(valueTexts[i].c_str());
        box.Widget::SelectionFrame::setSelected(i == model->getDigitPosition() && isSelected() && enabled);
        box.paint();
    }
    if (model->getFormat() == BacNetModel::Separated) {
        for (Core::Gui::Label& label : hyphen) {
            label.setTextColor(colour);
            label.paint();
        }
    }
}

void BacNet::focusEvent(bool gained)
{
    if (BacNetModel* model = bacNetOf(getModel())) {
        model->resetDigitPosition();
    }
    EditorElement::focusEvent(gained);
}

// Elements never hold the focus, so the cursor also starts on the leftmost box whenever
// the element is selected, without a blank left from an earlier edit.
void BacNet::setSelected(bool selected)
{
    BacNetModel* model = bacNetOf(getModel());
    if (model != nullptr) {
        if (isSelected() && !selected) {
            model->restoreLastConfirmed();
        } else if (!isSelected() && selected) {
            model->resetDigitPosition();
            if (model->isShowDecimalSpace()) {
                model->switchShowDecimalSpace();
            }
        }
    }
    EditorElement::setSelected(selected);
}

void BacNet::userEvent(Event& event)
{
    BacNetModel* model = bacNetOf(getModel());
    if (model != nullptr && !model->getParameter().isPending() && event.getType() == Event::KeyReleaseEvent) {
        const bool blank = model->isShowDecimalSpace();
        const uint32_t position = model->getDigitPosition();
        switch (event.keyEventData.keyType) {
        case Event::KeyEventData::WheelLeft:
            event.accept();
            model->decreaseCurrentDigit();
            break;
        case Event::KeyEventData::WheelRight:
            event.accept();
            model->increaseCurrentDigit();
            break;
        case Event::KeyEventData::Enter:
            if (position > 0 && !blank) {
                model->setDigitPosition(position - 1);
                event.accept();
            } else {
                // The shortened number is the value now: the blank has done its work.
                if (blank) {
                    model->switchShowDecimalSpace();
                }
                if (!model->isValueInRange()) {
                    model->autoSetToMinMax();
                }
                model->disableRestore();
            }
            break;
        case Event::KeyEventData::Back:
            if (position < model->getNumberOfDigits() && !blank) {
                model->setDigitPosition(position + 1);
                event.accept();
            } else if (!model->isValueInRange()) {
                model->autoSetToMinMax();
            }
            break;
        default:
            break;
        }
        update();
    }
    if (!event.isAccepted()) {
        AbstractWidget::userEvent(event);
    }
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
