/*
 * Declares the context that carries the reader callback, an opaque pointer and the last error
 * code, and cmp_object_t, which pairs a CMP_TYPE_ tag with a union whose valid member depends on
 * that tag. A caller sets up the context with cmp_init, then reads items in stream order with
 * cmp_read_object or a typed reader. Each call consumes only one item's header bytes, so the
 * elements of an array or map and the payload of a string or ext are read afterwards by further
 * calls. After a false return, the error field tells which step failed.
 */
#ifndef CMP_H
#define CMP_H

/* Reading half of a small MessagePack decoder. One item is decoded at a time from
 * a byte source reached only through the context's read callback; payload bytes
 * of strings, bins and exts and the elements of containers are left to the caller. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct cmp_ctx_s;

/* A reader must deliver exactly the requested number of bytes or return false; the decoder treats
   a true return as a full fill. */
typedef bool (*cmp_reader)(struct cmp_ctx_s* ctx, void* data, size_t limit);
typedef size_t (*cmp_writer)(struct cmp_ctx_s* ctx, const void* data, size_t count);

typedef struct cmp_ctx_s
{
    /* Holds one of the error enum's codes and is reset only by cmp_init. */
    uint8_t error;
    cmp_reader read;
    cmp_writer write;
    /* Opaque to the decoder; the callbacks can reach their source through the ctx they are passed. */
    void* context;
} cmp_ctx_t;

typedef struct cmp_ext_s
{
    int8_t type;
    uint32_t size;
} cmp_ext_t;

/* POSITIVE_FIXNUM, UINT8 and NIL use u8; NEGATIVE_FIXNUM and SINT8 use s8; each sized number has
   its own member; container, string and bin forms use the matching *_size member. */
typedef union cmp_object_data_u {
    bool boolean;
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint64_t u64;
    int8_t s8;
    int16_t s16;
    int32_t s32;
    int64_t s64;
    float flt;
    double dbl;
    uint32_t array_size;
    uint32_t map_size;
    uint32_t str_size;
    uint32_t bin_size;
    cmp_ext_t ext;
} cmp_object_data_t;

typedef struct cmp_object_s
{
    uint8_t type;
    cmp_object_data_t as;
} cmp_object_t;

/* The order is part of decoding: markers map to types by adding an offset to the first member of a
   run, such as BIN8 to BIN32, so each run must stay contiguous and in marker order. */
enum
{
    CMP_TYPE_POSITIVE_FIXNUM, /*  0 */
    CMP_TYPE_FIXMAP,          /*  1 */
    CMP_TYPE_FIXARRAY,        /*  2 */
    CMP_TYPE_FIXSTR,          /*  3 */
    CMP_TYPE_NIL,             /*  4 */
    CMP_TYPE_BOOLEAN,         /*  5 */
    CMP_TYPE_BIN8,            /*  6 */
    CMP_TYPE_BIN16,           /*  7 */
    CMP_TYPE_BIN32,           /*  8 */
    CMP_TYPE_EXT8,            /*  9 */
    CMP_TYPE_EXT16,           /* 10 */
    CMP_TYPE_EXT32,           /* 11 */
    CMP_TYPE_FLOAT,           /* 12 */
    CMP_TYPE_DOUBLE,          /* 13 */
    CMP_TYPE_UINT8,           /* 14 */
    CMP_TYPE_UINT16,          /* 15 */
    CMP_TYPE_UINT32,          /* 16 */
    CMP_TYPE_UINT64,          /* 17 */
    CMP_TYPE_SINT8,           /* 18 */
    CMP_TYPE_SINT16,          /* 19 */
    CMP_TYPE_SINT32,          /* 20 */
    CMP_TYPE_SINT64,          /* 21 */
    CMP_TYPE_FIXEXT1,         /* 22 */
    CMP_TYPE_FIXEXT2,         /* 23 */
    CMP_TYPE_FIXEXT4,         /* 24 */
    CMP_TYPE_FIXEXT8,         /* 25 */
    CMP_TYPE_FIXEXT16,        /* 26 */
    CMP_TYPE_STR8,            /* 27 */
    CMP_TYPE_STR16,           /* 28 */
    CMP_TYPE_STR32,           /* 29 */
    CMP_TYPE_ARRAY16,         /* 30 */
    CMP_TYPE_ARRAY32,         /* 31 */
    CMP_TYPE_MAP16,           /* 32 */
    CMP_TYPE_MAP32,           /* 33 */
    CMP_TYPE_NEGATIVE_FIXNUM, /* 34 */
    CMP_TYPE_EOD              /* 35 */
};

/* Indexes the message table in cmp.c, so the codes and the texts must stay in the same order. */
enum
{
    ERROR_NONE,
    STR_DATA_LENGTH_TOO_LONG_ERROR,
    BIN_DATA_LENGTH_TOO_LONG_ERROR,
    ARRAY_LENGTH_TOO_LONG_ERROR,
    MAP_LENGTH_TOO_LONG_ERROR,
    INPUT_VALUE_TOO_LARGE_ERROR,
    FIXED_VALUE_WRITING_ERROR,
    TYPE_MARKER_READING_ERROR,
    TYPE_MARKER_WRITING_ERROR,
    DATA_READING_ERROR,
    DATA_WRITING_ERROR,
    EXT_TYPE_READING_ERROR,
    EXT_TYPE_WRITING_ERROR,
    INVALID_TYPE_ERROR,
    LENGTH_READING_ERROR,
    LENGTH_WRITING_ERROR,
    ERROR_MAX
};

void cmp_init(cmp_ctx_t* ctx, void* context, cmp_reader read, cmp_writer write);
const char* cmp_strerror(const cmp_ctx_t* ctx);

bool cmp_read_object(cmp_ctx_t* ctx, cmp_object_t* obj);

bool cmp_read_int(cmp_ctx_t* ctx, int32_t* i);
bool cmp_read_uint(cmp_ctx_t* ctx, uint32_t* u);
bool cmp_read_float(cmp_ctx_t* ctx, float* f);
bool cmp_read_bool(cmp_ctx_t* ctx, bool* b);
bool cmp_read_str_size(cmp_ctx_t* ctx, uint32_t* size);
/* *size is the buffer capacity on entry and the string length on return; on success the buffer is
   NUL-terminated. */
bool cmp_read_str(cmp_ctx_t* ctx, char* data, uint32_t* size);
bool cmp_read_array(cmp_ctx_t* ctx, uint32_t* size);
bool cmp_read_ext_marker(cmp_ctx_t* ctx, int8_t* type, uint32_t* size);

bool cmp_object_is_uint(const cmp_object_t* obj);
bool cmp_object_is_str(const cmp_object_t* obj);
bool cmp_object_is_bin(const cmp_object_t* obj);
bool cmp_object_is_array(const cmp_object_t* obj);
bool cmp_object_is_map(const cmp_object_t* obj);
bool cmp_object_is_ext(const cmp_object_t* obj);

bool cmp_raw_read_uint8(cmp_ctx_t* ctx, uint8_t* i);
bool cmp_raw_read_uint16(cmp_ctx_t* ctx, uint16_t* i);
bool cmp_raw_read_uint32(cmp_ctx_t* ctx, uint32_t* i);
bool cmp_raw_read_data(cmp_ctx_t* ctx, uint8_t* data, size_t numOfBytes);

#ifdef __cplusplus
}
#endif

#endif
