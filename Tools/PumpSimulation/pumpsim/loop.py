"""The event loop: listening sockets, connections, timers and the simulation's state."""

import collections
import json
import os
import selectors
import signal
import socket
import sys
import time

from .control import ControlCommands, Quit
from .protocol import MAX_HISTORY, WireProtocol
from .values import convert_value, unix_now

LOOPBACK = "127.0.0.1"
MAX_LINE = 64 * 1024
# A peer that stops reading must not grow our memory without end.
MAX_OUTPUT = 16 * 1024 * 1024
DROP_FLUSH_S = 2.0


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


class Simulation(ControlCommands, WireProtocol):
    """One simulated pump: the loop and its state; the wire and control handlers come from the bases."""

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
        self.created_cap_logged = False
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
        for attr, port, what in (("wire_listener", self.args.port, "wire"),
                                 ("control_listener", self.args.control_port, "control")):
            try:
                setattr(self, attr, self.listen(port))
            except OSError as e:
                print("pump_sim: cannot listen on %s:%d (%s port): %s" % (LOOPBACK, port, what, e.strerror or e),
                      file=sys.stderr)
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
        # Answers go out at once: held back for the ACK of the one before, an answer that
        # the HMI awaits in a synchronous read would wait for its delayed ACK (40 ms).
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if self.hmi:
            self.log.info("HMI %s replaced by a new connection" % self.hmi.peer)
            self.hmi.finish_and_close()
            self.close_connection(self.hmi)
        conn = Connection(self, sock, "HMI")
        self.hmi = conn
        self.sel.register(sock, selectors.EVENT_READ, ("HMI", conn))
        self.log.info("HMI %s connected" % conn.peer)
        self.greet(conn)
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
