#!/usr/bin/python3
"""Protocol test of the pump simulation: plays the HMI over loopback sockets."""

import json
import os
import selectors
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pump_sim.py")
PYTHON = "/usr/bin/python3"
WAIT_S = 5.0
INT_TYPES = {3, 4, 5, 6, 7, 8}

PARAMETERS = [
    {"id": 101, "name": "pump_speed", "paramType": 2, "extId": 202, "valueType": 7, "value": 50,
     "min": 0, "max": 100, "argValues": [{"args": [3], "value": 7}]},
    {"id": 102, "paramType": 3, "extId": 4096, "valueType": 2, "value": 4.0, "min": 0.5, "max": 10.0},
    {"id": 103, "paramType": 2, "extId": 303, "valueType": 3, "value": -5},
    {"id": 104, "paramType": 2, "extId": 304, "valueType": 4, "value": -300},
    {"id": 105, "paramType": 2, "extId": 305, "valueType": 5, "value": -7},
    {"id": 106, "paramType": 2, "extId": 306, "valueType": 6, "value": 4000000000},
    {"id": 108, "paramType": 2, "extId": 308, "valueType": 8, "value": 200},
    {"id": 109, "paramType": 1, "extId": 109, "valueType": 9, "value": True},
    {"id": 110, "paramType": 6, "extId": 310, "valueType": 10, "value": "hello"},
    {"id": 111, "paramType": 2, "extId": 311, "valueType": 7, "value": 12, "readOnly": True},
    {"id": 112, "paramType": 2, "extId": 312, "valueType": 8, "value": 0, "storeOnRead": True},
    {"id": 113, "paramType": 5, "extId": 313, "valueType": 6, "value": 0,
     "behaviour": {"kind": "clock"}},
    {"id": 114, "paramType": 2, "extId": 314, "valueType": 8, "value": 0,
     "behaviour": {"kind": "ramp", "from": 1, "to": 4, "step": 1, "periodMs": 50}},
]
BY_ID = {p["id"]: p for p in PARAMETERS}
SENTINEL = 103


class FloatText(str):
    """A JSON number written with a fraction or an exponent."""


def parse_wire(text):
    return json.loads(text, parse_float=FloatText,
                      parse_constant=lambda c: (_ for _ in ()).throw(ValueError(c)))


def float32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


TABLE_VALUE = object()


def request(rtype, pid, value=TABLE_VALUE, vt=None, read_args=None, write_args=None, **overrides):
    p = BY_ID.get(pid, {"paramType": 2, "extId": pid, "valueType": 7, "value": 0})
    obj = {"objectType": "Parameter"}
    if read_args:
        obj["readArguments"] = read_args
    if write_args:
        obj["writeArguments"] = write_args
    obj.update({"requestType": rtype, "id": pid, "extId": p["extId"],
                "valueType": vt or p["valueType"],
                "value": p["value"] if value is TABLE_VALUE else value,
                "paramType": p["paramType"], "valid": True})
    obj.update(overrides)
    return json.dumps(obj, separators=(",", ":")).encode()


def arg(value, vt=8):
    return {"type": 0, "fixedParameterId": 7, "dynamicParameterId": 0, "valueType": vt, "value": value}


def write_table(directory, name, table):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f)
    return path


class Client:
    """A loopback socket that reads LF-terminated lines with a deadline."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT_S)
        self.buf = b""

    def send(self, *chunks):
        for chunk in chunks:
            self.sock.sendall(chunk)

    def line(self, timeout=WAIT_S):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no line within %.1f s" % timeout)
            self.sock.settimeout(left)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise EOFError("connection closed")
            self.buf += data
        line, _, self.buf = self.buf.partition(b"\n")
        return line

    def close(self):
        self.sock.close()


class Hmi(Client):
    """The HMI's side of the wire; every line it receives is checked against the wire rules."""

    def obj(self, timeout=WAIT_S):
        line = self.line(timeout)
        text = line.decode("utf-8")
        assert text.startswith("{") and text.endswith("}") and "\r" not in text, line
        obj = parse_wire(text)
        if obj["objectType"] == "Parameter":
            for member in ("responseType", "id", "extId", "valueType", "value", "paramType", "valid"):
                assert member in obj, (member, line)
            vt, v = obj["valueType"], obj["value"]
            if vt in INT_TYPES:
                assert type(v) is int, line
            elif vt == 2:
                assert isinstance(v, (FloatText, int)) and float32(float(v)) == float(v), line
                obj["value"] = float(v)
            elif vt == 9:
                assert isinstance(v, bool), line
            else:
                assert vt == 10 and isinstance(v, str), line
        return obj

    def answer(self, rtype, pid, **kw):
        self.send(request(rtype, pid, **kw), b"\n")
        return self.obj()

    def drain(self):
        """Skips what the simulation sent unasked, up to the answer of a sentinel read."""
        self.send(request(0, SENTINEL), b"\n")
        while True:
            obj = self.obj()
            if obj["objectType"] == "Parameter" and obj["id"] == SENTINEL:
                return

    def assert_nothing_pending(self):
        """Everything sent before this point has been answered: a read of the sentinel comes next."""
        obj = self.answer(0, SENTINEL)
        assert obj["id"] == SENTINEL and obj["responseType"] == 0, obj


class SimProcess:
    def __init__(self, table_path, *extra):
        self.log_path = table_path + ".log"
        self.proc = subprocess.Popen(
            [PYTHON, TOOL, "--table", table_path, "--no-stdin", "--port", "0",
             "--control-port", "0", "--log", self.log_path, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ready = self._ready_line()
        words = dict(w.split("=") for w in ready.split()[1:])
        self.wire_port, self.control_port = int(words["wire"]), int(words["control"])
        self.control = Client(self.control_port)

    def _ready_line(self):
        sel = selectors.DefaultSelector()
        sel.register(self.proc.stdout, selectors.EVENT_READ)
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            if sel.select(deadline - time.monotonic()):
                line = self.proc.stdout.readline().decode()
                if line.startswith("READY "):
                    return line
                if not line:
                    break
        self.kill()
        raise AssertionError("no READY line: %s" % self.proc.stderr.read().decode())

    def command(self, text, timeout=WAIT_S):
        self.control.send(text.encode() + b"\n")
        return self.control.line(timeout).decode()

    def hmi(self):
        return Hmi(self.wire_port)

    def log(self):
        with open(self.log_path, encoding="utf-8") as f:
            return f.read()

    def kill(self):
        self.control.close()
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(WAIT_S)
        self.proc.stdout.close()
        self.proc.stderr.close()


class ProtocolTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        path = write_table(cls.tmp.name, "table.json",
                           {"format": 1, "package": "fixture", "parameters": PARAMETERS})
        cls.sim = SimProcess(path)

    @classmethod
    def tearDownClass(cls):
        try:
            cls.sim.command("quit")
            cls.sim.proc.wait(WAIT_S)
            assert cls.sim.proc.returncode == 0
        finally:
            cls.sim.kill()
            cls.tmp.cleanup()

    def setUp(self):
        self.assertEqual(self.sim.command("reset"), "OK")
        self.hmi = self.sim.hmi()
        self.assertEqual(self.sim.command("wait-connected 5"), "OK")
        self.hmi.drain()

    def tearDown(self):
        self.hmi.close()

    def command(self, text):
        return self.sim.command(text)

    def test_example_read_is_byte_exact(self):
        self.hmi.send(b'{"objectType":"Parameter","requestType":0,"id":101,"extId":202,'
                      b'"valueType":7,"value":50,"paramType":2,"valid":true}', b"\n")
        self.assertEqual(self.hmi.line(),
                         b'{"objectType":"Parameter","responseType":0,"id":101,"extId":202,'
                         b'"valueType":7,"value":50,"paramType":2,"valid":true}')

    def test_every_value_type_is_answered_in_its_wire_form(self):
        for p in PARAMETERS:
            if "behaviour" in p:
                continue
            with self.subTest(id=p["id"]):
                carried = {2: 0.0, 9: False, 10: None}.get(p["valueType"], 0)
                obj = self.hmi.answer(0, p["id"], value=carried)
                self.assertEqual((obj["id"], obj["extId"], obj["paramType"], obj["valid"]),
                                 (p["id"], p["extId"], p["paramType"], True))
                self.assertEqual(obj["value"], p["value"])
        float_read = self.hmi.answer(0, 102, value=0.10000000149011612)
        self.assertEqual(float_read["value"], 4.0)

    def test_reads_echo_arguments_and_pick_the_stored_value(self):
        cases = [  # read arguments, expected value
            (None, 50),
            ([arg(3)], 7),
            ([arg(4)], 50),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                obj = self.hmi.answer(0, 101, read_args=args)
                self.assertEqual(obj["value"], expected)
                self.assertEqual(obj.get("readArguments"), args)
        local = self.hmi.answer(0, 109)
        self.assertEqual((local["extId"], local["paramType"], local["value"]), (109, 1, True))

    def test_writes_store_or_are_refused(self):
        self.hmi.send(request(2, 101), b"\n")
        cases = [  # id, written value, answered value, valid
            (101, 60, 60, True),
            (101, 101, 60, False),     # above max
            (111, 13, 12, False),      # read-only
            (102, 0.25, 4.0, False),   # below min
            (102, float32(0.5), float32(0.5), True),
        ]
        for pid, value, answered, valid in cases:
            with self.subTest(id=pid, value=value):
                obj = self.hmi.answer(1, pid, value=value)
                self.assertEqual((obj["responseType"], obj["value"], obj["valid"]), (1, answered, valid))
                self.assertEqual(self.hmi.answer(0, pid)["value"], answered)
        self.hmi.assert_nothing_pending()  # the subscriber is not pushed its own write
        mismatch = self.hmi.answer(1, 108, vt=7, value=300)  # the table says UInt8
        self.assertEqual((mismatch["valueType"], mismatch["value"], mismatch["valid"]), (7, 200, False))
        self.assertEqual(self.hmi.answer(1, 108, vt=2, value=7.9)["value"], 7.0)
        self.assertEqual(self.command("get 108"), "OK 7")
        written = self.hmi.answer(1, 101, value=9, write_args=[arg(3)])
        self.assertEqual((written["writeArguments"], written["value"]), ([arg(3)], 9))
        self.assertEqual(self.command("get 101 [3]"), "OK 9")

    def test_invalid_flag_answers_invalid_but_quiet_requests_stay_valid(self):
        self.assertEqual(self.command("invalid 101 on"), "OK")
        read = self.hmi.answer(0, 101)
        self.assertEqual((read["valid"], read["value"]), (False, 50))
        self.assertFalse(self.hmi.answer(1, 101, value=70)["valid"])
        self.assertTrue(self.hmi.answer(5, 101)["valid"])
        self.assertEqual(self.command("invalid 101 off"), "OK")
        self.assertTrue(self.hmi.answer(0, 101)["valid"])

    def test_quiet_requests(self):
        self.hmi.send(request(2, 101), b"\n")
        obj = self.hmi.answer(4, 101, value=77)
        self.assertEqual((obj["responseType"], obj["value"], obj["valid"]), (4, 77, True))
        push = self.hmi.obj()
        self.assertEqual((push["responseType"], push["id"], push["value"]), (0, 101, 77))
        self.assertEqual(self.hmi.answer(5, 101)["responseType"], 5)
        read_only = self.hmi.answer(4, 111, value=300)
        self.assertEqual((read_only["value"], read_only["valid"]), (300, True))
        self.hmi.assert_nothing_pending()

    def test_subscriptions_push_changes_once(self):
        self.hmi.send(request(2, 101), b"\n")
        self.hmi.assert_nothing_pending()
        self.assertEqual(self.command("set 101 42"), "OK")
        push = self.hmi.obj()
        self.assertEqual((push["responseType"], push["id"], push["value"], push["valid"]), (0, 101, 42, True))
        self.assertEqual(self.command("set 101 42"), "OK")
        self.hmi.assert_nothing_pending()
        self.assertEqual(self.command("set 101 8 [3]"), "OK")
        self.assertEqual(self.hmi.obj()["readArguments"][0]["value"], 3)
        self.hmi.send(request(3, 101), b"\n")
        self.hmi.assert_nothing_pending()
        self.assertEqual(self.command("set 101 43"), "OK")
        self.hmi.assert_nothing_pending()
        self.assertEqual(self.command("status")[:3], "OK ")
        self.assertEqual(json.loads(self.command("status")[3:])["subscriptions"], [])

    def test_store_on_read_stores_the_carried_value(self):
        self.assertEqual(self.hmi.answer(0, 112, value=9)["value"], 9)
        self.assertEqual(self.command("get 112"), "OK 9")
        self.assertEqual(self.hmi.answer(0, 101, value=99)["value"], 50)

    def test_framing_splits_on_line_feeds_only(self):
        self.hmi.send(request(0, 101) + b"\n" + request(0, 104) + b"\n")
        self.assertEqual([self.hmi.obj()["id"], self.hmi.obj()["id"]], [101, 104])
        text = request(0, 105) + b"\n"
        for chunk in (text[:10], text[10:-1], text[-1:]):
            self.hmi.send(chunk)
            time.sleep(0.05)
        self.assertEqual(self.hmi.obj()["value"], -7)

    def test_malformed_lines_are_logged_and_dropped(self):
        good = json.loads(request(0, 101))
        lines = [
            b"garbage",
            b"[]",
            b"{}",
            json.dumps({k: v for k, v in good.items() if k != "id"}).encode(),
            b'{"objectType":"Parameter","requestType":0,"id":101,"extId":202,"valueType":7,'
            b'"value":NaN,"paramType":2,"valid":true}',
            request(0, 101, valueType=0),
            request(9, 101),
            request(0, 101, read_args=[arg(1)] * 4),
            request(0, 101, read_args=[dict(arg(1), extra="\ud800")]),
            request(0, 101, read_args=[dict(arg(1), extra=float("inf"))]).replace(b"Infinity", b"1e400"),
            b"\xff\xfe{",
            b"{" + b" " * (70 * 1024) + b"}",
        ]
        before = self.sim.log().count("WARNING")
        for line in lines:
            with self.subTest(line=line[:60]):
                self.hmi.send(line, b"\n")
                self.hmi.assert_nothing_pending()
        self.assertGreaterEqual(self.sim.log().count("WARNING") - before, len(lines))

    def test_strings(self):
        self.assertEqual(self.hmi.answer(1, 110, value=None)["value"], "")
        self.assertEqual(self.hmi.answer(0, 110)["value"], "")
        self.assertEqual(self.command("set 110 " + json.dumps("x" * 256))[:4], "ERR ")
        self.assertEqual(self.command("set 110 " + json.dumps("ä" * 127 + "b")), "OK")
        self.assertEqual(self.hmi.answer(0, 110)["value"], "ä" * 127 + "b")

    def test_unknown_id_is_answered_from_the_request(self):
        self.assertEqual(self.hmi.answer(0, 777, value=33)["value"], 33)
        self.assertEqual(self.hmi.answer(0, 777, value=34)["valid"], True)
        self.assertEqual(self.sim.log().count("id 777 is not in the table"), 1)

    def test_failures(self):
        now = time.time()
        self.assertEqual(self.command("fail 404 error"), "OK")
        raised = self.hmi.obj()
        stamp = raised.pop("timestamp")
        self.assertEqual(raised, {"objectType": "Failure", "failureType": 1, "id": 404,
                                  "status": 2, "location": 0})
        self.assertLess(abs(stamp - now), 5)
        self.assertEqual(self.command("clear 404"), "OK")
        self.assertEqual(self.hmi.obj()["status"], 1)
        self.assertEqual(self.command("fail 559 warning location=2 timestamp=123"), "OK")
        self.assertEqual(self.hmi.obj(), {"objectType": "Failure", "failureType": 0, "id": 559,
                                          "status": 2, "location": 2, "timestamp": 123})
        for bad in ("fail 404 fatal", "fail 70000 error", "fail 404 error location=3", "clear x"):
            self.assertEqual(self.command(bad)[:4], "ERR ", bad)

    def test_drop_refuses_then_greets_the_new_connection(self):
        self.hmi.send(request(2, 101), b"\n")
        self.hmi.assert_nothing_pending()
        self.assertEqual(self.command("fail 404 error"), "OK")
        self.hmi.obj()
        self.assertEqual(self.command("set 101 61"), "OK")
        self.hmi.obj()
        self.assertEqual(self.command("drop 1.5"), "OK")
        with self.assertRaises(EOFError):
            self.hmi.line()
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.sim.wire_port), timeout=WAIT_S).close()
        deadline = time.monotonic() + WAIT_S
        while True:
            try:
                self.hmi = self.sim.hmi()
                break
            except ConnectionRefusedError:
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.1)
        failure, push = self.hmi.obj(), self.hmi.obj()
        self.assertEqual((failure["objectType"], failure["id"], failure["status"]), ("Failure", 404, 2))
        self.assertEqual((push["responseType"], push["id"], push["value"]), (0, 101, 61))

    def test_hold_and_release_keep_the_order(self):
        self.assertEqual(self.command("hold 101"), "OK")
        self.hmi.send(request(0, 101), b"\n", request(1, 101, value=60), b"\n")
        self.hmi.assert_nothing_pending()
        self.assertEqual(json.loads(self.command("status")[3:])["held"], [101, 101])
        self.assertEqual(self.command("release 101"), "OK")
        first, second = self.hmi.obj(), self.hmi.obj()
        self.assertEqual([(first["responseType"], first["value"]), (second["responseType"], second["value"])],
                         [(0, 50), (1, 60)])
        self.assertEqual(self.hmi.answer(0, 101)["value"], 60)

    def test_request_history_and_waits(self):
        self.assertEqual(self.command("mark"), "OK")
        self.hmi.send(request(0, 101), b"\n")
        self.hmi.obj()
        self.sim.control.send(b"wait-request 2 101 5\n")
        self.hmi.send(request(2, 101), b"\n")
        self.assertEqual(self.sim.control.line().decode(), "OK " + request(2, 101).decode())
        self.assertEqual(self.command("requests"),
                         "OK [%s,%s]" % (request(0, 101).decode(), request(2, 101).decode()))
        self.assertEqual(json.loads(self.command("status")[3:])["requests"], 2)
        self.assertEqual(self.command("drop"), "OK")
        self.assertEqual(self.command("wait-connected 0.3"), "ERR timeout")
        self.assertEqual(self.command("wait-request 1 101 0.3"), "ERR timeout")

    def test_history_replies_survive_odd_lines(self):
        lines = [
            b'{"objectType":"\\ud800",\r"id":1}',
            b'{"objectType":"Parameter",\r"note":"\\udfff"}',
            b'{"objectType":"\xc3\xa9",\r"id":2}',
        ]
        for line in lines:
            with self.subTest(line=line):
                self.assertEqual(self.command("mark"), "OK")
                self.hmi.send(line, b"\n")
                self.hmi.assert_nothing_pending()
                reply = self.command("requests")
                self.assertEqual(reply[:3], "OK ")
                self.assertEqual(len(json.loads(reply[3:])), 2)

    def test_control_rejects_bad_commands(self):
        for bad in ("frobnicate", "set 999 1", "set 108 256", "set 109 1", "set 101 5.0",
                    "get 101 [1,2,3,4]", "invalid 101 maybe", "x" * (70 * 1024)):
            with self.subTest(command=bad[:30]):
                self.assertEqual(self.command(bad)[:4], "ERR ")
        self.assertEqual(self.command("get 101"), "OK 50")

    def test_clock_and_ramp_behaviours(self):
        self.hmi.send(request(2, 113), b"\n", request(2, 114), b"\n")
        clock, ramp = [], []
        deadline = time.monotonic() + 4
        while (len(clock) < 2 or 1 not in ramp[1:]) and time.monotonic() < deadline:
            obj = self.hmi.obj()
            (clock if obj["id"] == 113 else ramp).append(obj["value"])
        self.assertGreaterEqual(len(clock), 2)
        self.assertEqual(clock, sorted(set(clock)))
        self.assertLess(abs(clock[-1] - time.time()), 5)
        wrap = ramp.index(1, 1)
        self.assertEqual(ramp[:wrap], list(range(ramp[0], 5)))


class UnknownIdCapTest(unittest.TestCase):
    CAP = 10000

    def test_new_ids_past_the_cap_are_answered_invalid_and_not_kept(self):
        with tempfile.TemporaryDirectory() as tmp:
            sim = SimProcess(write_table(tmp, "t.json", {"format": 1, "parameters": PARAMETERS}), "--quiet")
            try:
                hmi = sim.hmi()
                first = 200000
                reads = b"".join(request(0, first + n, value=n % 100) + b"\n" for n in range(self.CAP + 3))
                hmi.send(reads)
                answers = [hmi.obj() for _ in range(self.CAP + 3)]
                self.assertTrue(all(a["valid"] for a in answers[:self.CAP]))
                self.assertEqual([(a["id"], a["valid"], a["value"]) for a in answers[self.CAP:]],
                                 [(first + n, False, n % 100) for n in range(self.CAP, self.CAP + 3)])
                self.assertEqual(hmi.answer(1, first + self.CAP + 7, value=5)["valid"], False)
                self.assertEqual(hmi.answer(0, first)["valid"], True, "created entries stay")
                self.assertEqual(hmi.answer(0, 101)["valid"], True, "table entries stay")
                self.assertEqual(sim.command("get %d" % (first + self.CAP - 1)), "OK %d" % ((self.CAP - 1) % 100))
                self.assertTrue(sim.command("get %d" % (first + self.CAP)).startswith("ERR unknown id"))
                self.assertEqual(sim.log().count("ids not in the table were created"), 1)
                self.assertEqual(sim.command("reset"), "OK")
                self.assertEqual(hmi.answer(0, first + self.CAP + 1)["valid"], True, "a reset empties the count")
                hmi.close()
            finally:
                sim.kill()


class DemoTableTest(unittest.TestCase):
    """The tables the package builder writes for the demo variants are the simulation's input."""

    def demo_tables(self):
        demo = os.environ.get("SIMBRA_DEMO_DIR")
        if not demo:
            self.skipTest("SIMBRA_DEMO_DIR is not set (the build's demo folder)")
        tables = sorted(os.path.join(demo, v, "pump_parameters.json") for v in os.listdir(demo)
                        if os.path.isfile(os.path.join(demo, v, "pump_parameters.json")))
        self.assertTrue(tables, "no demo variant in %s" % demo)
        return tables

    def test_every_demo_table_is_accepted_and_answered(self):
        for path in self.demo_tables():
            with self.subTest(table=path):
                with open(path, encoding="utf-8") as f:
                    table = json.load(f)
                sim = SimProcess(path)
                try:
                    hmi = sim.hmi()
                    for p in table["parameters"]:
                        hmi.send(json.dumps({
                            "objectType": "Parameter", "requestType": 0, "id": p["id"], "extId": p["extId"],
                            "valueType": p["valueType"], "value": p["value"], "paramType": p["paramType"],
                            "valid": True}, separators=(",", ":")).encode(), b"\n")
                        obj = hmi.obj()
                        self.assertEqual((obj["id"], obj["valid"], obj["valueType"]),
                                         (p["id"], True, p["valueType"]))
                        if "behaviour" not in p:
                            self.assertEqual(obj["value"], p["value"])
                    hmi.close()
                    self.assertNotIn("WARNING", sim.log())
                finally:
                    sim.kill()


class TableTest(unittest.TestCase):
    """Broken tables and command lines end the process with status 2 and a line naming the fault."""

    def run_tool(self, table, *extra):
        with tempfile.TemporaryDirectory() as tmp:
            path = write_table(tmp, "t.json", table)
            return subprocess.run([PYTHON, TOOL, "--table", path, "--no-stdin", "--port", "0",
                                   "--control-port", "0", *extra],
                                  capture_output=True, timeout=WAIT_S * 2, text=True)

    def test_broken_tables(self):
        good = {"id": 5, "paramType": 2, "extId": 9, "valueType": 8, "value": 1}
        cases = [  # table, what the message names
            ({"format": 1, "parameters": [good, dict(good)]}, "parameters[1] (id 5): duplicate id"),
            ({"format": 1, "parameters": [dict(good, value=300)]}, "parameters[0] (id 5): value"),
            ({"format": 1, "parameters": [dict(good, colour="red")]}, "unknown member \"colour\""),
            ({"format": 1, "parameters": [dict(good, value=1.0)]}, "parameters[0] (id 5)"),
            ({"format": 1, "parameters": [{"id": 5}]}, "missing member"),
            # Kind 4 (control-function parameters) never crosses the pump link.
            ({"format": 1, "parameters": [dict(good, paramType=4)]}, "parameters[0] (id 5): paramType"),
            ({"format": 2, "parameters": []}, "\"format\" must be 1"),
            ({"format": 1, "parameters": [dict(good, valueType=5, behaviour={"kind": "ramp", "from": 0, "to": 9,
                                                                "step": -1, "periodMs": 50})]},
             "ramp step"),
            ({"format": 1, "parameters": [], "failures": [{"id": 404, "failureType": 3, "location": 0}]},
             "failures[0]"),
        ]
        for table, message in cases:
            with self.subTest(message=message):
                result = self.run_tool(table)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_bad_overrides(self):
        table = {"format": 1, "parameters": [{"id": 5, "paramType": 2, "extId": 9, "valueType": 8, "value": 1}]}
        for override in ("6=1", "5=256", "5=nope"):
            with self.subTest(override=override):
                self.assertEqual(self.run_tool(table, "--set", override).returncode, 2)

    def test_a_taken_port_is_named(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        try:
            table = {"format": 1, "parameters": []}
            for option in ("--port", "--control-port"):
                with self.subTest(option=option):
                    with tempfile.TemporaryDirectory() as tmp:
                        others = ["--port", "0", "--control-port", "0"]
                        others[others.index(option) + 1] = str(port)
                        result = subprocess.run([PYTHON, TOOL, "--table", write_table(tmp, "t.json", table),
                                                 "--no-stdin", *others],
                                                capture_output=True, timeout=WAIT_S * 2, text=True)
                    what = "wire" if option == "--port" else "control"
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr, "pump_sim: cannot listen on 127.0.0.1:%d (%s port): "
                                     "Address already in use\n" % (port, what))
                    self.assertEqual(result.stdout, "")
        finally:
            taken.close()

    def test_override_table_failure_and_sigterm(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = write_table(tmp, "t.json", {
                "format": 1,
                "parameters": [{"id": 900, "paramType": 1, "extId": 900, "valueType": 9, "value": False}],
                "failures": [{"id": 404, "failureType": 1, "location": 1, "timestamp": 7}]})
            sim = SimProcess(path, "--set", "900=true")
            try:
                hmi = sim.hmi()
                self.assertEqual(hmi.obj(), {"objectType": "Failure", "failureType": 1, "id": 404,
                                             "status": 2, "location": 1, "timestamp": 7})
                read = hmi.answer(0, 900, vt=9, value=False, paramType=1, extId=900)
                self.assertEqual(read["value"], True)
                hmi.close()
                sim.control.close()
                sim.proc.send_signal(signal.SIGTERM)
                self.assertEqual(sim.proc.wait(WAIT_S), 0)
            finally:
                sim.kill()


if __name__ == "__main__":
    unittest.main(verbosity=2)
