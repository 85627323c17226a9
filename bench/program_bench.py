#!/usr/bin/python3
"""Figures 7 and 8 of the benchmarks: the running program (start-up to the first frame, idle
CPU, peak resident memory) and its screens (boot to home, key press to changed screen, every
screen settled), on the full demo with the pump simulation. Writes one JSON file.

The program connects to the pump on the fixed port 8891: the script runs itself in a private
network namespace where it can (unshare -n), so that another running simulator does not
answer instead.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

WIRE_PORT = 8891
PYTHON = "/usr/bin/python3"
# The fixed waits of a normal boot: the kernel's start barrier before the first frame, and
# the start-up screen's last wait at 100 % before the first screen.
START_BARRIER_S = 1.0
BOOT_SCREEN_WAIT_S = 0.25
DEADLINE_S = 60
NAMESPACE_FLAG = "SIMBRA_BENCH_NETNS"


def in_private_namespace(argv):
    """Runs this script again inside `unshare -n` with the loopback up; None when that is not
    possible here (then the script runs in the machine's namespace)."""
    if os.environ.get(NAMESPACE_FLAG) or not shutil.which("unshare") or not shutil.which("ip"):
        return None
    env = dict(os.environ, **{NAMESPACE_FLAG: "1"})
    inner = "ip link set lo up && exec %s %s" % (PYTHON, " ".join("'%s'" % a.replace("'", "'\\''") for a in argv))
    try:
        probe = subprocess.run(["unshare", "-n", "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None
    if probe.returncode != 0:
        return None
    return subprocess.run(["unshare", "-n", "sh", "-c", inner], env=env).returncode


def port_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


class Stamped:
    """Reads a pipe on its own thread; every line with its arrival time (monotonic ns)."""

    def __init__(self, pipe):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self.thread.start()

    def _read(self, pipe):
        for raw in iter(pipe.readline, b""):
            stamp = time.monotonic_ns()
            with self.cond:
                self.lines.append((stamp, raw.decode("utf-8", "replace").rstrip("\n")))
                self.cond.notify_all()

    def wait_for(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for stamp, line in self.lines:
                    if line.startswith(prefix):
                        return stamp, line
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


class Bench:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.bin = os.path.join(self.build, "bin")
        self.source = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
        self.scratch = tempfile.mkdtemp(prefix="simbra_bench_")
        self.base = os.path.join(self.scratch, "full")
        shutil.copytree(os.path.join(self.build, "demo", "full"), self.base, symlinks=True)
        self.pump = None

    def close(self):
        self.stop_pump()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start_pump(self, table, sets=()):
        command = [PYTHON, os.path.join(self.source, "Tools", "PumpSimulation", "pump_sim.py"), "--table",
                   os.path.join(self.build, "demo", "full", table), "--port", str(WIRE_PORT), "--control-port", "0",
                   "--no-stdin", "--quiet"]
        for s in sets:
            command += ["--set", s]
        self.pump = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = Stamped(self.pump.stdout)
        if out.wait_for("READY ", 15) is None:
            raise RuntimeError("the pump simulation did not get ready")

    def stop_pump(self):
        if self.pump is not None and self.pump.poll() is None:
            self.pump.terminate()
            try:
                self.pump.wait(10)
            except subprocess.TimeoutExpired:
                self.pump.kill()
                self.pump.wait()
        self.pump = None

    def program(self, args):
        """The program on the package copy, its output merged and stamped."""
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SIMBRA_BENCH_PROBE="1")
        start = time.monotonic_ns()
        process = subprocess.Popen([os.path.join(self.bin, "simbra"), "-b", self.base] + args, cwd=self.bin, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return start, process, Stamped(process.stdout)

    def install(self):
        """The first start on the copy installs the package, behind the start-up screen's
        progress animation; the measured starts come after it, as every later start would."""
        self.start_pump("pump_parameters_still.json", ["900=true"])
        try:
            _, process, out = self.program([])
            done = out.wait_for(" INFO: Application initialization complete", DEADLINE_S)
            end(process)
            if done is None:
                raise RuntimeError("the installing start did not finish within %d s" % DEADLINE_S)
        finally:
            self.stop_pump()


def end(process):
    """SIGTERM, then the child's resource use (wait4)."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            process.returncode = status
            return usage
        time.sleep(0.05)
    process.kill()
    _, _, usage = os.wait4(process.pid, 0)
    return usage


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid, encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def figure7(bench, starts, idle_s):
    """Start-up to the first frame (several starts), then idle CPU and peak memory (one start)."""
    bench.start_pump("pump_parameters.json", ["900=true"])
    first_frames = []
    result = {}
    try:
        for run in range(starts):
            start, process, out = bench.program([])
            probe = out.wait_for("SIMBRA_PROBE first_frame ", DEADLINE_S)
            if probe is None:
                end(process)
                raise RuntimeError("no first frame within %d s" % DEADLINE_S)
            first_frames.append((int(probe[1].split()[-1]) - start) / 1e9)
            if run == starts - 1:
                time.sleep(3)  # the boot's last screen and its first answers
                cpu0, wall0 = cpu_seconds(process.pid), time.monotonic()
                time.sleep(idle_s)
                cpu1, wall1 = cpu_seconds(process.pid), time.monotonic()
                result["idle_cpu_share"] = (cpu1 - cpu0) / (wall1 - wall0)
                result["idle_seconds"] = wall1 - wall0
            usage = end(process)
            if run == starts - 1:
                result["peak_rss_mb"] = usage.ru_maxrss / 1024.0
    finally:
        bench.stop_pump()
    result["first_frame_s"] = first_frames
    result["first_frame_fixed_wait_s"] = START_BARRIER_S
    return result


def figure8(bench):
    bench.start_pump("pump_parameters_still.json", ["900=true"])
    lua = os.path.join(bench.source, "bench", "screens_bench.lua")
    try:
        start, process, out = bench.program(["-t", lua])
        try:
            process.wait(DEADLINE_S * 3)
        except subprocess.TimeoutExpired:
            end(process)
            raise RuntimeError("the screens' benchmark did not end within %d s" % (DEADLINE_S * 3))
        out.thread.join(10)
    finally:
        bench.stop_pump()
    marks = []
    for _, line in out.lines:
        fields = line.split()
        if len(fields) >= 3 and fields[0] == "BENCH":
            marks.append((int(fields[2]), [fields[1]] + fields[3:]))
    result = {"exit_status": process.returncode, "keys_ms": [], "keys_unchanged": 0, "screens": []}
    key_stamp = None
    goto = None
    for stamp, fields in marks:
        event = fields[0]
        if event == "home":
            result["home_screen"] = int(fields[1])
            result["boot_to_home_s"] = (stamp - start) / 1e9
        elif event == "key":
            key_stamp = stamp
        elif event == "changed" and key_stamp is not None:
            result["keys_ms"].append((stamp - key_stamp) / 1e6)
        elif event == "unchanged":
            result["keys_unchanged"] += 1
        elif event == "goto":
            goto = stamp
        elif event in ("settled", "refused") and goto is not None:
            result["screens"].append({"id": int(fields[1]), "type": fields[2], "reached": event == "settled",
                                      "ms": (stamp - goto) / 1e6, "analog": fields[3:4] == ["analog"]})
    result["boot_fixed_wait_s"] = START_BARRIER_S + BOOT_SCREEN_WAIT_S
    if process.returncode != 0:
        # Kept for the report: why the walk ended early.
        result["output_tail"] = [line for _, line in out.lines[-30:]]
    if "boot_to_home_s" not in result:
        tail = "\n".join(line for _, line in out.lines[-20:])
        raise RuntimeError("the screens' benchmark marked no home screen; its output ended:\n" + tail)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", required=True)
    parser.add_argument("--starts", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=10)
    args = parser.parse_args()

    status = in_private_namespace([os.path.abspath(__file__)] + sys.argv[1:])
    if status is not None:
        return status
    if not port_free(WIRE_PORT):
        print("program_bench.py: port %d is in use; end what uses it and start again" % WIRE_PORT, file=sys.stderr)
        return 1
    bench = Bench(args.build)
    try:
        bench.install()
        result = {"figure7": figure7(bench, args.starts, args.idle_seconds), "figure8": figure8(bench)}
    finally:
        bench.close()
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
