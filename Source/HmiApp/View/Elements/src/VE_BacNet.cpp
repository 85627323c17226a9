#include "VE_BacNet.h"

#include "CO_Event.h"
#include "FontManager.h"
#include "LO_Locale.h"
#include "ME_BacNetModel.h"
#include "RH_StyleManager.h"

#include <algorithm>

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

// The gap left of box i (from the right edge of box i + 1): hexadecimal digits stand in pairs.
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

// The row of boxes, left to right: one width for every box and the gap before each box but
// the first, as the step from the right edge of its left neighbour.
struct Row
{
    size_t boxes = 0;
    int boxWidth = 0;
    int gaps[BacNet::valueBoxes] = {};

    int width() const
    {
        int width = static_cast<int>(boxes) * boxWidth;
        for (size_t k = 1; k < boxes; ++k) {
            width += gaps[k] - 1;
        }
        return width;
    }
};

// The editor layouts are narrower than most rows at their full geometry. A row that does
// not fit first gives up gap, every gap in proportion so that hexadecimal pairs stay apart,
// down to `narrowestGap`; then its boxes narrow, never below what shows the widest digit.
void fitRow(Row& row, int available, int narrowestGap, int narrowestBox)
{
    if (available <= 0 || row.width() <= available) {
        return;
    }
    const int room = available - static_cast<int>(row.boxes) * row.boxWidth;
    int spare = 0;
    for (size_t k = 1; k < row.boxes; ++k) {
        spare += row.gaps[k] - narrowestGap;
    }
    const int spareLeft = std::max(0, room - static_cast<int>(row.boxes - 1) * (narrowestGap - 1));
    for (size_t k = 1; k < row.boxes && spare > 0; ++k) {
        row.gaps[k] = narrowestGap + (row.gaps[k] - narrowestGap) * spareLeft / spare;
    }
    if (row.width() > available) {
        const int forBoxes = available - (row.width() - static_cast<int>(row.boxes) * row.boxWidth);
        row.boxWidth = std::max(narrowestBox, forBoxes / static_cast<int>(row.boxes));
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

void BacNet::resizeEvent()
{
    if (bacNetOf(getModel()) != nullptr) {
        calculateLayout();
    }
}

void BacNet::calculateLayout()
{
    const BacNetModel& model = *bacNetOf(getModel());
    const BacNetModel::BacNetFormat format = model.getFormat();
    const size_t last = model.getNumberOfDigits();
    const uint16_t margin = format == BacNetModel::Separated ? textMarginLarge : textMarginSmall;
    const int16_t y = getPaintYTitleOffset();
    if (format == BacNetModel::Separated) {
        for (Core::Gui::Label& label : hyphen) {
            label.setFont(3, FontManager::FS_Bold);
            label.setAlignment(Core::Gui::AlignCenter);
            label.setText("-");
            label.setTransparentBackground(true);
        }
    }
    Widget::FramedTextLabel& leftmost = lblValueText[last];
    leftmost.setFont(3, FontManager::FS_Bold);
    leftmost.setTextLeftMargin(margin);
    leftmost.setTextRightMargin(margin);
    const char* sample = sampleOf(format);
    const int sampleWidth = leftmost.simulateTextSize(sample).width() + 2 * leftmost.getFrameBorder() + 2;
    Row row;
    row.boxes = last + 1;
    row.boxWidth = leftmost.calculateSize(sample).width();
    for (size_t k = 1; k < row.boxes; ++k) {
        row.gaps[k] = gapBefore(format, last - k);
    }
    // A squeezed gap keeps free pixels beside each frame; beside the hyphen too, which
    // stands `hyphenOffset` right of its gap's middle.
    const int narrowestGap = format == BacNetModel::Separated
        ? hyphen[0].simulateTextSize("-").width() + 2 * (narrowestSpace + hyphenOffset) + 1
        : narrowestSpace + 1;
    fitRow(row, getWidth(), narrowestGap, sampleWidth);
    // A narrowed box gives up its text margins, not its digit's room.
    const uint16_t fittedMargin =
        static_cast<uint16_t>(std::min<int>(margin, std::max(0, (row.boxWidth - sampleWidth) / 2)));

    int16_t x = 0;
    for (size_t k = 0; k < row.boxes; ++k) {
        Widget::FramedTextLabel& box = lblValueText[last - k];
        box.setFont(3, FontManager::FS_Bold);
        box.setAlignment(Core::Gui::AlignCenter);
        box.setTextLeftMargin(fittedMargin);
        box.setTextRightMargin(fittedMargin);
        if (k > 0) {
            x = static_cast<int16_t>(lblValueText[last - k + 1].getRect().x1() + row.gaps[k]);
        }
        box.setRect(Rect(x, y, static_cast<int16_t>(row.boxWidth), box.getHeight()));
        box.updateTextRectangle();
    }
    if (format != BacNetModel::Separated) {
        return;
    }
    for (size_t h = 0; h < hyphens; ++h) {
        // The first hyphen follows box 2, the second box 1; in a squeezed gap it moves left
        // by half of what the gap lost, so it keeps its place to the gap's middle.
        const size_t k = h + 1;
        const Rect& left = lblValueText[last - k + 1].getRect();
        const int16_t hyphenX = static_cast<int16_t>(left.x1() - (textSpaceLarge - row.gaps[k]) / 2);
        hyphen[h].setRect(Rect(hyphenX, y, hyphenWidth, lblValueText[0].getHeight()));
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
