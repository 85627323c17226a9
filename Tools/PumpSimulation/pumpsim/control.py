"""Control commands, from standard input and the control port, one reply line each."""

import collections
import json
import math
import selectors
import time

from .protocol import CLEARED, MAX_HISTORY, PENDING
from .values import (MAX_ARGS, STRING, U32_MAX, Invalid, check_value, compact, is_int, reject_constant, same_value,
                     to_float32, unix_now)

DEFAULT_WAIT_S = 10.0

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


class Quit(Exception):
    """Ends the event loop."""


class ControlCommands:
    """The control side of the simulation: one handler per command."""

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
        self.created_cap_logged = False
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
