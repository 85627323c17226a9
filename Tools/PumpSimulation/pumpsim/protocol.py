"""The HMI's wire: request parsing, answers, pushes and pump failures."""

import json

from .table import Entry
from .values import (BOOL, FLOAT, INT_RANGES, MAX_ARGS, PARAM_TYPES, STRING, TYPE_NAMES, U32_MAX, Invalid,
                     check_value, convert_value, dump_line, is_int, is_number, parse_json, unix_now,
                     zero_value)

MAX_HISTORY = 100000
# The link needs entries for ids the table lacks, but a peer reading ever new ids must
# not grow our memory without end.
MAX_CREATED_IDS = 10000

READ, WRITE, SUBSCRIBE, UNSUBSCRIBE, QUIET_WRITE, QUIET_READ = range(6)
PENDING, CLEARED = 2, 1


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


class WireProtocol:
    """The wire side of the simulation: what it does with each line of the HMI."""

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
        """The id's entry, created from the request when the table lacks it; None past the cap."""
        entry = self.entries.get(request.id)
        if entry is None and len(self.entries) - len(self.initial_entries) >= MAX_CREATED_IDS:
            if not self.created_cap_logged:
                self.created_cap_logged = True
                self.log.warn("%d ids not in the table were created; requests of further new ids "
                              "are answered invalid" % MAX_CREATED_IDS)
            return None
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

    def answer_without_entry(self, request, response_type):
        try:
            value = request.value()
        except Invalid:
            value = zero_value(request.vt)
        self.answer(request, response_type, value, False)

    def on_read(self, request, response_type=READ):
        entry = self.entry_for(request)
        if entry is None:
            self.answer_without_entry(request, response_type)
            return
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
        if entry is None:
            self.answer_without_entry(request, WRITE)
            return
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
        if entry is None:
            self.answer_without_entry(request, QUIET_WRITE)
            return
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
        if entry is not None:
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


def argument_type(v):
    if isinstance(v, bool):
        return BOOL
    if isinstance(v, float):
        return FLOAT
    if isinstance(v, str):
        return STRING
    return 6 if v >= 0 else 3
