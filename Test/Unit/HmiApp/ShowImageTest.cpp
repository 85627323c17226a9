/*
 * Checks the image element: its model reading an icon name and a size policy from a loaded entry,
 * its view centring the picture and sizing itself, and the cases that paint nothing. Each test
 * loads entries with loadItems, builds the model for entry i with make, wraps it in a view with
 * show, paints, and then reads the display through color and pixelsNotOf. SetUp puts a 7 by 5
 * bitmap and a folder holding a demo file on the test volume, so names can point at a real
 * picture, at a file in a folder, or at nothing.
 */
#include "ElementViewFixture.h"

#include "GuiTestSupport.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "ME_ShowImageModel.h"
#include "ME_TextElementModel.h"
#include "VE_ShowImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Element::ShowImageModel;
using Hmi::App::Model::Element::TextElementModel;
using Hmi::App::View::Element::ShowImage;
using Hmi::Core::Gui::SizePolicy_enum;

// Size of the bitmap SetUp writes; the expected picture position, the fixed element's size and the
// preferred heights all derive from these two values.
constexpr int ImageWidth = 7;
constexpr int ImageHeight = 5;

// Builds an image entry; with a null icon the name key is left out, and the model then reads an
// empty name.
UidlEntry imageItem(const char* icon)
{
    UidlEntry e = element("image");
    if (icon != nullptr) {
        e.s(KeyIcon, icon);
    }
    return e;
}

class ShowImageTest : public ElementViewTest
{
protected:
    void SetUp() override
    {
        ElementViewTest::SetUp();
        // The written pixels follow ImageFixtures::patternColor, which the centring test compares
        // against pixel by pixel.
        const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, ImageWidth, ImageHeight);
        volume.writeFile("\\resources\\pic.bmp", std::string(bmp.begin(), bmp.end()));
        // A real picture where a name with a folder would lead.
        volume.makeDirectory("\\resources\\sub");
        // Painting sub/x.dta still fails in namesThatCannotBePaintedDrawNothing although this file
        // exists.
        volume.writeFile("\\resources\\sub\\x.dta", GuiTest::demoFile("Pump64.dta"));
    }
};

TEST_F(ShowImageTest, theModelReadsItsNameAndSizePolicy)
{
    struct Case
    {
        const char* name;
        UidlEntry item;
        std::string image;
        SizePolicy_enum policy;
    };
    // A name of 251 + 4 = 255 bytes is still kept; the 256-byte case below has one more character,
    // and for it the model keeps an empty name without reporting an error.
    const std::string longName = std::string(251, 'a') + ".bmp";
    // Only the exact texts expanding and fixed choose a policy: the capitalised Expanding, a
    // number and a missing key all give FixedSize.
    const std::vector<Case> cases = {
        {"no icon", imageItem(nullptr), "", Hmi::Core::Gui::FixedSize},
        {"expanding", imageItem("pic.bmp").s(KeySizePolicy, "expanding"), "pic.bmp", Hmi::Core::Gui::ExpandingSize},
        {"fixed", imageItem("pic.bmp").s(KeySizePolicy, "fixed"), "pic.bmp", Hmi::Core::Gui::FixedSize},
        {"other policy", imageItem("pic.bmp").s(KeySizePolicy, "Expanding"), "pic.bmp", Hmi::Core::Gui::FixedSize},
        {"policy not a text", imageItem("pic.bmp").u(KeySizePolicy, 1), "pic.bmp", Hmi::Core::Gui::FixedSize},
        {"name of 255 bytes", imageItem(longName.c_str()), longName, Hmi::Core::Gui::FixedSize},
        {"name of 256 bytes", imageItem(std::string(252, 'a').append(".bmp").c_str()), "", Hmi::Core::Gui::FixedSize},
    };
    std::vector<MsgPackWriter> items;
    for (const Case& c : cases) {
        items.push_back(c.item.build());
    }
    loadItems(items);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ShowImageModel& model = make<ShowImageModel>(i);
        EXPECT_FALSE(model.hasError());
        EXPECT_EQ(model.getType(), EditorElementModel::TypeImage);
        EXPECT_EQ(model.getImage(), cases[i].image);
        EXPECT_EQ(model.getSizePolicy(), cases[i].policy);
        EXPECT_FALSE(model.isSelectable());
        // The capture starts only here, so it holds just what refreshParameter logs.
        LogCapture log;
        model.refreshParameter();
        EXPECT_TRUE(log.contains("ShowImageModel does not implement parameter refresh!"));
    }
    // The models built from the entries are dropped first; offsets.at(1) is the position of the
    // expanding entry, read here under the home-image type.
    models.clear();
    // The home image reads the same entry under its own kind.
    ShowImageModel home(offsets.at(1), EditorElementModel::TypeHomeImage, nullptr);
    EXPECT_EQ(home.getType(), EditorElementModel::TypeHomeImage);
    EXPECT_STREQ(home.getImage(), "pic.bmp");
    EXPECT_EQ(home.getSizePolicy(), Hmi::Core::Gui::ExpandingSize);
}

TEST_F(ShowImageTest, aPositionThatIsNoMapFailsTheModel)
{
    // A bare string and a one-element array: neither entry is a map, so each model reports the
    // invalid-position error.
    loadItems({MsgPackWriter().str("image"), MsgPackWriter().array(1).str("image")});
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(make<ShowImageModel>(i).getError(), HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
    }
}

TEST_F(ShowImageTest, theImageIsCentredAndSetsTheHeight)
{
    loadItems({imageItem("pic.bmp").s(KeySizePolicy, "expanding").build(),
               imageItem("pic.bmp").u(KeyTTitle, TitleText).build()});
    // The first entry has no title, so its preferred height is the picture's 5 rows; the second
    // has one, which adds 20 rows. An odd and an even width test how the centre rounds: x0 is (217
    // - 7) / 2 = 105 and (216 - 7) / 2 = 104, and y0 is (60 - 5) / 2 = 27 and (61 - 5) / 2 = 28.
    struct Case
    {
        int16_t width;
        int16_t height;
        int preferred;
    } cases[] = {{217, 60, ImageHeight}, {216, 61, 20 + ImageHeight}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        ShowImage& view = show<ShowImage>(&make<ShowImageModel>(i));
        view.resize(c.width, c.height);
        EXPECT_EQ(view.getPreferredHeightForWidth(c.width), c.preferred);
        EXPECT_EQ(view.getSizePolicy(), i == 0 ? Hmi::Core::Gui::ExpandingSize : Hmi::Core::Gui::FixedSize);
        EXPECT_STREQ(view.getImage().getFilenameToCurrentState(), "pic.bmp");
        paint();
        // A second view of the titled entry, shown with a 0 by 0 size, ends up 7 by 25; it is
        // removed right after, so only the first view is left for the checks and the clearing
        // below.
        if (i == 1) {
            // A fixed element takes the picture's size: a layout leaves it as it is.
            ShowImage& fixed = show<ShowImage>(&make<ShowImageModel>(i), 0, 0);
            EXPECT_EQ(fixed.getWidth(), ImageWidth);
            EXPECT_EQ(fixed.getHeight(), 20 + ImageHeight);
            views.pop_back();
        }
        const int x0 = (c.width - ImageWidth) / 2;
        const int y0 = (c.height - ImageHeight) / 2;
        for (int y = 0; y < ImageHeight; ++y) {
            for (int x = 0; x < ImageWidth; ++x) {
                ASSERT_EQ(color(x0 + x, y0 + y), ImageFixtures::patternColor(x, y)) << x << "," << y;
            }
        }
        // Apart from the picture only the title, which lies above it.
        PixelSet others = pixelsNotOf(color(0, c.height - 1), 0, 20, c.width - 1, c.height - 1);
        // The picture's own 7 by 5 rectangle is taken out of the differing pixels, so any pixel
        // left below row 20 means something else was drawn there.
        for (const auto& p : rectPixels(x0, y0, x0 + ImageWidth - 1, y0 + ImageHeight - 1)) {
            others.erase(p);
        }
        EXPECT_TRUE(others.empty());
        views.clear();
        models.clear();
    }
}

// The null name logs both messages with nothing after the colon, and ../x.dta also logs both; a
// name with a folder and a missing file log only the painting failure. In every case the 100 by 80
// area keeps a single colour.
TEST_F(ShowImageTest, namesThatCannotBePaintedDrawNothing)
{
    struct Case
    {
        const char* icon;
        std::vector<std::string> lines;
    } cases[] = {
        {nullptr, {"Image with unknown format: ", "Unable to paint image: "}},
        {"../x.dta", {"Image with unknown format: ../x.dta", "Unable to paint image: ../x.dta"}},
        {"sub/x.dta", {"Unable to paint image: sub/x.dta"}},
        {"missing.bmp", {"Unable to paint image: missing.bmp"}},
    };
    std::vector<MsgPackWriter> items;
    for (const Case& c : cases) {
        items.push_back(imageItem(c.icon).build());
    }
    loadItems(items);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ShowImage& view = show<ShowImage>(&make<ShowImageModel>(i), 100, 80);
        LogCapture log;
        paint();
        for (const std::string& line : cases[i].lines) {
            EXPECT_TRUE(log.contains(line)) << line;
        }
        EXPECT_TRUE(pixelsNotOf(color(0, 0), 0, 0, 99, 79).empty());
        (void)view;
        views.clear();
        models.clear();
    }
}

TEST_F(ShowImageTest, aModelOfAnotherKindLeavesTheViewWithoutModel)
{
    // A text element's model is handed to the image view, which keeps no model: its preferred
    // height is 0, and it paints and logs nothing.
    loadItems({textItem().build()});
    TextElementModel& text = make<TextElementModel>(0);
    ShowImage& view = show<ShowImage>(&text, 100, 40);
    EXPECT_EQ(view.getModel(), nullptr);
    EXPECT_EQ(view.getPreferredHeightForWidth(100), 0);
    LogCapture log;
    paint();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(pixelsNotOf(color(0, 0), 0, 0, 99, 39).empty());
}

} // namespace
