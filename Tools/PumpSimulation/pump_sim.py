#!/usr/bin/python3
"""Pump simulation: the TCP peer of the HMI's pump link.

Keeps one value per parameter, answers the HMI's JSON line requests, pushes
changes of subscribed parameters, reports pump failures, and is driven through
line commands on standard input and on a control port.
"""

import argparse
import collections
import json
import math
import os
import selectors
import signal
import socket
import struct
import sys
import time

LOOPBACK = "127.0.0.1"
MAX_LINE = 64 * 1024
MAX_ARGS = 3
MAX_STRING_BYTES = 255
MAX_HISTORY = 100000
# A peer that stops reading must not grow our memory without end.
MAX_OUTPUT = 16 * 1024 * 1024
DEFAULT_WAIT_S = 10.0
DROP_FLUSH_S = 2.0

FLOAT, BOOL, STRING = 2, 9, 10
INT_RANGES = {
    3: (-2**31, 2**31 - 1), 4: (-32768, 32767), 5: (-128, 127),
    6: (0, 2**32 - 1), 7: (0, 65535), 8: (0, 255),
}
TYPE_NAMES = {2: "Float", 3: "Int32", 4: "Int16", 5: "Int8", 6: "UInt32",
              7: "UInt16", 8: "UInt8", 9: "Bool", 10: "String"}
PARAM_TYPES = (1, 2, 3, 5, 6)
U32_MAX = 2**32 - 1

READ, WRITE, SUBSCRIBE, UNSUBSCRIBE, QUIET_WRITE, QUIET_READ = range(6)
PENDING, CLEARED = 2, 1
FAILURE_TYPES = {"warning": 0, "error": 1}

CONTROL_HELP = """control commands (stdin and control port, one reply line each):
  help                               this list
  status                             connection, subscriptions, failures, holds, request count
  set <id> <json> [<json args>]      store a value (pushes to a subscribed id)
  get <id> [<json args>]             the stored value
  invalid <id> on|off                answer reads and writes of the id with "valid":false
  hold <id> / release <id>           withhold answers of the id / send them in order
  fail <failureId> error|warning [location=<0-2>] [timestamp=<u32>]
  clear <failureId> [location=<0-2>]
  send <text>                        send the text and a line feed to the HMI unchanged
  drop [<seconds>]                   close the HMI connection, refuse connections for a while
  mark                               start a new request history
  requests                           the requests received since the last mark
  wait-connected [<timeout s>]       reply once an HMI is connected
  wait-request <requestType> <id> [<timeout s>]
  reset                              back to the table's values, no subscriptions or holds
  quit                               exit"""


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


# ---------------------------------------------------------------- table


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


def same_value(a, b):
    return type(a) is type(b) and a == b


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


# ---------------------------------------------------------------- requests


def _check_request_u32(obj, key):
    v = obj.get(key)
    if not is_int(v) or not 0 <= v <= U32_MAX:
        raise Invalid("\"%s\" must be an unsigned 32-bit integer" % key)
    return v


def _check_arguments(obj, key):
    args = obj.get(key)
    if args is None and key not in obj:
        return []
    if not isinstance(args, list) or len(args) > MAX_ARGS:
        raise Invalid("\"%s\" must be an array of at most %d arguments" % (key, MAX_ARGS))
    for arg in args:
        if not isinstance(arg, dict):
            raise Invalid("\"%s\" holds a non-object" % key)
        for member in ("type", "fixedParameterId", "dynamicParameterId", "valueType"):
            if not is_int(arg.get(member)):
                raise Invalid("\"%s\" argument lacks integer \"%s\"" % (key, member))
        if arg["valueType"] not in TYPE_NAMES or "value" not in arg:
            raise Invalid("\"%s\" argument has no sendable value" % key)
        check_value(arg["valueType"], arg["value"], null_is_empty=True)
        # Arguments are echoed unchanged, so any extra member must be sendable too.
        try:
            dump_line(arg)
        except ValueError:
            raise Invalid("\"%s\" argument cannot be sent back" % key)
    return args


class Request:
    def __init__(self, obj):
        if obj.get("objectType") != "Parameter":
            raise Invalid("objectType is not \"Parameter\"")
        self.type = obj.get("requestType")
        if not is_int(self.type):
            raise Invalid("\"requestType\" must be an integer")
        self.id = _check_request_u32(obj, "id")
        self.ext_id = _check_request_u32(obj, "extId")
        self.vt = obj.get("valueType")
        if not is_int(self.vt) or self.vt not in TYPE_NAMES:
            raise Invalid("\"valueType\" must be 2 to 10")
        self.param_type = obj.get("paramType")
        if not is_int(self.param_type) or self.param_type not in PARAM_TYPES:
            raise Invalid("\"paramType\" must be 1, 2, 3, 5 or 6")
        if not isinstance(obj.get("valid"), bool):
            raise Invalid("\"valid\" must be true or false")
        if "value" not in obj:
            raise Invalid("no \"value\"")
        self.raw_value = obj["value"]
        self.read_args = _check_arguments(obj, "readArguments")
        self.write_args = _check_arguments(obj, "writeArguments")
        self.obj = obj

    def value(self):
        return check_value(self.vt, self.raw_value, null_is_empty=True)

    def key(self):
        args = self.write_args if self.type in (WRITE, QUIET_WRITE) else self.read_args
        return tuple(a["value"] for a in args)

    def key_args(self):
        return self.write_args if self.type in (WRITE, QUIET_WRITE) else self.read_args


# ---------------------------------------------------------------- connections


class LineReader:
    """Splits a byte stream on LF only; lines over the limit are discarded."""

    def __init__(self, on_overlong):
        self.buf = bytearray()
        self.discarding = False
        self.on_overlong = on_overlong

    def feed(self, data):
        self.buf += data
        lines = []
        while True:
            i = self.buf.find(b"\n")
            if i < 0:
                if len(self.buf) > MAX_LINE and not self.discarding:
                    self.discarding = True
                    self.on_overlong()
                if self.discarding:
                    self.buf.clear()
                break
            line = bytes(self.buf[:i])
            del self.buf[:i + 1]
            if self.discarding:
                self.discarding = False
            elif len(line) > MAX_LINE:
                self.on_overlong()
            else:
                lines.append(line)
        return lines


class Connection:
    """A non-blocking stream socket with an output buffer that holds whole lines."""

    def __init__(self, sim, sock, kind):
        self.sim = sim
        self.sock = sock
        self.kind = kind
        self.out = bytearray()
        self.closed = False
        try:
            self.peer = "%s:%d" % sock.getpeername()[:2]
        except OSError:
            self.peer = "?"
        sock.setblocking(False)
        self.reader = LineReader(self.overlong)

    def overlong(self):
        self.sim.overlong_line(self)

    def write(self, data):
        if self.closed:
            return
        if len(self.out) + len(data) > MAX_OUTPUT:
            self.sim.log.warn("%s %s does not read its data; closing it" % (self.kind, self.peer))
            self.sim.close_connection(self)
            return
        self.out += data
        self.flush()

    def flush(self):
        try:
            while self.out:
                sent = self.sock.send(self.out)
                del self.out[:sent]
        except (BlockingIOError, InterruptedError):
            pass
        except OSError as e:
            self.sim.log.warn("%s %s: send failed: %s" % (self.kind, self.peer, e))
            self.sim.close_connection(self)
            return
        self.sim.watch(self, bool(self.out))

    def finish_and_close(self):
        # The HMI keeps a half-received object across a reconnect, so a line already
        # begun is completed before the socket goes.
        if self.out and not self.closed:
            try:
                self.sock.setblocking(True)
                self.sock.settimeout(DROP_FLUSH_S)
                self.sock.sendall(self.out)
            except OSError:
                pass
            self.out.clear()


class StdinControl:
    """Control commands from standard input, replies on standard output."""
    kind = "stdin"
    peer = "stdin"
    closed = False

    def __init__(self, sim):
        self.sim = sim
        self.reader = LineReader(lambda: sim.overlong_line(self))

    def write(self, data):
        try:
            sys.stdout.buffer.write(data)
            sys.stdout.buffer.flush()
        except OSError:
            pass


class Log:
    def __init__(self, path, quiet):
        self.quiet = quiet
        self.file = open(path, "a", encoding="utf-8", buffering=1) if path else sys.stderr

    def _line(self, level, text):
        self.file.write("%.3f %s%s\n" % (time.monotonic(), level, text))
        self.file.flush()

    def info(self, text):
        if not self.quiet:
            self._line("", text)

    def warn(self, text):
        self._line("WARNING: ", text)

    def error(self, text):
        self._line("ERROR: ", text)


# ---------------------------------------------------------------- simulation


class Quit(Exception):
    pass


class Simulation:
    def __init__(self, args, package, entries, failures):
        self.args = args
        self.log = Log(args.log, args.quiet)
        self.package = package
        self.initial_entries = entries
        self.initial_failures = failures
        self.entries = {}
        self.failures = {}
        self.cleared_offline = []
        self.subscriptions = {}       # id -> argument objects of the subscribe request
        self.invalid_ids = set()
        self.held_ids = set()
        self.held = []                # (id, line) in arrival order
        self.history = collections.deque(maxlen=MAX_HISTORY)
        self.request_count = 0
        self.mismatch_logged = set()
        self.unknown_logged = set()
        self.waiters = []
        self.timers = []              # [due monotonic, callback]
        self.hmi = None
        self.controls = set()
        self.wire_port = None
        self.wire_listener = None
        self.sel = selectors.DefaultSelector()
        self.restore_initial()

    # ---------------------------------------------------------- setup

    def restore_initial(self):
        self.entries = {pid: e.copy() for pid, e in self.initial_entries.items()}
        for entry in self.entries.values():
            if entry.behaviour and entry.behaviour["kind"] == "ramp":
                entry.value = entry.behaviour["from"]
            elif entry.behaviour:
                entry.value = convert_value(unix_now(), entry.vt)

    def listen(self, port):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            sock.bind((LOOPBACK, port))
            sock.listen(8)
        except OSError:
            sock.close()
            raise
        sock.setblocking(False)
        return sock

    def start(self):
        try:
            self.wire_listener = self.listen(self.args.port)
            self.control_listener = self.listen(self.args.control_port)
        except OSError as e:
            print("pump_sim: cannot listen on %s: %s" % (LOOPBACK, e), file=sys.stderr)
            return False
        self.wire_port = self.wire_listener.getsockname()[1]
        self.sel.register(self.wire_listener, selectors.EVENT_READ, ("accept-wire", None))
        self.sel.register(self.control_listener, selectors.EVENT_READ, ("accept-control", None))
        if not self.args.no_stdin:
            self.stdin = StdinControl(self)
            try:
                self.sel.register(sys.stdin.fileno(), selectors.EVENT_READ, ("stdin", self.stdin))
            except (OSError, ValueError) as e:
                # Background jobs get /dev/null, which cannot be polled.
                self.log.info("standard input not read (%s)" % e)
        self.wake_r, self.wake_w = socket.socketpair()
        self.wake_r.setblocking(False)
        self.wake_w.setblocking(False)
        signal.set_wakeup_fd(self.wake_w.fileno())
        for sig in (signal.SIGINT, signal.SIGTERM):
            signal.signal(sig, lambda *_: None)
        self.sel.register(self.wake_r, selectors.EVENT_READ, ("signal", None))
        self.start_behaviours()
        self.log.info("package %s: %d parameters, wire port %d, control port %d" % (
            json.dumps(self.package), len(self.entries), self.wire_port,
            self.control_listener.getsockname()[1]))
        self.failures = dict(self.initial_failures)
        sys.stdout.write("READY wire=%d control=%d\n" % (
            self.wire_port, self.control_listener.getsockname()[1]))
        sys.stdout.flush()
        return True

    # ---------------------------------------------------------- loop

    def run(self):
        try:
            while True:
                for key, events in self.sel.select(self.next_timeout()):
                    self.dispatch(key, events)
                self.run_timers()
                self.check_waiters()
        except Quit:
            pass
        self.shutdown()

    def next_timeout(self):
        now = time.monotonic()
        dues = [t[0] for t in self.timers] + [w["deadline"] for w in self.waiters]
        return max(0.0, min(dues) - now) if dues else None

    def dispatch(self, key, events):
        what, conn = key.data
        if what == "accept-wire":
            self.accept_wire()
        elif what == "accept-control":
            self.accept_control()
        elif what == "signal":
            try:
                self.wake_r.recv(64)
            except OSError:
                pass
            self.log.info("signal received, exiting")
            raise Quit()
        elif what == "stdin":
            try:
                data = os.read(sys.stdin.fileno(), 65536)
            except OSError:
                data = b""
            if not data:
                self.sel.unregister(sys.stdin.fileno())
                return
            self.control_input(conn, data)
        elif conn.closed:
            return
        else:
            if events & selectors.EVENT_WRITE:
                conn.flush()
            if events & selectors.EVENT_READ and not conn.closed:
                self.receive(conn)

    def receive(self, conn):
        try:
            data = conn.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError as e:
            self.log.warn("%s %s: receive failed: %s" % (conn.kind, conn.peer, e))
            data = b""
        if not data:
            self.log.info("%s %s disconnected" % (conn.kind, conn.peer))
            self.close_connection(conn)
            return
        if conn.kind == "HMI":
            for line in conn.reader.feed(data):
                self.handle_wire_line(conn, line)
                if conn.closed or conn is not self.hmi:
                    break
        else:
            self.control_input(conn, data)

    def watch(self, conn, want_write):
        events = selectors.EVENT_READ | (selectors.EVENT_WRITE if want_write else 0)
        try:
            self.sel.modify(conn.sock, events, (conn.kind, conn))
        except (KeyError, ValueError):
            pass

    def close_connection(self, conn):
        if conn.closed:
            return
        conn.closed = True
        try:
            self.sel.unregister(conn.sock)
        except (KeyError, ValueError):
            pass
        conn.sock.close()
        if conn is self.hmi:
            self.hmi = None
        self.controls.discard(conn)

    def shutdown(self):
        for conn in [self.hmi, *self.controls]:
            if conn:
                conn.finish_and_close()
                self.close_connection(conn)
        for sock in (self.wire_listener, self.control_listener):
            if sock:
                sock.close()
        self.log.info("exit")

    # ---------------------------------------------------------- timers

    def add_timer(self, delay_s, callback):
        self.timers.append([time.monotonic() + delay_s, callback])

    def run_timers(self):
        now = time.monotonic()
        due = [t for t in self.timers if t[0] <= now]
        self.timers = [t for t in self.timers if t[0] > now]
        for _, callback in sorted(due, key=lambda t: t[0]):
            callback()

    def start_behaviours(self):
        self.timers = [t for t in self.timers if t[1] == self.reopen_wire]
        self.add_timer(1.0 - (time.time() % 1.0) + 0.001, self.clock_tick)
        for entry in self.entries.values():
            if entry.behaviour and entry.behaviour["kind"] == "ramp":
                self.schedule_ramp(entry.id)

    def clock_tick(self):
        # Aligned to the Unix second, so each push carries the next second.
        self.add_timer(1.0 - (time.time() % 1.0) + 0.001, self.clock_tick)
        for entry in self.entries.values():
            if entry.behaviour and entry.behaviour["kind"] == "clock":
                self.change(entry, (), convert_value(unix_now(), entry.vt))

    def schedule_ramp(self, pid):
        entry = self.entries.get(pid)
        if entry:
            self.add_timer(entry.behaviour["periodMs"] / 1000.0, lambda: self.ramp_tick(pid))

    def ramp_tick(self, pid):
        entry = self.entries.get(pid)
        if not entry or not entry.behaviour or entry.behaviour["kind"] != "ramp":
            return
        ramp = entry.behaviour
        # Counted steps, not summed ones: float ramps would drift.
        entry.ramp_step_count += 1
        value = ramp["from"] + entry.ramp_step_count * ramp["step"]
        if (value - ramp["to"]) * ramp["step"] > abs(ramp["step"]) * 1e-6:
            entry.ramp_step_count = 0
            value = ramp["from"]
        self.change(entry, (), convert_value(value, entry.vt))
        self.schedule_ramp(pid)

    # ---------------------------------------------------------- wire

    def accept_wire(self):
        if not self.wire_listener:
            return
        try:
            sock, _ = self.wire_listener.accept()
        except OSError:
            return
        if self.hmi:
            self.log.info("HMI %s replaced by a new connection" % self.hmi.peer)
            self.hmi.finish_and_close()
            self.close_connection(self.hmi)
        conn = Connection(self, sock, "HMI")
        self.hmi = conn
        self.sel.register(sock, selectors.EVENT_READ, ("HMI", conn))
        self.log.info("HMI %s connected" % conn.peer)
        self.greet(conn)

    def greet(self, conn):
        for (fid, loc), failure in sorted(self.failures.items()):
            self.send_failure(fid, loc, failure["failureType"], PENDING, failure["timestamp"])
        for fid, loc, ftype, stamp in self.cleared_offline:
            self.send_failure(fid, loc, ftype, CLEARED, stamp)
        self.cleared_offline = []
        for pid in sorted(self.subscriptions):
            entry = self.entries.get(pid)
            if entry:
                self.push(entry, ())

    def send_hmi(self, obj):
        line = dump_line(obj)
        if not self.hmi:
            return
        self.log.info(">> " + line[:-1].decode("utf-8"))
        self.hmi.write(line)

    def handle_wire_line(self, conn, raw):
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            self.log.warn("HMI line is not UTF-8; dropped")
            return
        self.log.info("<< " + text)
        try:
            obj = parse_json(text)
        except (ValueError, RecursionError) as e:
            self.log.warn("HMI line is not JSON (%s); dropped" % e)
            return
        if not isinstance(obj, dict):
            self.log.warn("HMI line is not a JSON object; dropped")
            return
        self.record_request(text, obj)
        try:
            request = Request(obj)
        except Invalid as e:
            self.log.warn("malformed request dropped: %s" % e)
            return
        handler = self.REQUEST_HANDLERS.get(request.type)
        if handler is None:
            self.log.warn("requestType %d is not handled; dropped" % request.type)
            return
        handler(self, request)

    def record_request(self, text, obj):
        if "\r" in text:
            # ASCII: a lone surrogate escape in the line could not be encoded for a reply.
            text = json.dumps(obj, separators=(",", ":"))
        self.request_count += 1
        self.history.append((obj, text))
        if self.request_count == MAX_HISTORY + 1:
            self.log.warn("request history keeps only the last %d requests" % MAX_HISTORY)

    def entry_for(self, request):
        entry = self.entries.get(request.id)
        if entry is None:
            try:
                value = request.value()
            except Invalid:
                value = zero_value(request.vt)
            entry = Entry(request.id, request.param_type, request.ext_id, request.vt, value)
            self.entries[request.id] = entry
            if request.id not in self.unknown_logged:
                self.unknown_logged.add(request.id)
                self.log.warn("id %d is not in the table; created from the request" % request.id)
        elif request.vt != entry.vt and request.id not in self.mismatch_logged:
            self.mismatch_logged.add(request.id)
            self.log.warn("id %d: request valueType %d differs from the table's %d" % (
                request.id, request.vt, entry.vt))
        key = request.key()
        if key:
            entry.arg_objects[key] = request.key_args()
        return entry

    def current(self, entry, key):
        if entry.behaviour and entry.behaviour["kind"] == "clock" and not key:
            entry.value = convert_value(unix_now(), entry.vt)
        return entry.lookup(key)

    def answer(self, request, response_type, value, valid):
        obj = {"objectType": "Parameter"}
        if "readArguments" in request.obj:
            obj["readArguments"] = request.read_args
        if "writeArguments" in request.obj:
            obj["writeArguments"] = request.write_args
        obj.update({"responseType": response_type, "id": request.id, "extId": request.ext_id,
                    "valueType": request.vt, "value": convert_value(value, request.vt),
                    "paramType": request.param_type, "valid": valid})
        if request.id in self.held_ids:
            self.log.info("answer of id %d held" % request.id)
            self.held.append((request.id, obj))
            return
        self.send_hmi(obj)

    def incoming_value(self, request, entry):
        """The request's value as the entry stores it, or Invalid."""
        value = request.value()
        if request.vt == entry.vt:
            return value
        if entry.vt in INT_RANGES and is_number(value):
            lo, hi = INT_RANGES[entry.vt]
            if not lo <= int(value) <= hi:
                raise Invalid("%s out of range for %s" % (value, TYPE_NAMES[entry.vt]))
        return convert_value(value, entry.vt)

    def on_read(self, request, response_type=READ):
        entry = self.entry_for(request)
        key = request.key()
        changed = False
        if entry.store_on_read and response_type == READ:
            try:
                changed = entry.store(key, self.incoming_value(request, entry))
            except Invalid as e:
                self.log.warn("id %d: carried value not stored: %s" % (request.id, e))
        valid = response_type == QUIET_READ or request.id not in self.invalid_ids
        self.answer(request, response_type, self.current(entry, key), valid)
        if changed:
            self.push(entry, key)

    def on_quiet_read(self, request):
        self.on_read(request, QUIET_READ)

    def on_write(self, request):
        entry = self.entry_for(request)
        key = request.key()
        refusal = None
        try:
            value = self.incoming_value(request, entry)
            if entry.read_only:
                refusal = "read-only"
            elif not entry.within_limits(value):
                refusal = "outside the limits"
            elif request.id in self.invalid_ids:
                refusal = "marked invalid"
        except Invalid as e:
            refusal = str(e)
        if refusal:
            self.log.info("write of id %d refused: %s" % (request.id, refusal))
            self.answer(request, WRITE, self.current(entry, key), False)
            return
        # The HMI's own write is not pushed back: observers that write on every
        # answer would loop.
        entry.store(key, value)
        self.answer(request, WRITE, self.current(entry, key), True)

    def on_quiet_write(self, request):
        entry = self.entry_for(request)
        key = request.key()
        try:
            value = self.incoming_value(request, entry)
        except Invalid as e:
            self.log.warn("quiet write of id %d refused: %s" % (request.id, e))
            self.answer(request, QUIET_WRITE, self.current(entry, key), False)
            return
        changed = entry.store(key, value)
        self.answer(request, QUIET_WRITE, self.current(entry, key), True)
        if changed:
            self.push(entry, key)

    def on_subscribe(self, request):
        entry = self.entry_for(request)
        self.subscriptions[entry.id] = request.read_args

    def on_unsubscribe(self, request):
        self.subscriptions.pop(request.id, None)

    REQUEST_HANDLERS = {READ: on_read, WRITE: on_write, SUBSCRIBE: on_subscribe,
                        UNSUBSCRIBE: on_unsubscribe, QUIET_WRITE: on_quiet_write,
                        QUIET_READ: on_quiet_read}

    # ---------------------------------------------------------- pushes and failures

    def change(self, entry, key, value):
        if entry.store(key, value):
            self.push(entry, key)

    def push(self, entry, key):
        if entry.id not in self.subscriptions or not self.hmi:
            return
        if key:
            args = entry.arg_objects.get(key) or [
                {"type": 0, "fixedParameterId": 0, "dynamicParameterId": 0,
                 "valueType": argument_type(v), "value": v} for v in key]
        else:
            args = self.subscriptions[entry.id]
        obj = {"objectType": "Parameter"}
        if args:
            obj["readArguments"] = args
        obj.update({"responseType": READ, "id": entry.id, "extId": entry.ext_id,
                    "valueType": entry.vt, "value": self.current(entry, key),
                    "paramType": entry.param_type, "valid": True})
        self.send_hmi(obj)

    def send_failure(self, fid, loc, ftype, status, stamp):
        self.send_hmi({"objectType": "Failure", "failureType": ftype, "id": fid,
                       "status": status, "location": loc, "timestamp": stamp})

    # ---------------------------------------------------------- control

    def accept_control(self):
        try:
            sock, _ = self.control_listener.accept()
        except OSError:
            return
        conn = Connection(self, sock, "control")
        self.controls.add(conn)
        self.sel.register(sock, selectors.EVENT_READ, ("control", conn))
        self.log.info("control %s connected" % conn.peer)

    def overlong_line(self, conn):
        if conn.kind == "HMI":
            self.log.warn("HMI line longer than %d bytes discarded" % MAX_LINE)
        else:
            self.log.warn("control line longer than %d bytes discarded" % MAX_LINE)
            conn.write(b"ERR line too long\n")

    def control_input(self, conn, data):
        for raw in conn.reader.feed(data):
            if conn.closed:
                return
            text = raw.decode("utf-8", "replace").rstrip("\r")
            if not text.strip():
                continue
            self.log.info("control %s: %s" % (conn.peer, text))
            try:
                reply = self.command(conn, text)
            except Invalid as e:
                reply = "ERR %s" % e
            if reply is not None:
                self.reply(conn, reply)
            if reply == "OK" and text.split()[0] == "quit":
                raise Quit()

    def reply(self, conn, text):
        text = text.replace("\r", " ").replace("\n", " ")
        conn.write((text + "\n").encode("utf-8"))

    def command(self, conn, text):
        name, _, rest = text.strip().partition(" ")
        handler = self.COMMANDS.get(name)
        if handler is None:
            raise Invalid("unknown command %s (try help)" % json.dumps(name))
        return handler(self, conn, rest.strip())

    def cmd_help(self, conn, rest):
        return "OK " + compact([line.strip() for line in CONTROL_HELP.splitlines()[1:]])

    def cmd_status(self, conn, rest):
        failures = [{"id": fid, "failureType": f["failureType"], "location": loc,
                     "timestamp": f["timestamp"]}
                    for (fid, loc), f in sorted(self.failures.items())]
        status = {"connected": self.hmi is not None,
                  "subscriptions": sorted(self.subscriptions),
                  "activeFailures": failures,
                  "held": [pid for pid, _ in self.held],
                  "requests": self.request_count}
        return "OK " + compact(status)

    def cmd_set(self, conn, rest):
        entry, value_text = self.command_entry(rest)
        value, tail = split_json(value_text)
        key = parse_arg_values(tail)
        value = check_value(entry.vt, value)
        self.change(entry, key, value)
        return "OK"

    def cmd_get(self, conn, rest):
        entry, tail = self.command_entry(rest)
        return "OK " + compact(self.current(entry, parse_arg_values(tail)))

    def command_entry(self, rest):
        pid_text, _, tail = rest.partition(" ")
        pid = parse_u32(pid_text, "id")
        entry = self.entries.get(pid)
        if entry is None:
            raise Invalid("unknown id %d" % pid)
        return entry, tail.strip()

    def cmd_invalid(self, conn, rest):
        words = rest.split()
        if len(words) != 2 or words[1] not in ("on", "off"):
            raise Invalid("usage: invalid <id> on|off")
        pid = parse_u32(words[0], "id")
        (self.invalid_ids.add if words[1] == "on" else self.invalid_ids.discard)(pid)
        return "OK"

    def cmd_hold(self, conn, rest):
        self.held_ids.add(parse_u32(rest, "id"))
        return "OK"

    def cmd_release(self, conn, rest):
        pid = parse_u32(rest, "id")
        self.held_ids.discard(pid)
        self.release_held(lambda held_id: held_id == pid)
        return "OK"

    def release_held(self, selected):
        released = [obj for pid, obj in self.held if selected(pid)]
        self.held = [(pid, obj) for pid, obj in self.held if not selected(pid)]
        if released and not self.hmi:
            self.log.warn("%d held answers dropped: no HMI connected" % len(released))
        for obj in released:
            self.send_hmi(obj)

    def cmd_fail(self, conn, rest):
        words = rest.split()
        if len(words) < 2 or words[1] not in FAILURE_TYPES:
            raise Invalid("usage: fail <failureId> error|warning [location=N] [timestamp=N]")
        fid = parse_failure_id(words[0])
        options = parse_options(words[2:], ("location", "timestamp"))
        loc = options.get("location", 0)
        stamp = options.get("timestamp", unix_now())
        ftype = FAILURE_TYPES[words[1]]
        self.failures[(fid, loc)] = {"failureType": ftype, "timestamp": stamp}
        self.send_failure(fid, loc, ftype, PENDING, stamp)
        return "OK"

    def cmd_clear(self, conn, rest):
        words = rest.split()
        if not words:
            raise Invalid("usage: clear <failureId> [location=N]")
        fid = parse_failure_id(words[0])
        loc = parse_options(words[1:], ("location",)).get("location", 0)
        failure = self.failures.pop((fid, loc), None)
        # A failure raised on the HMI side is not in our list; it still takes a type.
        ftype = failure["failureType"] if failure else 1
        self.clear_failure(fid, loc, ftype)
        return "OK"

    def clear_failure(self, fid, loc, ftype):
        stamp = unix_now()
        if self.hmi:
            self.send_failure(fid, loc, ftype, CLEARED, stamp)
        else:
            self.cleared_offline.append((fid, loc, ftype, stamp))

    def cmd_send(self, conn, rest):
        if not self.hmi:
            raise Invalid("no HMI connected")
        self.log.info(">> " + rest)
        self.hmi.write((rest + "\n").encode("utf-8"))
        return "OK"

    def cmd_drop(self, conn, rest):
        seconds = parse_seconds(rest, 0.0) if rest else 0.0
        if self.hmi:
            self.log.info("dropping HMI %s" % self.hmi.peer)
            self.hmi.finish_and_close()
            self.close_connection(self.hmi)
        if seconds > 0 and self.wire_listener:
            # Closed rather than accept-and-close: the HMI then waits 5 s between
            # attempts instead of reconnecting every 10 ms.
            self.sel.unregister(self.wire_listener)
            self.wire_listener.close()
            self.wire_listener = None
            self.add_timer(seconds, self.reopen_wire)
        return "OK"

    def reopen_wire(self):
        if self.wire_listener:
            return
        try:
            self.wire_listener = self.listen(self.wire_port)
        except OSError as e:
            self.log.error("wire port %d cannot listen again (%s); retrying" % (self.wire_port, e))
            self.add_timer(1.0, self.reopen_wire)
            return
        self.sel.register(self.wire_listener, selectors.EVENT_READ, ("accept-wire", None))
        self.log.info("listening again on wire port %d" % self.wire_port)

    def cmd_mark(self, conn, rest):
        self.history = collections.deque(maxlen=MAX_HISTORY)
        self.request_count = 0
        return "OK"

    def cmd_requests(self, conn, rest):
        return "OK [" + ",".join(text for _, text in self.history) + "]"

    def cmd_wait_connected(self, conn, rest):
        timeout = parse_seconds(rest, DEFAULT_WAIT_S) if rest else DEFAULT_WAIT_S
        return self.wait(conn, timeout, lambda: "OK" if self.hmi else None)

    def cmd_wait_request(self, conn, rest):
        words = rest.split()
        if len(words) not in (2, 3):
            raise Invalid("usage: wait-request <requestType> <id> [<timeout s>]")
        rtype = parse_u32(words[0], "requestType")
        pid = parse_u32(words[1], "id")
        timeout = parse_seconds(words[2], DEFAULT_WAIT_S) if len(words) == 3 else DEFAULT_WAIT_S

        def found():
            for obj, text in self.history:
                if obj.get("requestType") == rtype and obj.get("id") == pid:
                    return "OK " + text
            return None
        return self.wait(conn, timeout, found)

    def wait(self, conn, timeout, ready):
        result = ready()
        if result is not None:
            return result
        self.waiters.append({"conn": conn, "ready": ready,
                             "deadline": time.monotonic() + timeout})
        return None

    def check_waiters(self):
        now = time.monotonic()
        pending = []
        for waiter in self.waiters:
            if waiter["conn"].closed:
                continue
            result = waiter["ready"]()
            if result is None and now >= waiter["deadline"]:
                result = "ERR timeout"
            if result is None:
                pending.append(waiter)
            else:
                self.reply(waiter["conn"], result)
        self.waiters = pending

    def cmd_reset(self, conn, rest):
        old = self.entries
        self.restore_initial()
        for pid, entry in self.entries.items():
            before = old.get(pid)
            if before and not same_value(before.value, entry.value):
                self.push(entry, ())
        self.subscriptions = {}
        self.held_ids = set()
        # Released, not discarded: a synchronous read of a held id would freeze the HMI.
        self.release_held(lambda pid: True)
        self.invalid_ids = set()
        self.history = collections.deque(maxlen=MAX_HISTORY)
        self.request_count = 0
        self.mismatch_logged = set()
        self.unknown_logged = set()
        for (fid, loc), failure in sorted(self.failures.items()):
            if (fid, loc) not in self.initial_failures:
                self.clear_failure(fid, loc, failure["failureType"])
        for (fid, loc), failure in sorted(self.initial_failures.items()):
            if self.failures.get((fid, loc)) != failure:
                self.send_failure(fid, loc, failure["failureType"], PENDING, failure["timestamp"])
        self.failures = dict(self.initial_failures)
        self.start_behaviours()
        return "OK"

    def cmd_quit(self, conn, rest):
        return "OK"

    COMMANDS = {"help": cmd_help, "status": cmd_status, "set": cmd_set, "get": cmd_get,
                "invalid": cmd_invalid, "hold": cmd_hold, "release": cmd_release,
                "fail": cmd_fail, "clear": cmd_clear, "send": cmd_send, "drop": cmd_drop,
                "mark": cmd_mark, "requests": cmd_requests,
                "wait-connected": cmd_wait_connected, "wait-request": cmd_wait_request,
                "reset": cmd_reset, "quit": cmd_quit}


def compact(v):
    return json.dumps(v, separators=(",", ":"), ensure_ascii=False)


def argument_type(v):
    if isinstance(v, bool):
        return BOOL
    if isinstance(v, float):
        return FLOAT
    if isinstance(v, str):
        return STRING
    return 6 if v >= 0 else 3


def split_json(text):
    if not text:
        raise Invalid("missing JSON value")
    try:
        value, end = json.JSONDecoder(parse_constant=reject_constant).raw_decode(text)
    except (ValueError, RecursionError) as e:
        raise Invalid("bad JSON value: %s" % e)
    return value, text[end:].strip()


def parse_arg_values(text):
    if not text:
        return ()
    values, tail = split_json(text)
    if tail or not isinstance(values, list) or len(values) > MAX_ARGS:
        raise Invalid("argument values must be one JSON array of at most 3 values")
    for v in values:
        if isinstance(v, str):
            check_value(STRING, v)
        elif isinstance(v, float):
            to_float32(v)
        elif not isinstance(v, bool) and not (is_int(v) and -2**31 <= v <= U32_MAX):
            raise Invalid("argument values must be 32-bit numbers, strings or booleans")
    return tuple(values)


def parse_u32(text, what):
    try:
        v = int(text, 10)
    except ValueError:
        raise Invalid("%s must be an unsigned integer" % what)
    if not 0 <= v <= U32_MAX:
        raise Invalid("%s out of range" % what)
    return v


def parse_failure_id(text):
    fid = parse_u32(text, "failure id")
    if fid > 0xFFFF:
        raise Invalid("failure id must fit 16 bits")
    return fid


def parse_options(words, allowed):
    options = {}
    for word in words:
        name, sep, value = word.partition("=")
        if not sep or name not in allowed:
            raise Invalid("unknown option %s" % json.dumps(word))
        options[name] = parse_u32(value, name)
    if options.get("location", 0) > 2:
        raise Invalid("location must be 0, 1 or 2")
    return options


def parse_seconds(text, default):
    try:
        v = float(text)
    except ValueError:
        raise Invalid("seconds must be a number")
    if not math.isfinite(v) or v < 0 or v > 86400:
        raise Invalid("seconds out of range")
    return v


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="pump_sim.py",
        description="Pump simulation: answers the HMI's parameter requests on %s." % LOOPBACK,
        epilog=CONTROL_HELP, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", required=True, metavar="FILE", help="the parameter table (JSON)")
    parser.add_argument("--port", type=int, default=8891, metavar="N",
                        help="wire port (default 8891; 0 picks a free port)")
    parser.add_argument("--control-port", type=int, default=8892, metavar="N",
                        help="control port (default 8892; 0 picks a free port)")
    parser.add_argument("--no-stdin", action="store_true",
                        help="do not read control commands from standard input")
    parser.add_argument("--set", action="append", default=[], metavar="ID=JSON",
                        help="override a parameter's initial value (repeatable)")
    parser.add_argument("--log", metavar="FILE", help="traffic and event log (default stderr)")
    parser.add_argument("--quiet", action="store_true", help="log only warnings and errors")
    args = parser.parse_args(argv)
    for name in ("port", "control_port"):
        if not 0 <= getattr(args, name) <= 65535:
            parser.error("--%s must be 0 to 65535" % name.replace("_", "-"))
    return args


def main(argv):
    args = parse_args(argv)
    start_time = unix_now()
    try:
        package, entries, failures = load_table(args.table, start_time)
        apply_overrides(entries, args.set)
    except TableError as e:
        print("pump_sim: %s" % e, file=sys.stderr)
        return 2
    try:
        sim = Simulation(args, package, entries, failures)
    except OSError as e:
        print("pump_sim: cannot open the log: %s" % e, file=sys.stderr)
        return 2
    if not sim.start():
        return 1
    sim.run()
    return 0


if __name__ == "__main__":
    status = main(sys.argv[1:])
    sys.stdout.flush()
    sys.stderr.flush()
    sys.exit(status)
