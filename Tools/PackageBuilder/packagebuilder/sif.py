"""SIF fonts rendered from TrueType files."""
import math
import struct

from PIL import Image, ImageDraw, ImageFont

try:
    import freetype
except ImportError:  # the cmap check then falls back to Pillow's own notdef test
    freetype = None

# Drawn in place of every code a font lacks; no TrueType file has a glyph for it.
REPLACEMENT_CODE = 0x7F
BASE_CODES = list(range(0x20, 0x80)) + list(range(0xA0, 0x100)) + [0x3A9]
ITALIC_SHEAR = 0.2
RECORD_SIZE = 16


class Glyph:
    def __init__(self, xsize, ysize, xpos, ypos, xdist, pixels):
        self.xsize, self.ysize, self.xpos, self.ypos, self.xdist = xsize, ysize, xpos, ypos, xdist
        self.pixels = pixels  # rows of grey 0..255, ysize lists of xsize values


class Font:
    def __init__(self, ysize, baseline, lheight, cheight, glyphs):
        self.ysize, self.baseline, self.lheight, self.cheight = ysize, baseline, lheight, cheight
        self.glyphs = glyphs  # code -> Glyph


def ranges_of(codes):
    """Ascending inclusive ranges; a missing code splits a range."""
    result = []
    for c in sorted(set(codes)):
        if result and result[-1][1] == c - 1:
            result[-1][1] = c
        else:
            result.append([c, c])
    return [tuple(r) for r in result]


def nibble(grey):
    return (grey * 15 + 127) // 255


def encode(font):
    ranges = ranges_of(font.glyphs)
    if not ranges:
        raise ValueError("font without glyphs")
    head = b"GUIP" + struct.pack("<6H", font.ysize, font.ysize, font.baseline, font.lheight,
                                 font.cheight, len(ranges))
    head += b"".join(struct.pack("<2H", first, last) for first, last in ranges)
    codes = [c for first, last in ranges for c in range(first, last + 1)]
    data_pos = len(head) + RECORD_SIZE * len(codes)
    records, pixel_data = bytearray(), bytearray()
    for code in codes:
        g = font.glyphs[code]
        for v, lo, hi in ((g.xsize, 0, 255), (g.ysize, 0, 255), (g.xdist, 0, 255),
                          (g.xpos, -128, 127), (g.ypos, -128, 127)):
            if not lo <= v <= hi:
                raise ValueError("glyph 0x%X: metric %d outside %d..%d" % (code, v, lo, hi))
        records += struct.pack("<HHhhHHI", g.xsize, g.ysize, g.xpos, g.ypos, g.xdist, 0,
                               data_pos + len(pixel_data))
        row_bytes = (g.xsize + 1) // 2
        for row in g.pixels:
            packed = bytearray(row_bytes)
            for x, grey in enumerate(row[:2 * row_bytes]):
                packed[x // 2] |= nibble(grey) << (4 if x % 2 == 0 else 0)
            pixel_data += packed
    return head + bytes(records) + bytes(pixel_data)


def _has_glyph(path, face, code):
    if face is not None:
        return face.get_char_index(code) != 0
    return True


def _render(font, ch, shear, baseline):
    x0, y0, x1, y1 = font.getbbox(ch, anchor="la")
    advance = int(round(font.getlength(ch)))
    if x1 <= x0 or y1 <= y0:
        return Glyph(0, 0, 0, 0, advance, [])
    pad = int(math.ceil(shear * baseline)) + 2 if shear else 0
    w, h = x1 - x0 + 2 * pad, y1 - y0
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((pad - x0, -y0), ch, font=font, fill=255, anchor="la")
    if shear:
        # Output x takes the input at x - shear * (height above the base line).
        top_above = baseline - y0
        img = img.transform(img.size, Image.AFFINE,
                            (1, shear, -shear * top_above, 0, 1, 0), resample=Image.BILINEAR)
    box = img.getbbox()
    if box is None:
        return Glyph(0, 0, 0, 0, advance, [])
    img = img.crop(box)
    xs, ys = img.size
    rows = [list(img.getdata())[r * xs:(r + 1) * xs] for r in range(ys)]
    return Glyph(xs, ys, x0 - pad + box[0], y0 + box[1], advance, rows)


def replacement_glyph(ysize, baseline, cheight):
    width = max(3, int(round(0.6 * ysize)) - 2)
    rows = [[255] * width if r in (0, cheight - 1) else [255] + [0] * (width - 2) + [255]
            for r in range(cheight)]
    return Glyph(width, cheight, 1, baseline - cheight, width + 2, rows)


def render(ttf_path, pixel_size, italic, codes):
    """The font's glyphs for the codes the TrueType file has, plus code 127."""
    font = ImageFont.truetype(ttf_path, pixel_size)
    ascent, descent = font.getmetrics()
    ysize = ascent + descent
    baseline = ascent
    lheight = font.getbbox("x", anchor="ls")
    cheight = font.getbbox("H", anchor="ls")
    lheight, cheight = -lheight[1], -cheight[1]
    face = freetype.Face(ttf_path) if freetype is not None else None
    shear = ITALIC_SHEAR if italic else 0.0
    glyphs = {}
    for code in sorted(set(codes) | {REPLACEMENT_CODE}):
        if code == REPLACEMENT_CODE:
            glyphs[code] = replacement_glyph(ysize, baseline, cheight)
        elif _has_glyph(ttf_path, face, code):
            glyphs[code] = _render(font, chr(code), shear, baseline)
    return Font(ysize, baseline, lheight, cheight, glyphs)


def decode_header(data):
    """(YSize, YDist, Baseline, LHeight, CHeight, ranges) of an encoded font."""
    if data[:4] != b"GUIP":
        raise ValueError("not a SIF font")
    ysize, ydist, baseline, lh, ch, n = struct.unpack_from("<6H", data, 4)
    ranges = [struct.unpack_from("<2H", data, 16 + 4 * i) for i in range(n)]
    return ysize, ydist, baseline, lh, ch, ranges


def record_of(data, code):
    """(XSize, YSize, XPos, YPos, XDist, offset) of a code, or None when the font lacks it."""
    _, _, _, _, _, ranges = decode_header(data)
    before = 0
    for first, last in ranges:
        if first <= code <= last:
            pos = 16 + 4 * len(ranges) + RECORD_SIZE * (before + code - first)
            xs, ys, xp, yp, xd, _, off = struct.unpack_from("<HHhhHHI", data, pos)
            return xs, ys, xp, yp, xd, off
        before += last - first + 1
    return None
