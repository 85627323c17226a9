"""Streamed bitmaps (".dta"): the project's pixel encodings, see docs/streamed-bitmaps.md."""
import struct

FORMAT_IDX = 100
FORMAT_ALPHA = 16
FORMAT_24 = 17


def _header(fmt, width, height, bytes_per_line, bpp, num_colors, has_trans):
    return struct.pack("<8H", 0, fmt, width, height, bytes_per_line, bpp, num_colors, has_trans)


def _palette_entry(rgb):
    r, g, b = rgb
    return struct.pack("<I", r | (g << 8) | (b << 16))


def _encode_idx(width, height, pixels, palette, has_trans):
    bpp = next(b for b in (1, 2, 4, 8) if len(palette) <= (1 << b))
    bytes_per_line = (width * bpp + 7) // 8
    index = {c: i for i, c in enumerate(palette)}
    body = bytearray()
    per_byte = 8 // bpp
    for y in range(height):
        row = bytearray(bytes_per_line)
        for x in range(width):
            i = index[pixels[y * width + x]]
            shift = 8 - bpp * (x % per_byte + 1)
            row[x // per_byte] |= i << shift
        body += row
    head = _header(FORMAT_IDX, width, height, bytes_per_line, bpp, len(palette), 1 if has_trans else 0)
    pal = b"".join(_palette_entry(c[:3]) for c in palette)
    return head + pal + bytes(body)


def encode(image):
    """The smallest of the three encodings that keeps the image exact."""
    image = image.convert("RGBA")
    width, height = image.size
    if width > 0xFFFF or height > 0xFFFF or width == 0 or height == 0:
        raise ValueError("image size %dx%d out of range" % (width, height))
    pixels = list(image.getdata())
    alphas = {p[3] for p in pixels}
    if alphas <= {0, 255}:
        has_trans = 0 in alphas
        opaque = sorted({p[:3] + (255,) for p in pixels if p[3] == 255})
        palette = ([(0, 0, 0, 0)] if has_trans else []) + opaque
        if len(palette) <= 256:
            norm = [(0, 0, 0, 0) if p[3] == 0 else p[:3] + (255,) for p in pixels]
            return _encode_idx(width, height, norm, palette, has_trans)
        if not has_trans:
            body = b"".join(bytes(p[:3]) for p in pixels)
            return _header(FORMAT_24, width, height, 3 * width, 24, 0, 0) + body
    body = b"".join(struct.pack("<I", r | (g << 8) | (b << 16) | ((255 - a) << 24))
                    for r, g, b, a in pixels)
    return _header(FORMAT_ALPHA, width, height, 4 * width, 32, 0, 0) + body


def header_fields(data):
    """(ID, Format, XSize, YSize, BytesPerLine, BitsPerPixel, NumColors, HasTrans)."""
    return struct.unpack_from("<8H", data, 0)
