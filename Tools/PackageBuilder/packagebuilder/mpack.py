"""MessagePack as the HMI's readers accept it.

The readers take floats only as float32, integers only up to 32 bits, and unsigned
fields only with unsigned markers; a general-purpose packer would write float64 and
is free to pick signed markers, so the package is packed here.
"""
import math
import struct


class PackError(ValueError):
    pass


class Ext:
    """An ext item; the readers ignore its type byte."""

    def __init__(self, data, ext_type=0):
        self.data = bytes(data)
        self.ext_type = ext_type


def _pack_int(value, out):
    if value >= 0:
        if value < 0x80:
            out.append(value)
        elif value <= 0xFF:
            out += b"\xcc" + struct.pack(">B", value)
        elif value <= 0xFFFF:
            out += b"\xcd" + struct.pack(">H", value)
        elif value <= 0xFFFFFFFF:
            out += b"\xce" + struct.pack(">I", value)
        else:
            raise PackError("integer %d needs more than 32 bits" % value)
    else:
        if value >= -32:
            out += struct.pack(">b", value)
        elif value >= -0x80:
            out += b"\xd0" + struct.pack(">b", value)
        elif value >= -0x8000:
            out += b"\xd1" + struct.pack(">h", value)
        elif value >= -0x80000000:
            out += b"\xd2" + struct.pack(">i", value)
        else:
            raise PackError("integer %d needs more than 32 bits" % value)


def float32_fits(value):
    if not math.isfinite(value):
        return False
    try:
        struct.pack(">f", value)
    except OverflowError:
        return False
    return True


def _pack_float(value, out):
    if not float32_fits(value):
        raise PackError("float %r is not a finite float32" % value)
    out += b"\xca" + struct.pack(">f", value)


def _pack_str(value, out):
    data = value.encode("utf-8")
    n = len(data)
    if n < 32:
        out.append(0xA0 | n)
    elif n <= 0xFF:
        out += b"\xd9" + struct.pack(">B", n)
    elif n <= 0xFFFF:
        out += b"\xda" + struct.pack(">H", n)
    else:
        out += b"\xdb" + struct.pack(">I", n)
    out += data


def _pack_container_header(n, fix, m16, m32, out):
    if n < 16:
        out.append(fix | n)
    elif n <= 0xFFFF:
        out += bytes([m16]) + struct.pack(">H", n)
    else:
        out += bytes([m32]) + struct.pack(">I", n)


def array_header(n):
    out = bytearray()
    _pack_container_header(n, 0x90, 0xDC, 0xDD, out)
    return bytes(out)


def map_header(n):
    out = bytearray()
    _pack_container_header(n, 0x80, 0xDE, 0xDF, out)
    return bytes(out)


def ext_header(size, ext_type=0):
    fixed = {1: 0xD4, 2: 0xD5, 4: 0xD6, 8: 0xD7, 16: 0xD8}
    t = struct.pack(">b", ext_type)
    if size in fixed:
        return bytes([fixed[size]]) + t
    if size <= 0xFF:
        return b"\xc7" + struct.pack(">B", size) + t
    if size <= 0xFFFF:
        return b"\xc8" + struct.pack(">H", size) + t
    return b"\xc9" + struct.pack(">I", size) + t


def _pack(value, out):
    if value is None:
        out.append(0xC0)
    elif value is True:
        out.append(0xC3)
    elif value is False:
        out.append(0xC2)
    elif isinstance(value, int):
        _pack_int(value, out)
    elif isinstance(value, float):
        _pack_float(value, out)
    elif isinstance(value, str):
        _pack_str(value, out)
    elif isinstance(value, Ext):
        out += ext_header(len(value.data), value.ext_type) + value.data
    elif isinstance(value, (list, tuple)):
        out += array_header(len(value))
        for item in value:
            _pack(item, out)
    elif isinstance(value, dict):
        out += map_header(len(value))
        for key, item in value.items():
            _pack(key, out)
            _pack(item, out)
    else:
        raise PackError("cannot pack %s" % type(value).__name__)


def packb(value):
    out = bytearray()
    _pack(value, out)
    return bytes(out)


class Float64(float):
    """A decoded float64: the readers refuse it, so the tests must see it apart."""


def unpack_at(data, pos):
    """Decodes one item at pos; returns (value, next position).

    Kept minimal and apart from the packer so that the self-test reads back
    what was written without trusting the writer's own arithmetic.
    """
    m = data[pos]
    pos += 1
    if m <= 0x7F:
        return m, pos
    if 0x80 <= m <= 0x8F:
        return _unpack_map(data, pos, m & 0x0F)
    if 0x90 <= m <= 0x9F:
        return _unpack_array(data, pos, m & 0x0F)
    if 0xA0 <= m <= 0xBF:
        n = m & 0x1F
        return data[pos:pos + n].decode("utf-8"), pos + n
    if m >= 0xE0:
        return m - 0x100, pos
    simple = {0xC0: None, 0xC2: False, 0xC3: True}
    if m in simple:
        return simple[m], pos
    fmt = {0xCA: ">f", 0xCB: ">d", 0xCC: ">B", 0xCD: ">H", 0xCE: ">I", 0xCF: ">Q",
           0xD0: ">b", 0xD1: ">h", 0xD2: ">i", 0xD3: ">q"}
    if m in fmt:
        size = struct.calcsize(fmt[m])
        (v,) = struct.unpack_from(fmt[m], data, pos)
        if m == 0xCB:
            v = Float64(v)
        return v, pos + size
    lengths = {0xD9: ">B", 0xDA: ">H", 0xDB: ">I"}
    if m in lengths:
        size = struct.calcsize(lengths[m])
        (n,) = struct.unpack_from(lengths[m], data, pos)
        pos += size
        return data[pos:pos + n].decode("utf-8"), pos + n
    if m in (0xDC, 0xDD, 0xDE, 0xDF):
        f = ">H" if m in (0xDC, 0xDE) else ">I"
        (n,) = struct.unpack_from(f, data, pos)
        pos += struct.calcsize(f)
        return (_unpack_array if m in (0xDC, 0xDD) else _unpack_map)(data, pos, n)
    if 0xD4 <= m <= 0xD8:
        n = 1 << (m - 0xD4)
        return Ext(data[pos + 1:pos + 1 + n], struct.unpack_from(">b", data, pos)[0]), pos + 1 + n
    if m in (0xC7, 0xC8, 0xC9):
        f = {0xC7: ">B", 0xC8: ">H", 0xC9: ">I"}[m]
        (n,) = struct.unpack_from(f, data, pos)
        pos += struct.calcsize(f)
        t = struct.unpack_from(">b", data, pos)[0]
        return Ext(data[pos + 1:pos + 1 + n], t), pos + 1 + n
    raise PackError("marker 0x%02X at %d is not decoded here" % (m, pos - 1))


def _unpack_array(data, pos, n):
    items = []
    for _ in range(n):
        v, pos = unpack_at(data, pos)
        items.append(v)
    return items, pos


def _unpack_map(data, pos, n):
    items = {}
    for _ in range(n):
        k, pos = unpack_at(data, pos)
        v, pos = unpack_at(data, pos)
        items[k] = v
    return items, pos


def unpackb(data):
    value, pos = unpack_at(data, 0)
    if pos != len(data):
        raise PackError("%d bytes after the item" % (len(data) - pos))
    return value
