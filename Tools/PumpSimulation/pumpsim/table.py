"""The parameter table: its entries and the rules a table file must keep."""

import json
import math

from .values import (BOOL, FLOAT, MAX_ARGS, PARAM_TYPES, STRING, TYPE_NAMES, U32_MAX, Invalid,
                     check_value, is_int, is_number, parse_json, same_value, to_float32)


class TableError(Exception):
    pass


PARAM_MEMBERS = {"id", "name", "paramType", "extId", "valueType", "value", "min", "max",
                 "readOnly", "storeOnRead", "behaviour", "argValues"}
PARAM_REQUIRED = ("id", "paramType", "extId", "valueType", "value")
FAILURE_MEMBERS = {"id", "failureType", "location", "timestamp"}


class Entry:
    """One parameter of the store."""

    def __init__(self, pid, param_type, ext_id, vt, value, name=""):
        self.id = pid
        self.name = name
        self.param_type = param_type
        self.ext_id = ext_id
        self.vt = vt
        self.value = value
        self.arg_values = {}      # tuple of argument values -> value
        self.arg_objects = {}     # tuple -> the argument objects last seen with it
        self.min = None
        self.max = None
        self.read_only = False
        self.store_on_read = False
        self.behaviour = None
        self.ramp_step_count = 0

    def copy(self):
        e = Entry(self.id, self.param_type, self.ext_id, self.vt, self.value, self.name)
        e.arg_values = dict(self.arg_values)
        e.min, e.max = self.min, self.max
        e.read_only, e.store_on_read = self.read_only, self.store_on_read
        e.behaviour = self.behaviour
        return e

    def lookup(self, key):
        return self.arg_values.get(key, self.value) if key else self.value

    def store(self, key, value):
        """Stores a value; returns whether it changed."""
        old = self.lookup(key) if (not key or key in self.arg_values) else None
        if key:
            self.arg_values[key] = value
        else:
            self.value = value
        return old is None or not same_value(old, value)

    def within_limits(self, value):
        if self.vt in (BOOL, STRING):
            return True
        lo, hi = self.min, self.max
        if self.vt == FLOAT:
            # The HMI sends 32-bit floats: 0.1 arrives as 0.10000000149, above a limit of 0.1.
            lo = to_float32(lo) if lo is not None else None
            hi = to_float32(hi) if hi is not None else None
        return (lo is None or value >= lo) and (hi is None or value <= hi)


def _where(index, item):
    pid = item.get("id") if isinstance(item, dict) else None
    return "parameters[%d]%s" % (index, " (id %s)" % json.dumps(pid) if pid is not None else "")


def _optional(item, key, default=None):
    v = item.get(key)
    return default if v is None else v


def _table_u32(v, what):
    if not is_int(v) or not 0 <= v <= U32_MAX:
        raise Invalid("%s must be an unsigned 32-bit integer, not %s" % (what, json.dumps(v)))
    return v


def _check_behaviour(b, vt):
    if not isinstance(b, dict):
        raise Invalid("behaviour must be an object or null")
    kind = b.get("kind")
    if kind == "clock":
        if set(b) != {"kind"}:
            raise Invalid("clock behaviour takes no members besides \"kind\"")
        if vt not in (3, 6):
            raise Invalid("clock behaviour needs valueType 6 (UInt32) or 3 (Int32)")
        return {"kind": "clock"}
    if kind == "ramp":
        members = {"kind", "from", "to", "step", "periodMs"}
        if set(b) != members:
            raise Invalid("ramp behaviour needs exactly the members %s" % ", ".join(sorted(members)))
        if vt in (BOOL, STRING):
            raise Invalid("ramp behaviour needs a numeric valueType")
        lo, hi, step = (check_value(vt, b[k]) for k in ("from", "to", "step"))
        if step == 0 or (hi - lo) * step < 0:
            raise Invalid("ramp step must be non-zero and lead from \"from\" to \"to\"")
        period = b["periodMs"]
        # The HMI reads one receive per 10 ms turn; a faster ramp would flood it.
        if not is_int(period) or period < 10:
            raise Invalid("ramp periodMs must be an integer of at least 10")
        return {"kind": "ramp", "from": lo, "to": hi, "step": step, "periodMs": period}
    raise Invalid("unknown behaviour kind %s" % json.dumps(kind))


def _check_arg_values(items, vt):
    if not isinstance(items, list):
        raise Invalid("argValues must be an array")
    result = {}
    for n, item in enumerate(items):
        if not isinstance(item, dict) or set(item) != {"args", "value"}:
            raise Invalid("argValues[%d] must be an object with \"args\" and \"value\"" % n)
        args = item["args"]
        if (not isinstance(args, list) or not 1 <= len(args) <= MAX_ARGS
                or not all(is_number(a) or isinstance(a, (bool, str)) for a in args)):
            raise Invalid("argValues[%d].args must be 1 to 3 argument values" % n)
        key = tuple(args)
        if key in result:
            raise Invalid("argValues[%d]: duplicate args %s" % (n, json.dumps(args)))
        try:
            result[key] = check_value(vt, item["value"])
        except Invalid as e:
            raise Invalid("argValues[%d].value: %s" % (n, e))
    return result


def parse_parameter(item):
    if not isinstance(item, dict):
        raise Invalid("must be an object")
    unknown = sorted(set(item) - PARAM_MEMBERS)
    if unknown:
        raise Invalid("unknown member %s" % json.dumps(unknown[0]))
    for key in PARAM_REQUIRED:
        if key not in item:
            raise Invalid("missing member \"%s\"" % key)
    pid = _table_u32(item["id"], "id")
    if item["paramType"] not in PARAM_TYPES or not is_int(item["paramType"]):
        raise Invalid("paramType must be one of 1, 2, 3, 5, 6")
    ext_id = _table_u32(item["extId"], "extId")
    vt = item["valueType"]
    if not is_int(vt) or vt not in TYPE_NAMES:
        raise Invalid("valueType must be 2 to 10")
    name = _optional(item, "name", "")
    if not isinstance(name, str):
        raise Invalid("name must be a string")
    try:
        value = check_value(vt, item["value"])
    except Invalid as e:
        raise Invalid("value: %s" % e)
    entry = Entry(pid, item["paramType"], ext_id, vt, value, name)
    for key in ("min", "max"):
        limit = item.get(key)
        if limit is not None and (not is_number(limit) or not math.isfinite(limit)):
            raise Invalid("%s must be a number" % key)
    entry.min, entry.max = item.get("min"), item.get("max")
    if entry.min is not None and entry.max is not None and entry.min > entry.max:
        raise Invalid("min is above max")
    for key, attr in (("readOnly", "read_only"), ("storeOnRead", "store_on_read")):
        flag = _optional(item, key, False)
        if not isinstance(flag, bool):
            raise Invalid("%s must be true or false" % key)
        setattr(entry, attr, flag)
    if item.get("behaviour") is not None:
        entry.behaviour = _check_behaviour(item["behaviour"], vt)
    entry.arg_values = _check_arg_values(_optional(item, "argValues", []), vt)
    return entry


def parse_failure(item):
    if not isinstance(item, dict):
        raise Invalid("must be an object")
    unknown = sorted(set(item) - FAILURE_MEMBERS)
    if unknown:
        raise Invalid("unknown member %s" % json.dumps(unknown[0]))
    for key in ("id", "failureType", "location"):
        if key not in item:
            raise Invalid("missing member \"%s\"" % key)
    fid, ftype, loc = item["id"], item["failureType"], item["location"]
    if not is_int(fid) or not 0 <= fid <= 0xFFFF:
        raise Invalid("id must be a 16-bit unsigned integer")
    if not is_int(ftype) or ftype not in (0, 1):
        raise Invalid("failureType must be 0 or 1")
    if not is_int(loc) or loc not in (0, 1, 2):
        raise Invalid("location must be 0, 1 or 2")
    stamp = item.get("timestamp")
    if stamp is not None:
        _table_u32(stamp, "timestamp")
    return (fid, loc), {"failureType": ftype, "timestamp": stamp}


def load_table(path, start_time):
    """(package name, {id: Entry}, {(failureId, location): failure}) or TableError."""
    try:
        with open(path, encoding="utf-8") as f:
            doc = parse_json(f.read())
    except (OSError, UnicodeDecodeError, ValueError, RecursionError) as e:
        raise TableError("%s: %s" % (path, e))
    if not isinstance(doc, dict):
        raise TableError("%s: the table must be one JSON object" % path)
    unknown = sorted(set(doc) - {"format", "package", "parameters", "failures"})
    if unknown:
        raise TableError("%s: unknown member %s" % (path, json.dumps(unknown[0])))
    if doc.get("format") != 1 or not is_int(doc.get("format")):
        raise TableError("%s: \"format\" must be 1" % path)
    package = _optional(doc, "package", "")
    if not isinstance(package, str):
        raise TableError("%s: \"package\" must be a string" % path)
    params = doc.get("parameters")
    if not isinstance(params, list):
        raise TableError("%s: \"parameters\" must be an array" % path)
    entries = {}
    for index, item in enumerate(params):
        try:
            entry = parse_parameter(item)
        except Invalid as e:
            raise TableError("%s: %s: %s" % (path, _where(index, item), e))
        if entry.id in entries:
            raise TableError("%s: %s: duplicate id" % (path, _where(index, item)))
        entries[entry.id] = entry
    failures = {}
    failure_items = _optional(doc, "failures", [])
    if not isinstance(failure_items, list):
        raise TableError("%s: \"failures\" must be an array" % path)
    for index, item in enumerate(failure_items):
        try:
            key, failure = parse_failure(item)
        except Invalid as e:
            raise TableError("%s: failures[%d]: %s" % (path, index, e))
        if key in failures:
            raise TableError("%s: failures[%d]: duplicate id and location" % (path, index))
        if failure["timestamp"] is None:
            failure["timestamp"] = start_time
        failures[key] = failure
    return package, entries, failures


def apply_overrides(entries, overrides):
    for text in overrides:
        pid_text, sep, value_text = text.partition("=")
        try:
            pid = int(pid_text)
            entry = entries[pid]
        except (ValueError, KeyError):
            raise TableError("--set %s: unknown parameter id" % text)
        if not sep:
            raise TableError("--set %s: expected ID=JSON" % text)
        try:
            entry.value = check_value(entry.vt, parse_json(value_text))
        except (ValueError, RecursionError, Invalid) as e:
            raise TableError("--set %s: %s" % (text, e))
