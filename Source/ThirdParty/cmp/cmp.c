/*
 * Decodes MessagePack items one at a time. cmp_read_object reads the marker byte, fills one-byte
 * items in place, and hands every other marker to read_sized_item, which reads the big-endian
 * length or value through read_be. The typed readers call cmp_read_object, then accept or refuse
 * the item's type and copy out the matching union member. Every byte comes from ctx->read, and
 * each failure stores a code in ctx->error that only cmp_init resets.
 */
#include "cmp.h"

#include <assert.h>
#include <string.h>

/* Indexed by error code, so its order must match the error enum in cmp.h; ERROR_NONE and ERROR_MAX
   map to empty texts. */
static const char* const cmp_error_texts[ERROR_MAX + 1] = {
    "",
    "Specified string data length is too long (> 0xFFFFFFFF)",
    "Specified binary data length is too long (> 0xFFFFFFFF)",
    "Specified array length is too long (> 0xFFFFFFFF)",
    "Specified map length is too long (> 0xFFFFFFFF)",
    "Input value is too large",
    "Error writing fixed value",
    "Error reading type marker",
    "Error writing type marker",
    "Error reading packed data",
    "Error writing packed data",
    "Error reading ext type",
    "Error writing ext type",
    "Invalid type",
    "Error reading size",
    "Error writing size",
    "",
};

void cmp_init(cmp_ctx_t* ctx, void* context, cmp_reader read, cmp_writer write)
{
    ctx->error = ERROR_NONE;
    ctx->context = context;
    ctx->read = read;
    ctx->write = write;
}

const char* cmp_strerror(const cmp_ctx_t* ctx)
{
    /* Codes at or above ERROR_MAX, which no reader sets, return an empty text instead of indexing
       past the table. */
    if (ctx->error < ERROR_MAX) {
        return cmp_error_texts[ctx->error];
    }
    return "";
}

/* Reads `width` big-endian bytes (1, 2, 4 or 8) into a host-order number. */
static bool read_be(cmp_ctx_t* ctx, size_t width, uint64_t* value)
{
    uint8_t bytes[8];
    /* The callback must fill all width bytes whenever it returns true; width stays at most 8, the
       size of bytes. */
    if (!ctx->read(ctx, bytes, width)) {
        return false;
    }
    uint64_t v = 0;
    /* The most significant byte comes first: 0x01 0x02 gives 0x0102, which is 258. */
    for (size_t i = 0; i < width; ++i) {
        v = (v << 8) | bytes[i];
    }
    *value = v;
    return true;
}

static bool read_be_or(cmp_ctx_t* ctx, size_t width, uint64_t* value, uint8_t error)
{
    /* Only a failed read sets the code; a successful read leaves any earlier code in place. */
    if (!read_be(ctx, width, value)) {
        ctx->error = error;
        return false;
    }
    return true;
}

static bool read_ext_type(cmp_ctx_t* ctx, cmp_object_t* obj)
{
    uint8_t type;
    if (!ctx->read(ctx, &type, 1)) {
        ctx->error = EXT_TYPE_READING_ERROR;
        return false;
    }
    /* The stored type is signed, so a byte of 0xFF becomes -1. */
    obj->as.ext.type = (int8_t)type;
    return true;
}

/* Fixed-width numbers and lengths that follow the markers 0xC4 to 0xDF. */
static bool read_sized_item(cmp_ctx_t* ctx, uint8_t marker, cmp_object_t* obj)
{
    uint64_t v = 0;
    switch (marker) {
    case 0xC4:
    case 0xC5:
    case 0xC6:
        /* The type enum lists BIN8, BIN16 and BIN32 in marker order, so the marker's offset picks
           both the type and the width: 0xC5 gives BIN16 with a 2-byte length, and 0xC6 gives BIN32
           with a 4-byte length. */
        obj->type = (uint8_t)(CMP_TYPE_BIN8 + (marker - 0xC4));
        if (!read_be_or(ctx, (size_t)1 << (marker - 0xC4), &v, LENGTH_READING_ERROR)) {
            return false;
        }
        obj->as.bin_size = (uint32_t)v;
        return true;
    case 0xC7:
    case 0xC8:
    case 0xC9:
        obj->type = (uint8_t)(CMP_TYPE_EXT8 + (marker - 0xC7));
        if (!read_be_or(ctx, (size_t)1 << (marker - 0xC7), &v, LENGTH_READING_ERROR)) {
            return false;
        }
        obj->as.ext.size = (uint32_t)v;
        /* The ext type byte follows the length and is read straight after it; the payload stays in
           the stream. */
        return read_ext_type(ctx, obj);
    case 0xCA: {
        uint32_t bits;
        obj->type = CMP_TYPE_FLOAT;
        if (!read_be_or(ctx, 4, &v, DATA_READING_ERROR)) {
            return false;
        }
        bits = (uint32_t)v;
        /* memcpy reinterprets the 32 bits as a float without a pointer cast. */
        memcpy(&obj->as.flt, &bits, sizeof(bits));
        return true;
    }
    case 0xCB:
        obj->type = CMP_TYPE_DOUBLE;
        if (!read_be_or(ctx, 8, &v, DATA_READING_ERROR)) {
            return false;
        }
        memcpy(&obj->as.dbl, &v, sizeof(v));
        return true;
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        obj->type = (uint8_t)(CMP_TYPE_UINT8 + (marker - 0xCC));
        if (!read_be_or(ctx, (size_t)1 << (marker - 0xCC), &v, DATA_READING_ERROR)) {
            return false;
        }
        switch (marker) {
        case 0xCC:
            obj->as.u8 = (uint8_t)v;
            break;
        case 0xCD:
            obj->as.u16 = (uint16_t)v;
            break;
        case 0xCE:
            obj->as.u32 = (uint32_t)v;
            break;
        default:
            obj->as.u64 = v;
            break;
        }
        return true;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
        obj->type = (uint8_t)(CMP_TYPE_SINT8 + (marker - 0xD0));
        if (!read_be_or(ctx, (size_t)1 << (marker - 0xD0), &v, DATA_READING_ERROR)) {
            return false;
        }
        switch (marker) {
        case 0xD0:
            /* Truncating to the unsigned width first and then converting to signed turns 0xFF into
               -1 and 0xFFFF into -1, rather than 255 or 65535. */
            obj->as.s8 = (int8_t)(uint8_t)v;
            break;
        case 0xD1:
            obj->as.s16 = (int16_t)(uint16_t)v;
            break;
        case 0xD2:
            obj->as.s32 = (int32_t)(uint32_t)v;
            break;
        default:
            obj->as.s64 = (int64_t)v;
            break;
        }
        return true;
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
    case 0xD8:
        obj->type = (uint8_t)(CMP_TYPE_FIXEXT1 + (marker - 0xD4));
        /* Fixed exts have no length field: the size comes from the marker, from 1 for 0xD4 up to
           16 for 0xD8, and only the type byte is read. */
        obj->as.ext.size = (uint32_t)1 << (marker - 0xD4);
        return read_ext_type(ctx, obj);
    case 0xD9:
    case 0xDA:
    case 0xDB:
        obj->type = (uint8_t)(CMP_TYPE_STR8 + (marker - 0xD9));
        if (!read_be_or(ctx, (size_t)1 << (marker - 0xD9), &v, DATA_READING_ERROR)) {
            return false;
        }
        obj->as.str_size = (uint32_t)v;
        return true;
    case 0xDC:
    case 0xDD:
        obj->type = (uint8_t)(CMP_TYPE_ARRAY16 + (marker - 0xDC));
        /* There is no 8-bit array or map form, so the widths are 2 and 4 instead of the shifted
           offset. */
        if (!read_be_or(ctx, marker == 0xDC ? 2 : 4, &v, DATA_READING_ERROR)) {
            return false;
        }
        obj->as.array_size = (uint32_t)v;
        return true;
    case 0xDE:
    case 0xDF:
        obj->type = (uint8_t)(CMP_TYPE_MAP16 + (marker - 0xDE));
        if (!read_be_or(ctx, marker == 0xDE ? 2 : 4, &v, DATA_READING_ERROR)) {
            return false;
        }
        obj->as.map_size = (uint32_t)v;
        return true;
    default:
        /* Only 0xC1 reaches this case, because cmp_read_object sends nothing else outside 0xC4 to
           0xDF here. */
        ctx->error = INVALID_TYPE_ERROR;
        return false;
    }
}

bool cmp_read_object(cmp_ctx_t* ctx, cmp_object_t* obj)
{
    uint8_t marker;
    cmp_object_t item;
    /* A failed marker read also leaves *obj untouched, because it happens before either write. */
    if (!ctx->read(ctx, &marker, 1)) {
        ctx->error = TYPE_MARKER_READING_ERROR;
        return false;
    }
    /* The one-byte forms are 0x00 to 0xC0, 0xC2, 0xC3 and 0xE0 to 0xFF; every other marker, 0xC1
       included, carries further bytes or is invalid. */
    const bool oneByte = marker <= 0xC0 || marker == 0xC2 || marker == 0xC3 || marker >= 0xE0;
    if (!oneByte) {
        /* The output stays untouched when the rest of the item cannot be read. */
        memset(&item, 0, sizeof(item));
        if (!read_sized_item(ctx, marker, &item)) {
            return false;
        }
        *obj = item;
        return true;
    }
    /* A one-byte item cannot fail: filled in place, because a local copied out afterwards
       made the copy's wide load wait on the narrow stores, the largest single cost of
       reading a document item by item. */
    memset(obj, 0, sizeof(*obj));
    /* Zeroing the whole union first means a member wider than the one set reads the same value
       with zero upper bytes. */
    if (marker <= 0x7F) {
        obj->type = CMP_TYPE_POSITIVE_FIXNUM;
        obj->as.u8 = marker;
    } else if (marker <= 0x8F) {
        obj->type = CMP_TYPE_FIXMAP;
        obj->as.map_size = marker & 0x0Fu;
    } else if (marker <= 0x9F) {
        obj->type = CMP_TYPE_FIXARRAY;
        obj->as.array_size = marker & 0x0Fu;
    } else if (marker <= 0xBF) {
        obj->type = CMP_TYPE_FIXSTR;
        obj->as.str_size = marker & 0x1Fu;
    } else if (marker == 0xC0) {
        obj->type = CMP_TYPE_NIL;
        obj->as.u8 = 0;
    } else if (marker == 0xC2 || marker == 0xC3) {
        obj->type = CMP_TYPE_BOOLEAN;
        obj->as.boolean = marker == 0xC3;
    } else {
        /* Markers 0xE0 to 0xFF, read as int8_t, give -32 to -1. */
        obj->type = CMP_TYPE_NEGATIVE_FIXNUM;
        obj->as.s8 = (int8_t)marker;
    }
    return true;
}

/* Called after the item has been read: its marker and any length bytes are already consumed and
   are not put back, so the stream has moved past them. */
static bool refuse(cmp_ctx_t* ctx)
{
    ctx->error = INVALID_TYPE_ERROR;
    return false;
}

bool cmp_read_int(cmp_ctx_t* ctx, int32_t* i)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    /* Every integer encoding that fits int32_t is accepted; UINT64 and SINT64 are refused even
       when the value is small. */
    switch (obj.type) {
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
        *i = obj.as.u8;
        return true;
    case CMP_TYPE_NEGATIVE_FIXNUM:
    case CMP_TYPE_SINT8:
        *i = obj.as.s8;
        return true;
    case CMP_TYPE_UINT16:
        *i = obj.as.u16;
        return true;
    case CMP_TYPE_SINT16:
        *i = obj.as.s16;
        return true;
    case CMP_TYPE_SINT32:
        *i = obj.as.s32;
        return true;
    case CMP_TYPE_UINT32:
        /* 0x7FFFFFFF is accepted and 0x80000000 is refused. */
        if (obj.as.u32 <= (uint32_t)INT32_MAX) {
            *i = (int32_t)obj.as.u32;
            return true;
        }
        return refuse(ctx);
    default:
        return refuse(ctx);
    }
}

bool cmp_read_uint(cmp_ctx_t* ctx, uint32_t* u)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    /* Only unsigned and positive fixnum encodings are accepted: a SINT8 holding 5 is refused, and
       so are the 64-bit forms. */
    switch (obj.type) {
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
        *u = obj.as.u8;
        return true;
    case CMP_TYPE_UINT16:
        *u = obj.as.u16;
        return true;
    case CMP_TYPE_UINT32:
        *u = obj.as.u32;
        return true;
    default:
        return refuse(ctx);
    }
}

bool cmp_read_float(cmp_ctx_t* ctx, float* f)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    if (obj.type != CMP_TYPE_FLOAT) {
        return refuse(ctx);
    }
    *f = obj.as.flt;
    return true;
}

bool cmp_read_bool(cmp_ctx_t* ctx, bool* b)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    if (obj.type != CMP_TYPE_BOOLEAN) {
        return refuse(ctx);
    }
    *b = obj.as.boolean ? 1 : 0;
    return true;
}

bool cmp_read_str_size(cmp_ctx_t* ctx, uint32_t* size)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    if (!cmp_object_is_str(&obj)) {
        return refuse(ctx);
    }
    *size = obj.as.str_size;
    return true;
}

bool cmp_read_str(cmp_ctx_t* ctx, char* data, uint32_t* size)
{
    uint32_t length;
    /* On entry *size is the buffer's capacity including the terminator; on success it becomes the
       string length without the terminator. */
    if (!cmp_read_str_size(ctx, &length)) {
        return false;
    }
    /* 64-bit so that a length of 0xFFFFFFFF cannot wrap around the capacity test. */
    if ((uint64_t)length + 1u > (uint64_t)*size) {
        *size = length;
        /* On failure *size holds the length needed without the terminator: an 8-byte string into
           capacity 8 fails with *size 8, and the string's bytes are left unread. */
        ctx->error = STR_DATA_LENGTH_TOO_LONG_ERROR;
        return false;
    }
    /* An empty string skips the callback and only writes the terminator, so a capacity of 1 is
       enough. */
    if (length > 0 && !ctx->read(ctx, data, length)) {
        ctx->error = DATA_READING_ERROR;
        return false;
    }
    data[length] = 0;
    *size = length;
    return true;
}

bool cmp_read_array(cmp_ctx_t* ctx, uint32_t* size)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    /* Only the element count is returned; the elements are the following items, which the caller
       reads. */
    if (!cmp_object_is_array(&obj)) {
        return refuse(ctx);
    }
    *size = obj.as.array_size;
    return true;
}

bool cmp_read_ext_marker(cmp_ctx_t* ctx, int8_t* type, uint32_t* size)
{
    cmp_object_t obj;
    if (!cmp_read_object(ctx, &obj)) {
        return false;
    }
    /* The type and payload size are returned; the payload bytes stay in the stream. */
    if (!cmp_object_is_ext(&obj)) {
        return refuse(ctx);
    }
    *type = obj.as.ext.type;
    *size = obj.as.ext.size;
    return true;
}

bool cmp_object_is_uint(const cmp_object_t* obj)
{
    return obj->type == CMP_TYPE_POSITIVE_FIXNUM || obj->type == CMP_TYPE_UINT8 || obj->type == CMP_TYPE_UINT16 ||
        obj->type == CMP_TYPE_UINT32;
}

bool cmp_object_is_str(const cmp_object_t* obj)
{
    return obj->type == CMP_TYPE_FIXSTR || obj->type == CMP_TYPE_STR8 || obj->type == CMP_TYPE_STR16 ||
        obj->type == CMP_TYPE_STR32;
}

bool cmp_object_is_bin(const cmp_object_t* obj)
{
    return obj->type == CMP_TYPE_BIN8 || obj->type == CMP_TYPE_BIN16 || obj->type == CMP_TYPE_BIN32;
}

bool cmp_object_is_array(const cmp_object_t* obj)
{
    return obj->type == CMP_TYPE_FIXARRAY || obj->type == CMP_TYPE_ARRAY16 || obj->type == CMP_TYPE_ARRAY32;
}

bool cmp_object_is_map(const cmp_object_t* obj)
{
    return obj->type == CMP_TYPE_FIXMAP || obj->type == CMP_TYPE_MAP16 || obj->type == CMP_TYPE_MAP32;
}

bool cmp_object_is_ext(const cmp_object_t* obj)
{
    /* This relies on the enum order: EXT8 to EXT32 are 9 to 11, and FIXEXT1 to FIXEXT16 are 22 to
       26. */
    return (obj->type >= CMP_TYPE_EXT8 && obj->type <= CMP_TYPE_EXT32) ||
        (obj->type >= CMP_TYPE_FIXEXT1 && obj->type <= CMP_TYPE_FIXEXT16);
}

/* Copies bytes as they arrive, with no marker and no byte-order change. */
static bool raw_read(cmp_ctx_t* ctx, void* data, size_t count)
{
    if (!ctx->read(ctx, data, count)) {
        ctx->error = DATA_READING_ERROR;
        return false;
    }
    return true;
}

bool cmp_raw_read_uint8(cmp_ctx_t* ctx, uint8_t* i)
{
    assert(ctx != NULL);
    assert(i != NULL);
    return raw_read(ctx, i, 1);
}

bool cmp_raw_read_uint16(cmp_ctx_t* ctx, uint16_t* i)
{
    uint64_t v;
    assert(ctx != NULL);
    assert(i != NULL);
    /* Unlike cmp_raw_read_data, the fixed-width raw reads convert from big-endian, so 0x12 0x34
       gives 0x1234. */
    if (!read_be_or(ctx, 2, &v, DATA_READING_ERROR)) {
        return false;
    }
    *i = (uint16_t)v;
    return true;
}

bool cmp_raw_read_uint32(cmp_ctx_t* ctx, uint32_t* i)
{
    uint64_t v;
    assert(ctx != NULL);
    assert(i != NULL);
    if (!read_be_or(ctx, 4, &v, DATA_READING_ERROR)) {
        return false;
    }
    *i = (uint32_t)v;
    return true;
}

bool cmp_raw_read_data(cmp_ctx_t* ctx, uint8_t* data, size_t numOfBytes)
{
    assert(ctx != NULL);
    return raw_read(ctx, data, numOfBytes);
}
