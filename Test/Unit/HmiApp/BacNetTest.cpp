/*
 * Exercises the BacNet element's model and view: digit arithmetic for the decimal, hexadecimal and
 * three-byte separated formats, format parsing, editing with the wheel, Enter and Back, clamping
 * on confirm, restoring on leave, box geometry, and the answers the model receives. SetUp loads
 * eight items built by `bacnet` over three parameter definitions, and `Item` names their
 * positions. `edit` seeds the fake handler, builds a model, answers its read and shows the view
 * selected. Tests then drive the view with `press` and read it back through `boxes` and `valueOf`.
 */
#include "ElementViewFixture.h"

#include "CO_Event.h"
#include "FontManager.h"
#include "LogCapture.h"
#include "ME_BacNetModel.h"
#include "VE_BacNet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::BacNetModel;
using Hmi::App::View::Element::BacNet;
using Hmi::App::View::Widget::FramedTextLabel;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Key = Event::KeyEventData;

// Parameter ids the items reference. SetUp defines each one with the type and range its comment
// gives, and confirming an edit clamps to Limited's maximum.
constexpr uint32_t Address = 110; // uint32, 0..0xFFFFFF
constexpr uint32_t Limited = 111; // uint32, 0..4194302
constexpr uint32_t Short = 112;   // uint16

// The fixture's items, in this order.
enum Item : size_t
{
    // Each value is the item's index in SetUp's loadItems list, so the two must keep the same
    // order.
    DecimalItem,
    HexItem,
    SeparatedItem,
    LimitedItem,
    ShortItem,
    TitledItem,
    NoFormatItem,
    OtherFormatItem
};

// A null `format` leaves the format key out, which gives NoFormatItem. `title` adds TitleText,
// which moves the boxes down 20 pixels.
MsgPackWriter bacnet(const char* format, uint32_t id, bool title = false)
{
    UidlEntry e = element("bacnet").value(KeyParamRef, reference(id));
    if (format != nullptr) {
        e.s(KeyFormat, format);
    }
    if (title) {
        e.u(KeyTTitle, TitleText);
    }
    return e.build();
}

Event key(Key::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 1;
    return e;
}

// Counts the answers the model takes.
class CountingBacNetModel : public BacNetModel
{
public:
    using BacNetModel::BacNetModel;
    // Counts every delivery before the base model handles it, so a test can see each answer arrive
    // exactly once.
    void processData(const Parameter& received) override
    {
        ++answers;
        BacNetModel::processData(received);
    }
    int answers = 0;
};

class BacNetTest : public ElementViewTest
{
protected:
    void SetUp() override
    {
        ElementViewTest::SetUp();
        // ShortItem shows decimal over the uint16 parameter, and OtherFormatItem names a format
        // the model does not take.
        loadItems({bacnet("decimal", Address), bacnet("hexadecimal", Address), bacnet("separated", Address),
                   bacnet("decimal", Limited), bacnet("decimal", Short), bacnet("decimal", Address, true),
                   bacnet(nullptr, Address), bacnet("octal", Address)},
                  {parameterDefinition(Address, "canopen", "uint32")
                       .u(KeyParameterExtId, 210)
                       .u(KeyMinValue, 0)
                       .u(KeyMaxValue, 0xFFFFFF)
                       .build(),
                   parameterDefinition(Limited, "canopen", "uint32")
                       .u(KeyParameterExtId, 211)
                       .u(KeyMinValue, 0)
                       .u(KeyMaxValue, 4194302)
                       .build(),
                   parameterDefinition(Short, "canopen", "uint16").u(KeyParameterExtId, 212).build()});
    }
    // The model of the item with its first answer `value`, shown selected.
    BacNet& edit(Item item, uint32_t value)
    {
        // Seeds the parameter each item reads: Limited for LimitedItem and Address for the others.
        // Short is always seeded too, narrowed to 16 bits, which leaves 1203 and 0xBEEF unchanged.
        handler.setValue(item == LimitedItem ? Limited : Address, DataContainer(DataContainer::UInt32, value));
        handler.setValue(Short, DataContainer(static_cast<unsigned short>(value)));
        BacNetModel& model = make<BacNetModel>(item);
        // Answers and delivers the model's first read, so the view starts from `value` rather than
        // from a pending model.
        handler.answerAll();
        dispatch();
        EXPECT_FALSE(model.isPending());
        BacNet& view = show<BacNet>(&model, 300, 80);
        view.setSelected(true);
        return view;
    }
    static BacNetModel& modelOf(BacNet& view) { return *static_cast<BacNetModel*>(view.getModel()); }
    static uint32_t valueOf(BacNet& view) { return modelOf(view).getParameterValue().nativeUInt(); }
    // The texts of the boxes, left to right.
    static std::vector<std::string> boxes(BacNet& view)
    {
        std::vector<std::string> out;
        // Box i shows digit position i, and box getNumberOfDigits() is the leftmost, so counting
        // down gives left to right. A decimal item has 6 digits and therefore 7 boxes, indices 6
        // down to 0. The post-decrement test reaches 0 and stops without wrapping the unsigned
        // index.
        for (size_t i = modelOf(view).getNumberOfDigits() + 1; i-- > 0;) {
            out.push_back(view.getParameterText(i));
        }
        return out;
    }
    static bool press(BacNet& view, Key::KeyType_enum type, int times = 1)
    {
        // Reports only whether the last event was accepted. With `times` 0 nothing is sent and the
        // result is true.
        bool accepted = true;
        for (int i = 0; i < times; ++i) {
            Event e = key(type);
            view.injectUserEvent(e);
            accepted = e.isAccepted();
        }
        return accepted;
    }
};

TEST_F(BacNetTest, digitArithmeticOfEachFormat)
{
    enum Op
    {
        Step,
        Digit,
        Change,
        Space
    };
    // Each case makes one model call. p counts from the right for decimal and hexadecimal, where 0
    // is the ones digit, but from the left for separated, where 0 is the byte worth 65536 and 2
    // the byte worth 1. Examples: changeToDigit(1203, 5, 1) = 1203 + 5*10 = 1253;
    // calculateValueWithSpace(1203, 1) keeps only the digits left of position 1, 1203 / 100 = 12;
    // changeToDigit(0xFFFFFFFF, 9, 0) = 4294967295 - 5 + 9, which wraps to 3. Separated p 0 covers
    // bits 16 to 23, so 0xFFFFFFFF reads 0xFF there.
    struct Case
    {
        Item item;
        Op op;
        uint32_t v;
        uint32_t p;
        uint32_t d;
        uint32_t expected;
    } cases[] = {
        {DecimalItem, Step, 0, 0, 0, 1},
        {DecimalItem, Step, 0, 3, 0, 1000},
        {DecimalItem, Step, 0, 6, 0, 1000000},
        {DecimalItem, Digit, 1203, 1, 0, 0},
        {DecimalItem, Digit, 1203, 3, 0, 1},
        {DecimalItem, Digit, 1203, 6, 0, 0},
        {DecimalItem, Change, 1203, 1, 5, 1253},
        {DecimalItem, Change, 1203, 3, 0, 203},
        {DecimalItem, Space, 1203, 1, 0, 12},
        {DecimalItem, Space, 1203, 0, 0, 120},
        {DecimalItem, Digit, 0xFFFFFFFF, 6, 0, 4},
        {DecimalItem, Change, 0xFFFFFFFF, 0, 9, 3}, // wraps, as unsigned
        {DecimalItem, Change, 0xFFFFFFFF, 6, 0, 4290967295u},
        {HexItem, Step, 0, 5, 0, 0x100000},
        {HexItem, Digit, 0xBEEF, 3, 0, 0xB},
        {HexItem, Digit, 0xBEEF, 0, 0, 0xF},
        {HexItem, Change, 0xBEEF, 3, 0, 0x0EEF},
        {HexItem, Change, 0xFFFFFFFF, 5, 0, 0xFF0FFFFF},
        {HexItem, Change, 0, 5, 15, 0xF00000},
        {SeparatedItem, Step, 0, 2, 0, 1},
        {SeparatedItem, Step, 0, 1, 0, 256},
        {SeparatedItem, Step, 0, 0, 0, 65536},
        {SeparatedItem, Digit, 0x0A0B0C, 2, 0, 0x0C},
        {SeparatedItem, Digit, 0x0A0B0C, 0, 0, 0x0A},
        {SeparatedItem, Change, 5, 2, 6, 6},
        {SeparatedItem, Change, 5, 0, 1, 65541},
        {SeparatedItem, Digit, 0xFFFFFFFF, 0, 0, 0xFF},
        {SeparatedItem, Change, 0xFFFFFFFF, 0, 0, 0xFF00FFFF},
        {NoFormatItem, Step, 0, 3, 0, 0},
        {NoFormatItem, Digit, 1203, 1, 0, 0},
        {NoFormatItem, Change, 1203, 1, 5, 1203},
        {NoFormatItem, Space, 1203, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " op " + std::to_string(c.op) + " v " + std::to_string(c.v) + " p " +
                     std::to_string(c.p));
        BacNetModel& model = make<BacNetModel>(c.item);
        uint32_t result = 0;
        switch (c.op) {
        case Step:
            result = model.getStepSize(c.p);
            break;
        case Digit:
            result = model.getDigit(c.v, c.p);
            break;
        case Change:
            result = model.changeToDigit(c.v, c.d, c.p);
            break;
        case Space:
            result = model.calculateValueWithSpace(c.v, c.p);
            break;
        }
        EXPECT_EQ(result, c.expected);
        // Releases this case's model so the next case builds its own.
        models.clear();
    }
}

TEST_F(BacNetTest, theFormatChoosesDigitsAndAMissingOneFailsTheModel)
{
    // The digit count is the index of the leftmost box, one less than the box count. So 6 means
    // seven decimal boxes, 5 means six hexadecimal boxes (24 bits), and 2 means three byte boxes.
    // A missing or unknown format leaves the model Unknown with no digits, yet it stays
    // selectable.
    struct Case
    {
        Item item;
        FailureIdConstants failure;
        BacNetModel::BacNetFormat format;
        uint8_t digits;
        uint32_t base;
    } cases[] = {
        {DecimalItem, HMI_FAILURE_NONE, BacNetModel::Decimal, 6, 10},
        {HexItem, HMI_FAILURE_NONE, BacNetModel::Hexadecimal, 5, 16},
        {SeparatedItem, HMI_FAILURE_NONE, BacNetModel::Separated, 2, 256},
        {NoFormatItem, HMI_MODEL_BACNET_EDITELEMENT_MISSING_FORMAT, BacNetModel::Unknown, 0, 0},
        {OtherFormatItem, HMI_MODEL_BACNET_EDITELEMENT_MISSING_FORMAT, BacNetModel::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        BacNetModel& model = make<BacNetModel>(c.item);
        EXPECT_EQ(model.getError(), c.failure);
        EXPECT_EQ(model.getFormat(), c.format);
        EXPECT_EQ(model.getNumberOfDigits(), c.digits);
        // A new model's cursor starts on the leftmost box, so its position equals the digit count.
        EXPECT_EQ(model.getDigitPosition(), c.digits);
        EXPECT_EQ(model.getBaseNumber(), c.base);
        EXPECT_TRUE(model.isSelectable());
        LogCapture log;
        model.refreshParameter();
        EXPECT_TRUE(log.contains("BacNetModel does not implement parameter refresh!"));
        models.clear();
    }
}

TEST_F(BacNetTest, aDecimalDigitCanBeBlankedToEndTheNumber)
{
    BacNet& view = edit(DecimalItem, 1203);
    BacNetModel& model = modelOf(view);
    EXPECT_EQ(boxes(view), std::vector<std::string>({"0", "0", "0", "1", "2", "0", "3"}));
    // Each Enter moves the cursor one box right, from 6 to 1, which is the tens digit 0. Enter is
    // accepted while a box remains to its right.
    EXPECT_TRUE(press(view, Key::Enter, 5));
    ASSERT_EQ(model.getDigitPosition(), 1u);
    // Turning down on that box blanks it. The value becomes calculateValueWithSpace(1203, 1) = 12,
    // while the ones box still shows 3.
    EXPECT_TRUE(press(view, Key::WheelLeft));
    EXPECT_TRUE(model.isShowDecimalSpace());
    EXPECT_EQ(valueOf(view), 12u);
    EXPECT_EQ(boxes(view), std::vector<std::string>({"0", "0", "0", "1", "2", "", "3"}));
    // No further blank while one is shown.
    press(view, Key::WheelLeft);
    EXPECT_EQ(valueOf(view), 12u);
    EXPECT_TRUE(press(view, Key::WheelRight));
    EXPECT_FALSE(model.isShowDecimalSpace());
    EXPECT_EQ(valueOf(view), 1203u);
    EXPECT_EQ(boxes(view)[5], "0");
    press(view, Key::WheelLeft);
    // With the blank, Enter and Back leave the cursor and go to the screen.
    EXPECT_FALSE(press(view, Key::Back));
    EXPECT_FALSE(press(view, Key::Enter));
    EXPECT_EQ(valueOf(view), 12u);
    EXPECT_EQ(model.getDigitPosition(), 1u);
    // Confirmed, the number shows without the blank, also when selected again.
    EXPECT_FALSE(model.isShowDecimalSpace());
    EXPECT_EQ(boxes(view), std::vector<std::string>({"0", "0", "0", "0", "0", "1", "2"}));
    view.setSelected(false);
    view.setSelected(true);
    // Reselecting puts the cursor back on the leftmost box and keeps the confirmed 12.
    EXPECT_EQ(model.getDigitPosition(), 6u);
    EXPECT_EQ(valueOf(view), 12u);
    paint();
}

TEST_F(BacNetTest, theWheelStopsAtTheLargestDigitAndTheByteFieldsCountFromTheLeft)
{
    struct Case
    {
        const char* name;
        Item item;
        uint32_t value;
        int enters; // before the wheel turns
        Key::KeyType_enum turn;
        uint32_t expected;
        std::vector<std::string> shown;
    };
    // Decimal and hexadecimal digits stop at 9 or F going up and at 0 going down; they do not
    // wrap. Separated boxes show the bytes from least to most significant, left to right. For
    // value 5, the leftmost box (step 1) turns 5 into 6, and the rightmost (step 65536) turns it
    // into 65541. In 0x0A0B0C, position 1 holds 0x0B, and turning it down gives 0x0A0A0C, shown as
    // 12, 10, 10.
    const std::vector<Case> cases = {
        {"decimal 9", DecimalItem, 1293, 5, Key::WheelRight, 1293, {"0", "0", "0", "1", "2", "9", "3"}},
        {"hexadecimal F", HexItem, 0xBEEF, 5, Key::WheelRight, 0xBEEF, {"0", "0", "B", "E", "E", "F"}},
        {"hexadecimal 0", HexItem, 0xBEEF, 0, Key::WheelLeft, 0xBEEF, {"0", "0", "B", "E", "E", "F"}},
        {"separated leftmost", SeparatedItem, 5, 0, Key::WheelRight, 6, {"6", "0", "0"}},
        {"separated rightmost", SeparatedItem, 5, 2, Key::WheelRight, 65541, {"5", "0", "1"}},
        {"separated down", SeparatedItem, 0x0A0B0C, 1, Key::WheelLeft, 0x0A0A0C, {"12", "10", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BacNet& view = edit(c.item, c.value);
        // Enter moves one box right from the leftmost, so `enters` picks the edited box: 5 reaches
        // decimal position 1 and hexadecimal position 0.
        press(view, Key::Enter, c.enters);
        EXPECT_TRUE(press(view, c.turn));
        EXPECT_EQ(valueOf(view), c.expected);
        EXPECT_EQ(boxes(view), c.shown);
        views.clear();
        models.clear();
    }
}

TEST_F(BacNetTest, confirmingClampsAndLeavingRestoresTheLastConfirmedValue)
{
    BacNet& limited = edit(LimitedItem, 1203);
    // Nine turns raise the digit at position 6 from 0 to 9: 1203 + 9 * 1000000 = 9001203, which is
    // above Limited's 4194302.
    press(limited, Key::WheelRight, 9);
    EXPECT_EQ(valueOf(limited), 9001203u);
    // Six Enters reach position 0. The seventh, on the last box, is passed on and confirms the
    // value clamped to the maximum.
    EXPECT_TRUE(press(limited, Key::Enter, 6));
    EXPECT_FALSE(press(limited, Key::Enter));
    EXPECT_EQ(valueOf(limited), 4194302u);
    // Confirmed: deselecting keeps it.
    limited.setSelected(false);
    EXPECT_EQ(valueOf(limited), 4194302u);

    BacNet& view = edit(DecimalItem, 1203);
    BacNetModel& model = modelOf(view);
    press(view, Key::Enter, 6);
    press(view, Key::WheelRight);
    EXPECT_EQ(valueOf(view), 1204u);
    // Back walks the cursor left to position 6, and a seventh Back is passed on without
    // confirming.
    EXPECT_TRUE(press(view, Key::Back, 6));
    EXPECT_FALSE(press(view, Key::Back));
    handler.clearCalls();
    // Leaving unconfirmed restores the last confirmed 1203 and writes it to the parameter once
    // events are dispatched.
    view.setSelected(false);
    EXPECT_EQ(valueOf(view), 1203u);
    dispatch();
    std::vector<HandlerCall> writes = handler.callsOf(HandlerCall::Write);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().value.nativeUInt(), 1203u);

    // Enter on the last box keeps the value; the next answer is the new restore point.
    view.setSelected(true);
    EXPECT_EQ(model.getDigitPosition(), 6u);
    press(view, Key::Enter, 6);
    press(view, Key::WheelRight);
    EXPECT_FALSE(press(view, Key::Enter));
    // The handler's answer becomes the value that a later unconfirmed edit falls back to.
    handler.push(Address, DataContainer(DataContainer::UInt32, 1204u));
    dispatch();
    view.setSelected(false);
    EXPECT_EQ(valueOf(view), 1204u);
    view.setSelected(true);
    press(view, Key::WheelRight);
    EXPECT_EQ(valueOf(view), 1001204u);
    view.setSelected(false);
    EXPECT_EQ(valueOf(view), 1204u);
}

TEST_F(BacNetTest, boxesStandByFormat)
{
    struct Case
    {
        Item item;
        std::vector<int> gaps; // between neighbouring boxes, left to right
        uint16_t margin;
        const char* sample;
    } cases[] = {
        {DecimalItem, {5, 5, 5, 5, 5, 5}, 0, "9"},
        {HexItem, {5, 20, 5, 20, 5}, 0, "F"},
        {SeparatedItem, {20, 20}, 5, "255"},
        {TitledItem, {5, 5, 5, 5, 5, 5}, 0, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        BacNet& view = edit(c.item, 1203);
        const BacNetModel& model = modelOf(view);
        // A title takes 20 pixels above the boxes, which shifts each box's top and the preferred
        // height of 46 by that amount.
        const int offset = c.item == TitledItem ? 20 : 0;
        EXPECT_EQ(view.getPreferredHeightForWidth(300), offset + 46);
        // Box width is what a bold font-3 label with the case's margins needs for its widest
        // content: one digit, or "255" for a byte.
        FramedTextLabel reference;
        reference.setFont(3, Hmi::Core::Font::FontManager::FS_Bold);
        reference.setTextLeftMargin(c.margin);
        reference.setTextRightMargin(c.margin);
        const int width = reference.calculateSize(c.sample).width();
        const size_t last = model.getNumberOfDigits();
        // The leftmost box starts at x 0. Gaps run from one box's x1 to the next box's x and are
        // read left to right through last - 1 - i. Hexadecimal boxes stand in pairs, with 20
        // between pairs.
        EXPECT_EQ(view.getValueBox(last).getRect().x(), 0);
        for (size_t i = 0; i <= last; ++i) {
            const auto& r = view.getValueBox(i).getRect();
            EXPECT_EQ(r.y(), offset);
            EXPECT_EQ(r.height(), 46);
            EXPECT_EQ(r.width(), width);
            if (i < last) {
                EXPECT_EQ(r.x() - view.getValueBox(i + 1).getRect().x1(), c.gaps[last - 1 - i]) << i;
            }
        }
        if (model.getFormat() == BacNetModel::Separated) {
            // Hyphen 0 starts at box 2's right edge and hyphen 1 at box 1's, each 25 pixels wide
            // and as tall as a box.
            for (size_t h = 0; h < 2; ++h) {
                const auto& r = view.getHyphen(h).getRect();
                EXPECT_EQ(r.x(), view.getValueBox(h == 0 ? 2 : 1).getRect().x1());
                EXPECT_EQ(r.y(), 0);
                EXPECT_EQ(r.width(), 25);
                EXPECT_EQ(r.height(), 46);
            }
        }
        paint();
        views.clear();
        models.clear();
    }
}

// The editor layouts give an element 217 (full) or 199 (half) pixels, less than the decimal
// and hexadecimal rows take at their full geometry: every box still shows whole inside the
// element, the cursor's frame on the last box too, apart from its neighbours and wide enough
// for its widest digit; hexadecimal digits still stand in pairs and hyphens between boxes.
TEST_F(BacNetTest, everyBoxShowsWholeInTheEditorLayouts)
{
    struct Case
    {
        Item item;
        int16_t width;
        int boxWidth;
        std::vector<int> free; // pixels between neighbouring boxes, left to right
    } cases[] = {
        {DecimalItem, 217, 29, {2, 2, 2, 2, 2, 2}},
        {DecimalItem, 199, 26, {2, 2, 2, 2, 2, 2}},
        {HexItem, 217, 29, {3, 16, 3, 16, 3}},
        {HexItem, 199, 29, {2, 8, 2, 8, 2}},
        // In the test font the byte row fits 217 whole; at 199 its gaps have nothing to give
        // beside the hyphens, so its boxes narrow.
        {SeparatedItem, 217, 54, {19, 19}},
        {SeparatedItem, 199, 53, {19, 19}},
    };
    const unsigned cursor = styleColor(Hmi::Core::Gui::StyleColors::COLOR_8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " in " + std::to_string(c.width));
        BacNet& view = edit(c.item, 0xBEEF);
        // As an editor screen makes it: without a width until its layout places it.
        view.resize(0, 80);
        view.resize(c.width, 80);
        const size_t last = modelOf(view).getNumberOfDigits();
        // `last` Enters move the cursor from the leftmost box to position 0. This draws its frame
        // on the rightmost box, whose edge is checked against the element.
        press(view, Key::Enter, static_cast<int>(last));
        ASSERT_EQ(modelOf(view).getDigitPosition(), 0u);
        for (size_t i = 0; i <= last; ++i) {
            const auto& r = view.getValueBox(i).getRect();
            EXPECT_EQ(r.width(), c.boxWidth) << i;
            if (i < last) {
                // Free pixels exclude both edge columns, hence x minus the left neighbour's x1
                // minus 1.
                EXPECT_EQ(r.x() - view.getValueBox(i + 1).getRect().x1() - 1, c.free[last - 1 - i]) << i;
            }
        }
        FramedTextLabel sample;
        sample.setFont(3, Hmi::Core::Font::FontManager::FS_Bold);
        const int digit = sample.simulateTextSize(c.item == SeparatedItem ? "255" : "9").width();
        EXPECT_GE(view.getValueBox(0).getContentRectangle().width(), digit);
        for (size_t h = 0; h < 2 && c.item == SeparatedItem; ++h) {
            const auto& left = view.getValueBox(h == 0 ? 2 : 1).getRect();
            const auto& right = view.getValueBox(h == 0 ? 1 : 0).getRect();
            const auto& r = view.getHyphen(h).getRect();
            const int glyph = sample.simulateTextSize("-").width();
            // The centred hyphen glyph must clear both neighbouring boxes. (glyph + 1) / 2 rounds
            // the right half up for an odd width.
            const int middle = r.x() + r.width() / 2;
            EXPECT_GT(middle - glyph / 2, left.x1()) << h;
            EXPECT_LT(middle + (glyph + 1) / 2, right.x()) << h;
        }
        paint();
        const auto& rightmost = view.getValueBox(0).getRect();
        // The rightmost box ends inside the element, and its right edge column is drawn entirely
        // in the cursor colour, so the frame is not clipped.
        EXPECT_LT(rightmost.x1(), c.width);
        EXPECT_TRUE(pixelsNotOf(cursor, rightmost.x1(), rightmost.y(), rightmost.x1(), rightmost.y1()).empty());
        views.clear();
        models.clear();
    }
}

TEST_F(BacNetTest, anotherTypeShowsQuestionMarksAndEachAnswerArrivesOnce)
{
    BacNet& view = edit(ShortItem, 1203);
    // Over the uint16 parameter Short, all seven boxes show question marks.
    EXPECT_EQ(boxes(view), std::vector<std::string>(7, "?"));

    handler.setValue(Address, DataContainer(DataContainer::UInt32, 7u));
    CountingBacNetModel& model = make<CountingBacNetModel>(DecimalItem);
    // The first read's answer is delivered once. A pushed change counts as a second answer and
    // sets the value to 8.
    handler.answerAll();
    dispatch();
    EXPECT_EQ(model.answers, 1);
    handler.push(Address, DataContainer(DataContainer::UInt32, 8u));
    dispatch();
    EXPECT_EQ(model.answers, 2);
    EXPECT_EQ(model.getParameterValue().nativeUInt(), 8u);
}

} // namespace
