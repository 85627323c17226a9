#ifndef SIMBRA_LUA_IMAGE_H
#define SIMBRA_LUA_IMAGE_H

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

// The image value of the scripts: a header, then width x height x 3 bytes R, G, B,
// rows from the top.
struct Simbra_Lua_ImageHeader
{
    int32_t xPos;
    int32_t yPos;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(Simbra_Lua_ImageHeader) == 16, "scripts and files rely on a 16-byte header");

struct Simbra_Lua_Image
{
    Simbra_Lua_ImageHeader header;
    uint8_t data[];
};

// Every image made for a script carries this metatable; only such userdata are read as images.
#define SIMBRA_LUA_IMAGE_METATABLE "Simbra.Image"

// Bytes of an image of that size with its header; 0 when the size is negative or too large.
size_t Simbra_lua_image_size(lua_Integer width, lua_Integer height);

// The image at the index, or null when the value is no image of ours or is shorter than
// its header says.
Simbra_Lua_Image* Simbra_lua_image_check(lua_State* L, int index);

// Takes width (below the top) and height (top) off the stack and pushes a new image of
// that size at position 0, 0, its pixels unset; raises for a size no image can have.
int Simbra_lua_image_create(lua_State* L);

// Creates the image metatable; called once per state before any image is made.
void Simbra_lua_image_openMetatable(lua_State* L);

// The table `Image`, left on the stack.
void Simbra_lua_image_openLibrary(lua_State* L);

// Writes the image as a PNG file (Simbra::writePngFile): 0 written; 1 file not created;
// 2, 3 PNG structures not created; 4 libpng or the file failed. After a failure a file at
// the path is as it was.
int storeImageTo(const Simbra_Lua_Image* image, const char* path);
// 0 loaded (the caller frees *image); 1 file not opened; 2 not a PNG; 4 unreadable or of
// another format.
int loadImageFrom(Simbra_Lua_Image** image, const char* path);

#endif
