"""Translation files (".tr"): texts found through a table of absolute offsets."""
import struct

from . import mpack

MAX_FONTS = 20


def encode(version, display_name, fonts, texts):
    """texts: list indexed by text id (entry 0 unused, None = no text).

    The offsets table's size is known before the texts are placed, so one pass
    lays the strings out and the second writes them; every offset is then checked
    against the bytes written.
    """
    count = len(texts)
    header = {"name": display_name, "fonts": [list(f) for f in fonts]}
    prefix = bytearray()
    prefix += mpack.map_header(3)
    prefix += mpack.packb("Version") + mpack.packb(version)
    prefix += mpack.packb("KeyMap") + mpack.packb({})
    prefix += mpack.packb("Data") + mpack.map_header(3)
    prefix += mpack.packb("header") + mpack.packb(header)
    prefix += mpack.packb("offsets") + mpack.ext_header(4 * count)
    present = [t for t in texts[1:] if t is not None]
    texts_start = len(prefix) + 4 * count + len(mpack.packb("texts")) + len(mpack.array_header(len(present)))
    offsets = [0] * count
    body = bytearray()
    for text_id in range(1, count):
        if texts[text_id] is None:
            continue
        offsets[text_id] = texts_start + len(body)
        body += mpack.packb(texts[text_id])
    out = bytes(prefix) + b"".join(struct.pack(">I", o) for o in offsets) \
        + mpack.packb("texts") + mpack.array_header(len(present)) + bytes(body)
    for text_id, off in enumerate(offsets):
        if off:
            value, _ = mpack.unpack_at(out, off)
            if value != texts[text_id]:
                raise AssertionError("text %d misplaced at offset %d" % (text_id, off))
    return out


def text_at(data, text_id):
    """The text of an id as the translator finds it: offsets table, then the str at the offset."""
    top = mpack.unpackb(data)
    table = top["Data"]["offsets"].data
    if 4 * text_id + 4 > len(table):
        return None
    (off,) = struct.unpack_from(">I", table, 4 * text_id)
    if off == 0:
        return None
    marker = data[off]
    if not (0xA0 <= marker <= 0xBF or marker in (0xD9, 0xDA, 0xDB)):
        raise ValueError("offset %d of text %d is no str marker" % (off, text_id))
    value, _ = mpack.unpack_at(data, off)
    return value.split("\0", 1)[0]
