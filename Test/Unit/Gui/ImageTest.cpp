/*
 * Checks Image's name rules without files: the format comes from the extension, and each state has
 * its own filename. On KitTest with a temporary volume and the MemoryManager cache, it then checks
 * the natural size and the bound size. It also checks how Image handles files the kit refuses.
 * Such images take the missing image's size, log "Unable to paint image", and change no pixel.
 */
#include "Image.h"

#include "ImageFixtures.h"
#include "KitFixture.h"
#include "LogCapture.h"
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
    // Matching is case sensitive, and a name with a second dot is unknown, as the table expects.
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
    // The copy keeps its own filename: renaming the original afterwards leaves the copy at
    // sel_logo.dta.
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
    // With a rect the size is the rect's; setPosition falls back to the file's 7 x 5.
    EXPECT_EQ(Size(30, 20), image.getSize());
    image.setPosition(3, 4);
    EXPECT_EQ(Size(7, 5), image.getSize());
    // A missing file and an unknown extension both report 10 x 10.
    EXPECT_EQ(Size(10, 10), Image("missing.gif").getImageSize());
    EXPECT_EQ(Size(10, 10), Image("bad.txt").getImageSize());
}

// Images the kit refuses have no natural size: they take the missing image's size and
// paint as a missing image, from the cache and from the file alike.
TEST_F(ImageSizeTest, refusedImagesAreTreatedAsMissing)
{
    TempVolume volume;
    volume.makeDirectory("\\resources");
    const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 7, 5);
    ImageFixtures::Bytes huge = bmp;
    // Offsets 18 and 22 hold the BMP width and height.
    ImageFixtures::put32(huge, 18, 100000);
    ImageFixtures::put32(huge, 22, 100000);
    ImageFixtures::Bytes negative = bmp;
    // A height near the negative limit.
    ImageFixtures::put32(negative, 22, static_cast<uint32_t>(-2147483647));
    // Cut after 30 bytes, inside the header.
    const ImageFixtures::Bytes truncated(bmp.begin(), bmp.begin() + 30);
    ImageFixtures::Bytes stream(16 + 8 + 64);
    for (const auto& field :
         {std::pair<size_t, uint32_t>{2, 100}, {4, 0xFFFF}, {6, 0xFFFF}, {8, 8192}, {10, 1}, {12, 2}}) {
        ImageFixtures::put16(stream, field.first, field.second);
    }
    const std::pair<const char*, const ImageFixtures::Bytes*> cases[] = {
        {"huge.bmp", &huge}, {"negative.bmp", &negative}, {"cut.bmp", &truncated}, {"huge.dta", &stream}};
    const Size missing = Image("missing.gif").getImageSize();
    MemoryManager* cache = MemoryManager::getInstance();
    // Each file is tried read from disk, then preloaded into the cache under its bare name.
    for (const bool cached : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.first) + (cached ? " cached" : " file"));
            const std::string path = std::string("\\resources\\") + c.first;
            volume.writeFile(path, std::string(c.second->begin(), c.second->end()));
            if (cached) {
                ASSERT_TRUE(cache->loadFile(path.c_str(), c.first));
            }
            Image image(c.first);
            EXPECT_EQ(missing, image.getImageSize());
            // Cached non-BMP files are checked for size only.
            if (!cached || image.getFormat() == Image::BmpFormat) {
                LogCapture log;
                image.paint(0, 0);
                EXPECT_TRUE(log.contains(std::string("Unable to paint image: ") + c.first));
            }
        }
    }
    for (const auto& c : cases) {
        cache->unload(c.first);
    }
    // No refused image changed a pixel.
    EXPECT_TRUE(changedPixels().empty());
}

TEST_F(ImageSizeTest, cachedBmpShorterThanItsHeaderSaysIsPaintedFromTheFile)
{
    TempVolume volume;
    volume.makeDirectory("\\resources");
    const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 7, 5);
    // 7 pixels of 3 bytes, padded to a multiple of 4: 24 bytes a row.
    const size_t rowBytes = 24;
    // rows: the cached copy lacks the last two rows; header: it holds only the 54 bytes of file
    // and info headers.
    const std::pair<const char*, size_t> cases[] = {
        {"rows.bmp", bmp.size() - 2 * rowBytes},
        {"header.bmp", 54},
    };
    MemoryManager* cache = MemoryManager::getInstance();
    for (const auto& c : cases) {
        const std::string path = std::string("\\resources\\") + c.first;
        volume.writeFile(path, std::string(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(c.second)));
        ASSERT_TRUE(cache->loadFile(path.c_str(), c.first)) << c.first;
        // The file is rewritten in full after caching, so only painting from the file can show the
        // whole pattern.
        volume.writeFile(path, std::string(bmp.begin(), bmp.end()));
        Image(c.first).paint(0, 0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(ImageFixtures::patternColor(x, y), color(x, y)) << c.first << " " << x << "," << y;
            }
        }
        // Clears the 7 x 5 area so the next case cannot pass on the previous one's pixels.
        GUI_SetColor(0);
        GUI_FillRect(0, 0, 6, 4);
    }
    for (const auto& c : cases) {
        cache->unload(c.first);
    }
}

} // namespace
