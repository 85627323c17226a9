#ifndef VE_BAC_NET_H
#define VE_BAC_NET_H

#include "Label.h"
#include "SelectionFrame.h"
#include "StyleColors.h"
#include "VE_EditorElement.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// A row of single-digit boxes; Enter and Back move the cursor, the wheel changes the
// digit under it.
class BacNet : public EditorElement
{
public:
    static constexpr size_t valueBoxes = 7;
    static constexpr size_t hyphens = 2;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum textColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum textColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr uint16_t textMarginSmall = 0;
    static constexpr uint16_t textMarginLarge = 5;
    static constexpr int16_t textSpaceSmall = 5;
    static constexpr int16_t textSpaceLarge = 20;
    static constexpr int16_t hyphenWidth = 25;
    // How far a hyphen's middle stands right of the middle of the gap it stands in.
    static constexpr int16_t hyphenOffset = (hyphenWidth - textSpaceLarge) / 2;
    // Free pixels a gap keeps when the element is too narrow for the row's full gaps.
    static constexpr int16_t narrowestSpace = 2;
    static constexpr const char* decimalMaxString = "9";
    static constexpr const char* hexadecimalMaxString = "F";
    static constexpr const char* separatedMaxString = "255";

    BacNet(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    void setSelected(bool selected) override;
    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void focusEvent(bool gained) override;
    void userEvent(Core::Application::Event& event) override;
    // The row fits the width the layout gives the element.
    void resizeEvent() override;
    void setModel(EditorElementModel* model) override;

    std::string getParameterText(size_t index);
    // Box i shows digit position i.
    const Widget::FramedTextLabel& getValueBox(size_t index) const { return lblValueText[index]; }
    const Core::Gui::Label& getHyphen(size_t index) const { return hyphen[index]; }

private:
    Widget::FramedTextLabel lblValueText[valueBoxes];
    Core::Gui::Label hyphen[hyphens];
    // The labels keep a pointer to their text, which lives here.
    std::string valueTexts[valueBoxes];

    void calculateLayout();
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
