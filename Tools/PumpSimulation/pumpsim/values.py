"""Value types of the wire and the table: checks, conversions and JSON helpers."""

import json
import math
import struct
import time

MAX_ARGS = 3
MAX_STRING_BYTES = 255

FLOAT, BOOL, STRING = 2, 9, 10
INT_RANGES = {
    3: (-2**31, 2**31 - 1), 4: (-32768, 32767), 5: (-128, 127),
    6: (0, 2**32 - 1), 7: (0, 65535), 8: (0, 255),
}
TYPE_NAMES = {2: "Float", 3: "Int32", 4: "Int16", 5: "Int8", 6: "UInt32",
              7: "UInt16", 8: "UInt8", 9: "Bool", 10: "String"}
PARAM_TYPES = (1, 2, 3, 5, 6)
U32_MAX = 2**32 - 1


class Invalid(Exception):
    """A value, request or command that does not fit the rules."""


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def is_number(v):
    return (is_int(v) or isinstance(v, float)) and not isinstance(v, bool)


def to_float32(v):
    try:
        f = struct.unpack("<f", struct.pack("<f", float(v)))[0]
    except (OverflowError, ValueError):
        raise Invalid("%r does not fit a 32-bit float" % (v,))
    if not math.isfinite(f):
        raise Invalid("%r is not a finite float" % (v,))
    return f


def check_value(vt, v, null_is_empty=False):
    """The value as stored for type vt, or Invalid."""
    if vt == FLOAT:
        if not is_number(v):
            raise Invalid("Float needs a number, not %s" % json.dumps(v))
        return to_float32(v)
    if vt in INT_RANGES:
        lo, hi = INT_RANGES[vt]
        if not is_int(v):
            raise Invalid("%s needs an integer, not %s" % (TYPE_NAMES[vt], json.dumps(v)))
        if not lo <= v <= hi:
            raise Invalid("%d out of range for %s" % (v, TYPE_NAMES[vt]))
        return v
    if vt == BOOL:
        if not isinstance(v, bool):
            raise Invalid("Bool needs true or false, not %s" % json.dumps(v))
        return v
    if vt == STRING:
        if v is None and null_is_empty:
            return ""
        if not isinstance(v, str):
            raise Invalid("String needs a string, not %s" % json.dumps(v))
        try:
            size = len(v.encode("utf-8"))
        except UnicodeEncodeError:
            raise Invalid("string is not valid Unicode")
        if size > MAX_STRING_BYTES:
            raise Invalid("string longer than %d bytes" % MAX_STRING_BYTES)
        return v
    raise Invalid("unsupported valueType %r" % (vt,))


def zero_value(vt):
    return {FLOAT: 0.0, BOOL: False, STRING: ""}.get(vt, 0)


def convert_value(v, vt):
    """A stored value turned into type vt; always something check_value accepts."""
    if vt == FLOAT:
        if isinstance(v, str):
            try:
                return to_float32(float(v))
            except (ValueError, Invalid):
                return 0.0
        try:
            return to_float32(v)
        except Invalid:
            return 0.0
    if vt in INT_RANGES:
        lo, hi = INT_RANGES[vt]
        if isinstance(v, str):
            try:
                v = float(v)
            except ValueError:
                return 0
        n = int(v) if math.isfinite(v) else 0  # int() truncates toward zero
        return min(max(n, lo), hi)
    if vt == BOOL:
        return bool(v)
    if isinstance(v, bool):
        return "true" if v else "false"
    s = v if isinstance(v, str) else json.dumps(v)
    return s.encode("utf-8")[:MAX_STRING_BYTES].decode("utf-8", "ignore")


def dump_line(obj):
    return (json.dumps(obj, separators=(",", ":"), ensure_ascii=False, allow_nan=False)
            + "\n").encode("utf-8")


def reject_constant(name):
    raise ValueError("%s is not JSON" % name)


def parse_json(text):
    return json.loads(text, parse_constant=reject_constant)


def unix_now():
    return int(time.time()) & U32_MAX


def same_value(a, b):
    return type(a) is type(b) and a == b


def compact(v):
    return json.dumps(v, separators=(",", ":"), ensure_ascii=False)
