#include "Image.h"

#include "ImageFixtures.h"
#include "KitFixture.h"
#include "MemoryManager.h"
#include "TempVolume.h"

#include <string>

using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Gui::Image;
using Hmi::Core::Memory::MemoryManager;

namespace {

TEST(ImageTest, formatComesFromTheExactExtension)
{
    const std::pair<const char*, Image::ImageFormat> cases[] = {
        {"logo.dta", Image::SeggerStreamFormat},
        {"a.bmp", Image::BmpFormat},
        {"a.jpeg", Image::JPEGFormat},
        {"a.jpg", Image::JPEGFormat},
        {"a.gif", Image::GIFFormat},
        {"a.JPG", Image::UnknownFormat},
        {"archive.v2.bmp", Image::UnknownFormat},
        {"noext", Image::UnknownFormat},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, Image(c.first).getFormat()) << c.first;
    }
}

TEST(ImageTest, eachStateHasItsOwnFile)
{
    Image image("logo.dta");
    const std::pair<Hmi::Core::Gui::GuiState_enum, const char*> cases[] = {
        {Hmi::Core::Gui::Selected, "sel_logo.dta"},
        {Hmi::Core::Gui::Disabled, "dis_logo.dta"},
        {Hmi::Core::Gui::SelectedDisabled, "seldis_logo.dta"},
        {Hmi::Core::Gui::Enabled, "logo.dta"},
    };
    for (const auto& c : cases) {
        image.setState(c.first);
        EXPECT_STREQ(c.second, image.getFilenameToCurrentState());
    }
    image.setState(Hmi::Core::Gui::Selected);
    const Image copy(image);
    image.setFilename("other.dta");
    EXPECT_STREQ("sel_logo.dta", copy.getFilenameToCurrentState());
    EXPECT_STREQ("sel_other.dta", image.getFilenameToCurrentState());
}

class ImageSizeTest : public KitTest
{
};

TEST_F(ImageSizeTest, sizeFromTheFileTheBoundOrThePlaceholder)
{
    TempVolume volume;
    volume.makeDirectory("\\resources");
    const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 7, 5);
    volume.writeFile("\\resources\\pic.bmp", std::string(bmp.begin(), bmp.end()));
    Image image("pic.bmp");
    EXPECT_EQ(Size(7, 5), image.getImageSize());
    image.setRect(Rect(3, 4, 30, 20));
    EXPECT_EQ(Size(30, 20), image.getSize());
    image.setPosition(3, 4);
    EXPECT_EQ(Size(7, 5), image.getSize());
    EXPECT_EQ(Size(10, 10), Image("missing.gif").getImageSize());
    EXPECT_EQ(Size(10, 10), Image("bad.txt").getImageSize());
}

TEST_F(ImageSizeTest, cachedBmpShorterThanItsHeaderSaysIsPaintedFromTheFile)
{
    TempVolume volume;
    volume.makeDirectory("\\resources");
    const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 7, 5);
    const size_t rowBytes = 24;
    const std::pair<const char*, size_t> cases[] = {
        {"rows.bmp", bmp.size() - 2 * rowBytes},
        {"header.bmp", 54},
    };
    MemoryManager* cache = MemoryManager::getInstance();
    for (const auto& c : cases) {
        const std::string path = std::string("\\resources\\") + c.first;
        volume.writeFile(path, std::string(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(c.second)));
        ASSERT_TRUE(cache->loadFile(path.c_str(), c.first)) << c.first;
        volume.writeFile(path, std::string(bmp.begin(), bmp.end()));
        Image(c.first).paint(0, 0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(ImageFixtures::patternColor(x, y), color(x, y)) << c.first << " " << x << "," << y;
            }
        }
        GUI_SetColor(0);
        GUI_FillRect(0, 0, 6, 4);
    }
    for (const auto& c : cases) {
        cache->unload(c.first);
    }
}

} // namespace
