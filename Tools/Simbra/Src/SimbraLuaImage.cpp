/*
 * Gives Lua scripts an RGB image type: a userdata holding a Simbra_Lua_ImageHeader followed by
 * rows of three-byte pixels, tagged with SIMBRA_LUA_IMAGE_METATABLE. Simbra_lua_image_size
 * computes and bounds the byte count on which creation, loading and Simbra_lua_image_check all
 * rely. The global Image table offers store and load, which go through PNG files via writePngFile
 * and libpng, and diff, which overlays a test image on a copy of a base image and marks matching
 * and differing pixels. Loading first reads the file into malloc memory and then copies it into
 * Lua userdata.
 */
#include "SimbraLuaImage.h"

#include "FS.h"
#include "SimbraLua.h"
#include "SimbraPngFile.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// PNG work runs under libpng's longjmp error handling: no object with a destructor lives in
// these frames, and locals changed after setjmp are volatile.

namespace {

constexpr size_t BYTES_PER_PIXEL = 3;
// A hostile file must not make the loader allocate without bound.
constexpr png_uint_32 MAX_PNG_SIDE = 4096;
constexpr size_t MAX_ERROR_TEXT = 256;

// Passed to libpng as its error pointer so keepPngError can hand the message back to readPng's
// setjmp branch.
struct PngErrorText
{
    char text[MAX_ERROR_TEXT];
};

// Copies the message, cut to 255 characters, then jumps back to readPng's setjmp; it never
// returns.
void keepPngError(png_structp png, png_const_charp message)
{
    PngErrorText* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof(error->text), "%s", message != nullptr ? message : "unknown");
    png_longjmp(png, 1);
}

// Rows are packed with no padding; e.g. width 10 gives 30 bytes.
size_t rowBytes(const Simbra_Lua_Image* image)
{
    return static_cast<size_t>(image->header.width) * BYTES_PER_PIXEL;
}

uint8_t* pixelAt(Simbra_Lua_Image* image, size_t column, size_t row)
{
    // No bounds check; callers keep column and row inside the image.
    return image->data + row * rowBytes(image) + column * BYTES_PER_PIXEL;
}

const uint8_t* pixelAt(const Simbra_Lua_Image* image, size_t column, size_t row)
{
    return image->data + row * rowBytes(image) + column * BYTES_PER_PIXEL;
}

void darkenMatch(uint8_t* pixel)
{
    for (size_t channel = 0; channel < BYTES_PER_PIXEL; ++channel) {
        const unsigned value = pixel[channel];
        // Squeezes each channel into 7..127 so matching areas show dim; e.g. 255 gives (240 + 15)
        // / 2 = 127, and 0 gives 15 / 2 = 7.
        pixel[channel] = static_cast<uint8_t>((value * 240u / 255u + 15u) / 2u);
    }
}

// Red marks the pixel; green and blue keep a trace of both images, wrapped to 8 bits.
void markDifference(uint8_t* pixel, const uint8_t* test)
{
    pixel[0] = 255;
    for (size_t channel = 1; channel < BYTES_PER_PIXEL; ++channel) {
        // Unsigned arithmetic cut to 8 bits; e.g. base 0 and test 255 give 0 - 128 + 128 = 0, then
        // 0, while base 200 and test 0 give 72, then 36.
        const uint8_t mixed = static_cast<uint8_t>(pixel[channel] - 128u + test[channel] * 128u / 255u);
        pixel[channel] = static_cast<uint8_t>(mixed / 2u);
    }
}

Simbra_Lua_Image* pushImage(lua_State* L, size_t bytes)
{
    // The caller must fill in the header; the metatable lets the result pass
    // Simbra_lua_image_check.
    void* memory = lua_newuserdata(L, bytes);
    luaL_setmetatable(L, SIMBRA_LUA_IMAGE_METATABLE);
    return static_cast<Simbra_Lua_Image*>(memory);
}

int imageStore(lua_State* L)
{
    const Simbra_Lua_Image* image = Simbra_lua_image_check(L, 1);
    if (image == nullptr) {
        std::printf("ERROR: Could not parse image pointer\n");
        std::fflush(stdout);
        return 1;
    }
    const char* path = Simbra_lua_checkPath(L, 2);
    // The result of the write is dropped; storeImageTo only prints what failed.
    storeImageTo(image, path);
    return 0;
}

int imageLoad(lua_State* L)
{
    const char* path = Simbra_lua_checkPath(L, 1);
    Simbra_Lua_Image* loaded = nullptr;
    if (loadImageFrom(&loaded, path) != 0) {
        lua_pushnil(L);
        return 1;
    }
    // The copy into a userdata of exactly Simbra_lua_image_size bytes lets Lua own the image; the
    // malloc block is freed at once.
    const size_t bytes = Simbra_lua_image_size(loaded->header.width, loaded->header.height);
    Simbra_Lua_Image* image = static_cast<Simbra_Lua_Image*>(lua_newuserdata(L, bytes));
    std::memcpy(image, loaded, bytes);
    std::free(loaded);
    luaL_setmetatable(L, SIMBRA_LUA_IMAGE_METATABLE);
    return 1;
}

int imageDiff(lua_State* L)
{
    // Argument order is base, x, y, test; the result is a marked copy of the base, or nil when
    // every overlapped pixel matched.
    const Simbra_Lua_Image* base = Simbra_lua_image_check(L, 1);
    if (base == nullptr) {
        return luaL_error(L, "Unexpected nil for first image");
    }
    const Simbra_Lua_Image* test = Simbra_lua_image_check(L, 4);
    if (test == nullptr) {
        return luaL_error(L, "Unexpected nil for second image");
    }
    const lua_Integer x = luaL_checkinteger(L, 2);
    const lua_Integer y = luaL_checkinteger(L, 3);
    if (x < 0 || y < 0) {
        return luaL_error(L, "Test image position %I,%I is outside the base image", x, y);
    }
    // Clipped against what is left of the base to the right and below (x + width could
    // overflow for a hostile x); a position at or past the base's edge leaves nothing.
    const lua_Integer roomRight = x < base->header.width ? base->header.width - x : 0;
    const lua_Integer roomBelow = y < base->header.height ? base->header.height - y : 0;
    // e.g. base 100x80 and test 30x30 at 90,70 give width min(30, 10) = 10 and height min(30, 10)
    // = 10.
    const lua_Integer width = std::min<lua_Integer>(test->header.width, roomRight);
    const lua_Integer height = std::min<lua_Integer>(test->header.height, roomBelow);
    if (width < 1 || height < 1) {
        return luaL_error(L, "No overlap between base image (%dx%d) and test image (%dx%d) at %I,%I",
                          static_cast<int>(base->header.width), static_cast<int>(base->header.height),
                          static_cast<int>(test->header.width), static_cast<int>(test->header.height), x, y);
    }

    const size_t bytes = Simbra_lua_image_size(base->header.width, base->header.height);
    Simbra_Lua_Image* result = pushImage(L, bytes);
    std::memcpy(result, base, bytes);
    bool differs = false;
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
            uint8_t* pixel = pixelAt(result, static_cast<size_t>(x) + column, static_cast<size_t>(y) + row);
            const uint8_t* testPixel = pixelAt(test, column, row);
            // Equal pixels are darkened and unequal ones marked; pixels outside the overlap keep
            // the base's values.
            if (std::memcmp(pixel, testPixel, BYTES_PER_PIXEL) == 0) {
                darkenMatch(pixel);
            } else {
                markDifference(pixel, testPixel);
                differs = true;
            }
        }
    }
    if (!differs) {
        lua_pushnil(L);
    }
    return 1;
}

int imageToString(lua_State* L)
{
    lua_pushstring(L, "[image]");
    return 1;
}

const luaL_Reg IMAGE_FUNCTIONS[] = {
    {"store", imageStore}, {"load", imageLoad}, {"diff", imageDiff}, {"toString", imageToString}, {nullptr, nullptr}};

// Everything after the signature check; the file is the caller's.
int readPng(Simbra_Lua_Image** image, FILE* file)
{
    // Zeroed so the text is empty when no message arrives.
    PngErrorText error = {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, nullptr);
    // Failing to create libpng's structures ends the process.
    if (png == nullptr) {
        std::fprintf(stderr, "ERROR: Cannot create PNG image (error: %s)\n", std::strerror(errno));
        std::abort();
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        std::fprintf(stderr, "ERROR: Cannot create PNG info (error: %s)\n", std::strerror(errno));
        std::abort();
    }
    // Volatile so their values hold after the longjmp into the branch below, which frees whatever
    // was allocated; free of a null pointer does nothing.
    volatile bool readingData = false;
    Simbra_Lua_Image* volatile block = nullptr;
    png_bytep* volatile rows = nullptr;
    // Every png_error, from the calls below or from libpng while reading, lands here and returns
    // 4.
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr,
                     readingData ? "ERROR: Reading PNG image data fail (error: %s)\n"
                                 : "ERROR: Reading PNG image fail (error: %s)\n",
                     error.text);
        std::free(rows);
        std::free(block);
        png_destroy_read_struct(&png, &info, nullptr);
        return 4;
    }
    png_init_io(png, file);
    // The caller already consumed the 8-byte signature.
    png_set_sig_bytes(png, 8);
    // Larger sides make libpng raise an error while png_read_info checks the header.
    png_set_user_limits(png, MAX_PNG_SIDE, MAX_PNG_SIDE);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Only 8-bit RGB without interlacing passes: png_set_interlace_handling returns one pass for a
    // non-interlaced image.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
        png_set_interlace_handling(png) != 1) {
        std::fprintf(stderr, "ERROR: PNG image has wrong format. Expected 24bit RGB non-interlaced.\n");
        png_destroy_read_struct(&png, &info, nullptr);
        return 4;
    }
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(width) * BYTES_PER_PIXEL;
    readingData = true;
    // Guards the row buffers against libpng writing more than stride bytes per row.
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "unexpected row length");
    }
    // With sides of at most 4096 the size cannot overflow; calloc gets at least one slot so a zero
    // height does not yield a null result.
    block = static_cast<Simbra_Lua_Image*>(std::malloc(sizeof(Simbra_Lua_ImageHeader) + stride * height));
    rows = static_cast<png_bytep*>(std::calloc(height > 0 ? height : 1, sizeof(png_bytep)));
    if (block == nullptr || rows == nullptr) {
        png_error(png, "out of memory for the image");
    }
    block->header = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    for (png_uint_32 row = 0; row < height; ++row) {
        // Row pointers into the single block, so libpng decodes straight into the image.
        rows[row] = block->data + row * stride;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *image = block;
    return 0;
}

} // namespace

size_t Simbra_lua_image_size(lua_Integer width, lua_Integer height)
{
    // Returns 0 for any shape no image can have: a negative side, one above INT32_MAX, or a total
    // beyond size_t; e.g. 2x3 gives the header plus 18 bytes.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) {
        return 0;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixels > (SIZE_MAX - sizeof(Simbra_Lua_ImageHeader)) / BYTES_PER_PIXEL) {
        return 0;
    }
    return sizeof(Simbra_Lua_ImageHeader) + pixels * BYTES_PER_PIXEL;
}

Simbra_Lua_Image* Simbra_lua_image_check(lua_State* L, int index)
{
    void* memory = luaL_testudata(L, index, SIMBRA_LUA_IMAGE_METATABLE);
    // A bad value gives null instead of a Lua error; the size checks keep pixel access for the
    // stated width and height inside the userdata.
    if (memory == nullptr || lua_rawlen(L, index) < sizeof(Simbra_Lua_ImageHeader)) {
        return nullptr;
    }
    Simbra_Lua_Image* image = static_cast<Simbra_Lua_Image*>(memory);
    const size_t bytes = Simbra_lua_image_size(image->header.width, image->header.height);
    if (bytes == 0 || lua_rawlen(L, index) < bytes) {
        return nullptr;
    }
    return image;
}

int Simbra_lua_image_create(lua_State* L)
{
    // Reads width and height from the top two slots and replaces them with the image; the pixel
    // bytes are left as lua_newuserdata gave them.
    const lua_Integer width = luaL_checkinteger(L, -2);
    const lua_Integer height = luaL_checkinteger(L, -1);
    const size_t bytes = Simbra_lua_image_size(width, height);
    if (bytes == 0) {
        return luaL_error(L, "no image can be %Ix%I pixels", width, height);
    }
    lua_pop(L, 2);
    Simbra_Lua_Image* image = pushImage(L, bytes);
    image->header = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return 1;
}

void Simbra_lua_image_openMetatable(lua_State* L)
{
    // Only registers the metatable; no methods or metamethods are attached to it.
    luaL_newmetatable(L, SIMBRA_LUA_IMAGE_METATABLE);
    lua_pop(L, 1);
}

void Simbra_lua_image_openLibrary(lua_State* L)
{
    luaL_newlib(L, IMAGE_FUNCTIONS);
    lua_pushvalue(L, -1);
    // A copy of the library table stays on the stack after the global is set.
    lua_setglobal(L, "Image");
}

int storeImageTo(const Simbra_Lua_Image* image, const char* path)
{
    const Simbra::RgbPicture picture{static_cast<uint32_t>(image->header.width),
                                     static_cast<uint32_t>(image->header.height), image->data};
    const Simbra::PngFileResult result = Simbra::writePngFile(path, picture);
    const char* reason = result.reason.c_str();
    // Return codes follow the failing step: 0 written, 1 file creation, 2 and 3 libpng setup, 4
    // encoding or writing.
    switch (result.step) {
    case Simbra::PngFileStep::Written:
        return 0;
    case Simbra::PngFileStep::CreateFile:
        std::printf("ERROR: Cannot create file '%s' (error: %s)\n", path, reason);
        std::fflush(stdout);
        return 1;
    case Simbra::PngFileStep::CreatePng:
        std::fprintf(stderr, "ERROR: Cannot create PNG image (error: %s)\n", reason);
        return 2;
    case Simbra::PngFileStep::CreateInfo:
        std::fprintf(stderr, "ERROR: Cannot create PNG info (error: %s)\n", reason);
        return 3;
    case Simbra::PngFileStep::EncodePng:
    case Simbra::PngFileStep::WriteFile:
        std::fprintf(stderr, "ERROR: Write PNG image fail (error: %s)\n", reason);
        return 4;
    }
    // Reached only for a step value outside the listed enumerators.
    return 4;
}

int loadImageFrom(Simbra_Lua_Image** image, const char* path)
{
    FS_FILE* file = nullptr;
    // Returns 1 when the file cannot be opened, 2 when the first 8 bytes are no PNG signature,
    // otherwise readPng's result; *image is set only on 0.
    if (FS_SIMBRA_FOpenEx(path, "rb", &file) != 0) {
        std::printf("ERROR: Cannot create file '%s' (error: %s)\n", path, std::strerror(errno));
        std::fflush(stdout);
        return 1;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof(signature), file) != sizeof(signature) ||
        png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        std::printf("ERROR: File '%s' is not recognized as a PNG file", path);
        std::fflush(stdout);
        std::fclose(file);
        return 2;
    }
    const int result = readPng(image, file);
    std::fclose(file);
    return result;
}
