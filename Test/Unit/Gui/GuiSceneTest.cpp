// A screen as the editor and selection screens build it: a vertical layout with a title,
// a list scrolled to its checked item and a selected button, saved as a screenshot.

#include "AbstractList.h"
#include "Button.h"
#include "FontManager.h"
#include "GuiTestSupport.h"
#include "ImageFixtures.h"
#include "KitFixture.h"
#include "Label.h"
#include "SUI_FrameBuffer.h"
#include "TempVolume.h"
#include "VBoxLayoutWidget.h"
#include "WM.h"

#include <string>
#include <vector>

namespace {

using namespace GuiTest;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Font::FontManager;
using namespace Hmi::Core::Gui;

// Colours read back from the screen to find plain rows, the selected row and the check mark.
constexpr unsigned ScreenBk = 0x302010;
constexpr unsigned RowBk = 0x404040;
constexpr unsigned SelectedRowBk = 0x00A0E0;
constexpr unsigned CheckMark = 0x00E000;

class Title : public AbstractWidget
{
public:
    // A fixed 30-high row: the preferred height ignores the width, and resizeEvent keeps the label
    // covering the whole title.
    Title(const char* text) : AbstractWidget(Rect(0, 0, 10, 30), nullptr), label(this)
    {
        label.setParent(this);
        label.setFont(2, FontManager::FS_Normal);
        label.setTextColor(0xFFFFFF);
        label.setText(text);
        enableAutofillBackground();
        setVisible(true);
    }
    int16_t getPreferredHeightForWidth(int16_t) override { return 30; }
    void resizeEvent() override { label.setRect(Rect(0, 0, getWidth(), getHeight())); }
    void paintEvent(LCD_RECT*) override { label.paint(); }

private:
    Label label;
};

class NameModel : public AbstractListModel
{
public:
    NameModel()
    {
        for (int i = 0; i < 10; ++i) {
            names.push_back("Item " + std::to_string(i));
        }
        // items hold c_str pointers into names; both vectors are filled here and never change, so
        // the pointers stay valid for the model's life.
        items.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            items[i].itemName = names[i].c_str();
        }
        // Item 7 is the one scrolltoCheckedItem scrolls to.
        items[7].isChecked = true;
    }
    AbstractListItem& getItem(const uint16_t& index) override { return items.at(index); }
    uint16_t getNumberOfItems() override { return static_cast<uint16_t>(items.size()); }

private:
    std::vector<std::string> names;
    std::vector<AbstractListItem> items;
};

// Rows on a grey ground inside a 2-pixel frame; the selected row highlighted, the
// checked one marked at its right.
class NameList : public AbstractList
{
public:
    // One label, parented to the owning widget, paints every row; listItemDelegate moves it onto
    // each row before painting.
    explicit NameList(AbstractWidget* owner) : label(owner)
    {
        label.setParent(owner);
        label.setFont(1, FontManager::FS_Normal);
        label.setTextColor(0xFFFFFF);
        label.setTextMargin(4);
        label.setAlignment(AlignHCenter);
    }

protected:
    Rect listWidgetDelegate(const Rect& listRect) override
    {
        // A grey fill, then a RowBk fill 2 pixels inside it, leave a 2-pixel frame.
        GUI_SetColor(0xA0A0A0);
        GUI_FillRect(listRect.left(), listRect.top(), listRect.right(), listRect.bottom());
        GUI_SetColor(RowBk);
        GUI_FillRect(listRect.left() + 2, listRect.top() + 2, listRect.right() - 2, listRect.bottom() - 2);
        // The returned interior is 4 narrower and 4 lower than listRect, and the list lays its
        // rows in it.
        return Rect(static_cast<int16_t>(listRect.x() + 2), static_cast<int16_t>(listRect.y() + 2),
                    static_cast<int16_t>(listRect.width() - 4), static_cast<int16_t>(listRect.height() - 4));
    }
    void listItemDelegate(const Rect& itemRect, const uint16_t&, const bool& selected,
                          const AbstractListItem& item) override
    {
        const unsigned bk = selected ? SelectedRowBk : RowBk;
        GUI_SetColor(bk);
        GUI_SetBkColor(bk);
        GUI_FillRect(itemRect.left(), itemRect.top(), itemRect.right(), itemRect.bottom());
        if (item.isChecked) {
            GUI_SetColor(CheckMark);
            // The check mark is a box from 20 to 8 pixels in from the row's right edge and 8 in
            // from top and bottom.
            GUI_FillRect(itemRect.right() - 20, itemRect.top() + 8, itemRect.right() - 8, itemRect.bottom() - 8);
        }
        label.setRect(itemRect);
        label.setText(item.itemName);
        label.paint();
    }

private:
    Label label;
};

class ListWidget : public AbstractWidget
{
public:
    ListWidget() : AbstractWidget(Rect(0, 0, 10, 100), nullptr), list(this)
    {
        list.setParent(this);
        // model is declared before list, so it is constructed before the list is handed it.
        list.setListModel(&model);
        // The rows the list's height will hold; painting would lower a larger count
        // without moving the top row.
        list.setRows(5);
        // Called after setListModel and setRows, so the model and row count are in place when the
        // checked item is looked up.
        list.scrolltoCheckedItem();
        // Expanding: the layout gives this widget the height left by the title and button.
        setSizePolicy(ExpandingSize);
        setVisible(true);
    }
    // Without a preference an expanding child keeps its grown height at the next layout
    // and grows again.
    int16_t getPreferredHeightForWidth(int16_t) override { return 60; }
    void resizeEvent() override { list.setRect(Rect(0, 0, getWidth(), getHeight())); }
    void paintEvent(LCD_RECT*) override { list.paint(); }

    NameModel model;
    NameList list;
};

class SceneTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        installFonts();
        // icon.bmp is the 24 x 24 image the button names.
        volume.makeDirectory("\\resources");
        const ImageFixtures::Bytes icon = ImageFixtures::writeBmp(24, false, 24, 24);
        volume.writeFile("\\resources\\icon.bmp", std::string(icon.begin(), icon.end()));
    }
    void TearDown() override
    {
        FontManager::getInstance().unloadAllFonts();
        KitTest::TearDown();
    }
    TempVolume volume;
};

class Screen : public AbstractWidget
{
public:
    // Full-screen root filled with ScreenBk; the layout box sits 8 pixels inside it.
    Screen() : AbstractWidget(Rect(0, 0, 480, 272), nullptr)
    {
        setBackgroundColor(ScreenBk);
        enableAutofillBackground();
    }
    void paintEvent(LCD_RECT*) override {}
};

TEST_F(SceneTest, LayoutWithTitleListAndSelectedButton)
{
    Screen screen;
    screen.setVisible(true);
    auto* box = new VBoxLayoutWidget(Rect(8, 8, 464, 256), &screen);
    box->setBackgroundColor(ScreenBk);
    auto* title = new Title("Choose an item");
    auto* list = new ListWidget();
    // Created parentless and fixed in size; addChild below places it in the box.
    auto* button = new Button(Rect(0, 0, 200, 40), nullptr);
    button->setSizePolicy(FixedSize);
    button->setFrameSize(3);
    button->setFrameContentSpacing(1);
    button->setMarginX(8);
    button->setSpacing(8);
    button->setButtonRadius(6);
    button->setFrameRadius(8);
    button->setBackgroundColor(0x806000);
    button->setFrameColor(0x00C0FF);
    button->setFont(1, FontManager::FS_Normal);
    button->setTextColor(0xFFFFFF);
    button->setText("Confirm");
    button->setImageFilename("icon.bmp");
    button->setSelected(true);
    // Children are added top to bottom; the expected positions show them 8 apart.
    box->addChild(title);
    box->addChild(list);
    box->addChild(button);
    WM_Activate();
    GUI_Exec();
    // Saved after GUI_Exec has painted the tree.
    SUI_saveScreenShot("gui_scene_layout_list_button.png");

    // 256 high: title 30, button 40, two spacings: the list gets the other 170.
    EXPECT_EQ(title->getRect().y(), 0);
    EXPECT_EQ(title->getWidth(), 464);
    EXPECT_EQ(list->getY(), 38);
    EXPECT_EQ(list->getHeight(), 170);
    EXPECT_EQ(list->getWidth(), 464);
    // 38 + 170 + 8 = 216.
    EXPECT_EQ(button->getY(), 216);
    EXPECT_EQ(button->getX(), 0);

    // 170 - 4 holds five rows of 29: the checked item 7 is selected on the last row.
    EXPECT_EQ(list->list.getRows(), 5);
    EXPECT_EQ(list->list.getSelectedItemIndex(), 7);
    // Screen y of the fifth row's middle: screen offset 8, list y 38, frame 2, four rows of 29
    // above, plus 14.
    const int selectedRowY = 8 + 38 + 2 + 4 * 29 + 14;
    EXPECT_EQ(color(8 + 100, selectedRowY), SelectedRowBk);
    EXPECT_EQ(color(8 + 100, selectedRowY - 29), RowBk);
    // The row's right edge is 8 + 464 - 1 - 2 = 469, so the mark spans 449..461 and x = 456 falls
    // inside it.
    EXPECT_EQ(color(8 + 464 - 2 - 14, selectedRowY), CheckMark);
    // 8 + 216 is the button's top row, in its frame colour because it is selected.
    EXPECT_EQ(color(8 + 100, 8 + 216), 0x00C0FFu); // the button's frame
    // box is deleted before the stack Screen it was created under.
    delete box;
}

} // namespace
