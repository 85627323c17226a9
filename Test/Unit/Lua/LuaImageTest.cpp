/*
 * Covers the Lua Image binding and storeImageTo. It checks that store and load keep size and
 * pixels, how diff marks equal and differing pixels, the Lua errors raised for bad arguments,
 * which PNG layouts load accepts, and how a store handles files, links, full disks and devices.
 * The fixture helpers push images into Lua globals, run chunks, and read results back with
 * Simbra_lua_image_check. The file-system scenarios live in PictureFileChecks; each test here
 * gives it a store callback and, where needed, a holdsA check.
 */
#include "LuaTestState.h"
#include "PictureFileChecks.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

class LuaImageTest : public LuaStateTest
{
protected:
    // Sets the globals base and test (1 x 1 images) and returns Image.diff's result pixel.
    std::vector<int> diffPixel(const std::vector<uint8_t>& base, const std::vector<uint8_t>& test)
    {
        pushImage(1, 1, base);
        lua_setglobal(L, "base");
        pushImage(1, 1, test);
        lua_setglobal(L, "test");
        const std::string error = run("return Image.diff(base, 0, 0, test)");
        EXPECT_EQ(error, "");
        // Index -1 is the chunk's single result. When diff returns nil, result is null and an
        // empty vector is returned.
        const Simbra_Lua_Image* result = Simbra_lua_image_check(L, -1);
        if (result == nullptr) {
            lua_settop(L, 0);
            return {};
        }
        std::vector<int> pixel(result->data, result->data + 3);
        lua_settop(L, 0);
        return pixel;
    }

    // A PNG written with libpng as the test describes it; every sample byte 0x40.
    void writePng(const std::string& file, uint32_t width, uint32_t height, int bitDepth, int colorType,
                  int interlace = PNG_INTERLACE_NONE)
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // Row bytes are width * channels * bitDepth / 8. For example, RGB at 16 bits and width 3
        // gives 3*3*16/8 = 18 bytes, and the 5000-wide RGB case gives 15000.
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, out);
        png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color palette[1] = {{10, 20, 30}};
        // The one palette entry is needed for a valid palette image; the zeroed row below makes
        // every pixel point at it.
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_PLTE(png, info, palette, 1);
        }
        png_write_info(png, info);
        const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGBA ? 4 : 1;
        std::vector<uint8_t> row(static_cast<size_t>(width) * channels * bitDepth / 8, 0x40);
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            std::fill(row.begin(), row.end(), 0);
        }
        // libpng reports 7 passes for Adam7 and 1 otherwise. Each pass writes every row, because
        // with interlace handling on libpng takes full rows on each pass.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass) {
            for (uint32_t y = 0; y < height; ++y) {
                png_write_row(png, row.data());
            }
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
    }

    // Noise compresses badly: the picture's PNG is far larger than a few kilobytes.
    Simbra_Lua_Image* pushNoise(int width, int height)
    {
        Simbra_Lua_Image* image = pushImage(width, height, {0, 0, 0});
        // A linear congruential step. Each byte is taken from bits 16 to 23 of the state, and the
        // same seed gives the same picture on every call.
        uint32_t state = 12345;
        for (size_t i = 0; i < static_cast<size_t>(width) * height * 3; ++i) {
            state = state * 1103515245u + 12345u;
            image->data[i] = static_cast<uint8_t>(state >> 16);
        }
        return image;
    }

    // Image.load's result for the file: true when an image came, with stdout and stderr.
    bool load(const std::string& file, std::string& out, std::string& err)
    {
        lua_pushstring(L, file.c_str());
        lua_setglobal(L, "file");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::string error = run("return Image.load(file)");
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "");
        const bool loaded = Simbra_lua_image_check(L, -1) != nullptr;
        lua_settop(L, 0);
        return loaded;
    }

    // True when the file holds the image in the global `a`.
    bool holdsA(const std::string& file)
    {
        lua_pushstring(L, file.c_str());
        lua_setglobal(L, "holder");
        // diff returns nil only when the two pictures match, so nil here means the file holds a.
        EXPECT_EQ(run("return Image.diff(a, 0, 0, Image.load(holder))"), "");
        const bool same = lua_isnil(L, -1);
        lua_settop(L, 0);
        return same;
    }

    static void storeIsRefusedAtCreate(const Simbra_Lua_Image* image, const std::string& file)
    {
        ::testing::internal::CaptureStdout();
        // A return value of 1 together with the "Cannot create file" message shows the store
        // stopped at opening the file.
        EXPECT_EQ(storeImageTo(image, file.c_str()), 1);
        EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                    ::testing::StartsWith("ERROR: Cannot create file '" + file + "' (error: "));
    }
};

TEST_F(LuaImageTest, StoreThenLoadKeepsSizeAndPixels)
{
    Simbra_Lua_Image* image = pushImage(7, 3, {1, 2, 3});
    for (size_t i = 0; i < 7 * 3 * 3; ++i) {
        image->data[i] = static_cast<uint8_t>(i * 11);
    }
    lua_setglobal(L, "a");
    lua_pushstring(L, path("a.png").c_str());
    lua_setglobal(L, "file");
    // The five results are the loaded image, the diff (nil for a faithful copy), its Lua type, its
    // tostring holding the metatable name, and Image.toString's text.
    ASSERT_EQ(run("Image.store(a, file); b = Image.load(file); return b, Image.diff(a, 0, 0, b), type(b), "
                  "tostring(b), Image.toString(b)"),
              "");
    const Simbra_Lua_Image* loaded = Simbra_lua_image_check(L, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->header.width, 7);
    EXPECT_EQ(loaded->header.height, 3);
    EXPECT_EQ(loaded->header.xPos, 0);
    EXPECT_EQ(std::vector<uint8_t>(loaded->data, loaded->data + 63),
              std::vector<uint8_t>(image->data, image->data + 63));
    EXPECT_TRUE(lua_isnil(L, 2));
    EXPECT_STREQ(lua_tostring(L, 3), "userdata");
    EXPECT_THAT(lua_tostring(L, 4), HasSubstr(SIMBRA_LUA_IMAGE_METATABLE));
    EXPECT_STREQ(lua_tostring(L, 5), "[image]");
}

TEST_F(LuaImageTest, DiffMarksPixels)
{
    struct Case
    {
        std::vector<uint8_t> base;
        std::vector<uint8_t> test;
        std::vector<int> expected;
    };
    // Seen here: equal white pixels become 127, equal black ones become 7, black against white
    // becomes pure red, and a one-step difference in blue still gives 255,64,64.
    const Case cases[] = {
        {{255, 255, 255}, {255, 255, 255}, {127, 127, 127}},
        {{0, 0, 0}, {0, 0, 0}, {7, 7, 7}},
        {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {255, 64, 64}},
    };
    for (const Case& c : cases) {
        // Equal images give nil, so a 2x1 base whose second pixel is inverted makes diff return an
        // image. Its first pixel then shows how an unchanged pixel is drawn.
        if (c.base == c.test) {
            // Equal images give nil; the darkened copy shows in a larger base.
            pushImage(2, 1, c.base);
            Simbra_Lua_Image* base = Simbra_lua_image_check(L, -1);
            base->data[3] = static_cast<uint8_t>(c.base[0] ^ 0xFF);
            lua_setglobal(L, "base");
            pushImage(2, 1, c.base);
            lua_setglobal(L, "test");
            ASSERT_EQ(run("return Image.diff(base, 0, 0, test)"), "");
            const Simbra_Lua_Image* result = Simbra_lua_image_check(L, -1);
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(std::vector<int>(result->data, result->data + 3), c.expected);
            lua_settop(L, 0);
        } else {
            EXPECT_EQ(diffPixel(c.base, c.test), c.expected);
        }
    }
    pushImage(4, 4, {9, 9, 9});
    lua_setglobal(L, "a");
    // An image compared with itself gives nil.
    ASSERT_EQ(run("return Image.diff(a, 0, 0, a)"), "");
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(LuaImageTest, DiffComparesTheOverlapOnly)
{
    pushImage(480, 272, {0, 0, 0});
    lua_setglobal(L, "base");
    pushImage(10, 10, {255, 255, 255});
    lua_setglobal(L, "test");
    // The 10x10 test image placed at 475,270 overlaps the base by 5 x 2 = 10 pixels. Only those
    // are marked 255; the rest stay black and are not darkened.
    ASSERT_EQ(run("return Image.diff(base, 475, 270, test)"), "");
    const Simbra_Lua_Image* result = Simbra_lua_image_check(L, -1);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->header.width, 480);
    int marked = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            const uint8_t* pixel = result->data + (y * 480 + x) * 3;
            const bool inOverlap = x >= 475 && y >= 270;
            EXPECT_EQ(pixel[0], inOverlap ? 255 : 0) << x << "," << y;
            marked += pixel[0] == 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, 10);
}

TEST_F(LuaImageTest, MisuseRaisesLuaErrors)
{
    pushImage(10, 10, {0, 0, 0});
    lua_setglobal(L, "a");
    pushImage(4, 4, {0, 0, 0});
    lua_setglobal(L, "small");
    // A userdata with our metatable whose header claims more pixels than it holds.
    Simbra_Lua_Image* shortImage = static_cast<Simbra_Lua_Image*>(lua_newuserdata(L, 20));
    shortImage->header = {0, 0, 10, 10};
    luaL_setmetatable(L, SIMBRA_LUA_IMAGE_METATABLE);
    lua_setglobal(L, "short");
    struct Case
    {
        const char* chunk;
        const char* message;
    };
    const Case cases[] = {
        {"Image.diff(a, -1, 0, small)", "Test image position -1,0 is outside the base image"},
        {"Image.diff(a, 0, -3, small)", "Test image position 0,-3 is outside the base image"},
        {"Image.diff(small, 4, 0, a)", "No overlap between base image (4x4) and test image (10x10) at 4,0"},
        {"Image.diff(small, 0, 9, a)", "No overlap between base image (4x4) and test image (10x10) at 0,9"},
        {"Image.diff(nil, 0, 0, a)", "Unexpected nil for first image"},
        {"Image.diff(a, 0, 0, nil)", "Unexpected nil for second image"},
        {"Image.diff(io.stdout, 0, 0, a)", "Unexpected nil for first image"},
        {"Image.diff(a, 0, 0, io.stdout)", "Unexpected nil for second image"},
        {"Image.diff(short, 0, 0, a)", "Unexpected nil for first image"},
        {"Image.diff(a, 0, 0, short)", "Unexpected nil for second image"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(run(c.chunk), ::testing::EndsWith(std::string(":1: ") + c.message)) << c.chunk;
        lua_settop(L, 0);
    }
}

TEST_F(LuaImageTest, StoreOfANonImagePrintsAndReturnsThePath)
{
    lua_pushstring(L, path("x.png").c_str());
    lua_setglobal(L, "file");
    // A non-image is not raised as an error: store prints a message, returns the path, and creates
    // no file.
    for (const char* chunk : {"return Image.store(io.stdout, file)", "return Image.store(42, file)"}) {
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(run(chunk), "");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: Could not parse image pointer\n");
        EXPECT_EQ(lua_tostring(L, -1), path("x.png"));
        lua_settop(L, 0);
    }
    EXPECT_NE(access(path("x.png").c_str(), F_OK), 0);
    pushImage(2, 2, {1, 1, 1});
    lua_setglobal(L, "a");
    ::testing::internal::CaptureStdout();
    // A missing parent folder makes creating the file fail with the system's "No such file" text.
    ASSERT_EQ(run("Image.store(a, '" + path("missing/a.png") + "')"), "");
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                HasSubstr("ERROR: Cannot create file '" + path("missing/a.png") + "' (error: No such file"));
}

TEST_F(LuaImageTest, LoadAcceptsOnly8BitRgbWithinLimits)
{
    const std::string wrongFormat = "ERROR: PNG image has wrong format. Expected 24bit RGB non-interlaced.\n";
    struct Case
    {
        const char* name;
        uint32_t width;
        int bitDepth;
        int colorType;
        int interlace;
        const char* err;
    };
    // Grey, palette, RGBA, 16-bit and interlaced files get the wrong-format message. The 5000-wide
    // RGB file is refused while it is read, with a libpng error message.
    const Case cases[] = {
        {"grey", 3, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, wrongFormat.c_str()},
        {"palette", 3, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, wrongFormat.c_str()},
        {"rgba", 3, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, wrongFormat.c_str()},
        {"rgb16", 3, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, wrongFormat.c_str()},
        {"interlaced", 3, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, wrongFormat.c_str()},
        {"wide", 5000, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, "ERROR: Reading PNG image fail (error: "},
    };
    for (const Case& c : cases) {
        const std::string file = path(std::string(c.name) + ".png");
        writePng(file, c.width, 2, c.bitDepth, c.colorType, c.interlace);
        std::string out;
        std::string err;
        EXPECT_FALSE(load(file, out, err)) << c.name;
        EXPECT_THAT(err, HasSubstr(c.err)) << c.name;
    }

    const std::string good = path("good.png");
    writePng(good, 3, 2, 8, PNG_COLOR_TYPE_RGB);
    std::string out;
    std::string err;
    // The good file is 3x2 RGB, so 18 sample bytes, all 0x40.
    EXPECT_TRUE(load(good, out, err));
    lua_pushstring(L, good.c_str());
    lua_setglobal(L, "file");
    ASSERT_EQ(run("return Image.load(file)"), "");
    const Simbra_Lua_Image* image = Simbra_lua_image_check(L, -1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header.width, 3);
    EXPECT_EQ(image->header.height, 2);
    EXPECT_EQ(std::vector<uint8_t>(image->data, image->data + 18), std::vector<uint8_t>(18, 0x40));
    lua_settop(L, 0);

    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Dropping the last 20 bytes cuts into the image data, so reading the data fails after the
    // header has been read.
    std::ofstream(path("truncated.png"), std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    EXPECT_FALSE(load(path("truncated.png"), out, err));
    EXPECT_THAT(err, HasSubstr("ERROR: Reading PNG image data fail (error: "));

    std::ofstream(path("text.png")) << "this is no picture at all";
    EXPECT_FALSE(load(path("text.png"), out, err));
    EXPECT_EQ(out, "ERROR: File '" + path("text.png") + "' is not recognized as a PNG file");

    // Even an absent file is reported with the "Cannot create file" text.
    EXPECT_FALSE(load(path("absent.png"), out, err));
    EXPECT_THAT(out, HasSubstr("ERROR: Cannot create file '" + path("absent.png") + "' (error: "));
}

TEST_F(LuaImageTest, StoreReplacesAFileWholeAndWritesThroughALink)
{
    pushNoise(64, 48);
    lua_setglobal(L, "a");
    // PictureFileChecks runs the file scenarios. The first callback stores a under the given path,
    // and the second tells whether a file holds a.
    PictureFileChecks::replacesWholeAndWritesThroughALink(
        folder,
        [this](const std::string& path) {
            lua_pushstring(L, path.c_str());
            lua_setglobal(L, "file");
            EXPECT_EQ(run("Image.store(a, file)"), "");
        },
        [this](const std::string& path) { return holdsA(path); });
}

TEST_F(LuaImageTest, StoreKeepsTheGroupOfTheFileItReplaces)
{
    // lua_setglobal pops the image, but the global still refers to it, so the image pointer stays
    // valid in the callbacks.
    const Simbra_Lua_Image* image = pushNoise(64, 48);
    lua_setglobal(L, "a");
    PictureFileChecks::keepsTheGroupOfTheFileItReplaces(
        folder, [image](const std::string& path) { EXPECT_EQ(storeImageTo(image, path.c_str()), 0); },
        [this](const std::string& path) { return holdsA(path); });
}

TEST_F(LuaImageTest, StoreFollowsALinkInASharedFolderOnlyWhereTheSystemWould)
{
    const Simbra_Lua_Image* image = pushNoise(64, 48);
    lua_setglobal(L, "a");
    PictureFileChecks::aLinkInASharedFolderIsFollowedOnlyWhereTheSystemWould(
        folder, [image](const std::string& path) { EXPECT_EQ(storeImageTo(image, path.c_str()), 0); },
        [image](const std::string& path) { storeIsRefusedAtCreate(image, path); },
        [this](const std::string& path) { return holdsA(path); });
}

TEST_F(LuaImageTest, StoreOnAFullDiskKeepsTheEarlierPicture)
{
    // The noise image stays on the stack while the callback runs. A full disk must fail either at
    // creating the file (1) or at writing the PNG (4), each with its own message.
    const Simbra_Lua_Image* image = pushNoise(200, 200);
    PictureFileChecks::fullDiskKeepsTheEarlierPicture(folder, [image](const std::string& path) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int result = storeImageTo(image, path.c_str());
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (result == 1) {
            EXPECT_THAT(out, ::testing::StartsWith("ERROR: Cannot create file '" + path + "' (error: "));
        } else {
            EXPECT_EQ(result, 4);
            EXPECT_THAT(err, ::testing::StartsWith("ERROR: Write PNG image fail (error: "));
        }
    });
}

TEST_F(LuaImageTest, StoreRefusesWhatIsNoFileAtOnce)
{
    const Simbra_Lua_Image* image = pushNoise(200, 200);
    // Here the callback only checks that the store is refused when the file is created.
    PictureFileChecks::whatIsNoFileIsRefusedAtOnce(
        folder, [image](const std::string& path) { storeIsRefusedAtCreate(image, path); });
}

TEST_F(LuaImageTest, StoreWritesACharacterDeviceInPlace)
{
    const Simbra_Lua_Image* image = pushNoise(64, 48);
    // A store to a character device must succeed and return 0.
    PictureFileChecks::aCharacterDeviceIsWrittenInPlace(
        folder, [image](const std::string& path) { EXPECT_EQ(storeImageTo(image, path.c_str()), 0); });
}

} // namespace
