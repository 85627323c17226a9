#!/usr/bin/python3
"""Runs the real program headless, one row of the tables per call: Lua test files
(LuaSystemTest, CTest system_lua_<row>) and the program's start and end (ProgramSystemTest,
CTest simbra_<row>).

Usage: simbra_system_test.py <row>

Environment: SIMBRA_SOURCE_DIR (the tree), SIMBRA_BUILD_DIR (the build folder). Each row's
reports stay in <build>/system-test-reports/<row>/.
"""

import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ.get("SIMBRA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("SIMBRA_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
BIN_DIR = os.path.join(BUILD_DIR, "bin")
DEMO_DIR = os.path.join(BUILD_DIR, "demo")
LUA_DIR = os.path.join(SOURCE_DIR, "Test", "System", "lua")
REFERENCE_DIR = os.path.join(SOURCE_DIR, "Test", "System", "reference")
REFERENCE_COLUMN = os.path.join(REFERENCE_DIR, "main_menu_column.png")
PUMP_SIM = os.path.join(SOURCE_DIR, "Tools", "PumpSimulation", "pump_sim.py")
PUMP_CTL = os.path.join(SOURCE_DIR, "Tools", "PumpSimulation", "pump_ctl.py")
PYTHON = "/usr/bin/python3"
WIRE_PORT = 8891
PUMP_READY_S = 15
STILL_RUNNING_S = 3
SIGTERM_EXIT_S = 10

# Pictures the main run saves, by name prefix: their size.
PICTURE_SIZES = {"screen_": (480, 272), "column_": (69, 272), "corner_": (10, 10)}


class Case:
    """One row's folder: a copy of a demo variant, the reports, the processes started."""

    def __init__(self, name, variant="minimal", source=None):
        self.name = name
        self.reports = os.path.join(BUILD_DIR, "system-test-reports", name)
        shutil.rmtree(self.reports, ignore_errors=True)
        os.makedirs(self.reports)
        self.scratch = tempfile.mkdtemp(prefix="simbra_lua_%s_" % name)
        self.base = os.path.join(self.scratch, variant)
        shutil.copytree(source or os.path.join(DEMO_DIR, variant), self.base, symlinks=True)
        self.pump = None
        self.control_port = None
        self.program = None
        self.files = []

    def _open(self, name, mode):
        handle = open(os.path.join(self.reports, name), mode)
        self.files.append(handle)
        return handle

    def close(self):
        for process in (self.program, self.pump):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        for handle in self.files:
            handle.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start_pump(self, table="pump_parameters_still.json", sets=()):
        """The pump simulation on the fixed wire port, with initial values "id=json" overridden;
        a clear failure when the port is taken."""
        out = self._open("pump_sim.out", "w+")
        err = self._open("pump_sim.err", "w+")
        self.pump = subprocess.Popen(
            [PYTHON, PUMP_SIM, "--table", os.path.join(self.base, table), "--port", str(WIRE_PORT),
             "--control-port", "0", "--no-stdin", "--log", self.pump_log()]
            + [argument for value in sets for argument in ("--set", value)],
            stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        deadline = time.monotonic() + PUMP_READY_S
        while time.monotonic() < deadline:
            out.seek(0)
            for line in out.read().splitlines():
                if line.startswith("READY "):
                    fields = dict(field.split("=") for field in line.split()[1:])
                    self.control_port = int(fields["control"])
                    return
            if self.pump.poll() is not None:
                err.seek(0)
                raise AssertionError("the pump simulation did not start (is port %d taken?): %s"
                                     % (WIRE_PORT, err.read().strip()))
            time.sleep(0.05)
        raise AssertionError("the pump simulation was not READY within %d s" % PUMP_READY_S)

    def pump_log(self):
        return os.path.join(self.reports, "pump_sim.log")

    def start(self, arguments, stdin_text=None, environment=None, library=None):
        """Starts build/bin/simbra from build/bin on the copy, headless."""
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SIMBRA_BIN_DIR=os.path.realpath(BIN_DIR),
                   SIMBRA_CASE_BASE=self.base, SIMBRA_CASE_REPORTS=self.reports,
                   SIMBRA_REFERENCE_COLUMN=REFERENCE_COLUMN)
        if self.control_port is not None:
            env["PUMP_CTL"] = "%s %s --port %d --timeout 30" % (PYTHON, PUMP_CTL, self.control_port)
        env.update(environment or {})
        command = ["./simbra", "-b", self.base, "-r", self.reports] + arguments
        if library is not None:
            command += ["-l", library]
        self._stdout = self._open("simbra.out", "w+b")
        self._stderr = self._open("simbra.err", "w+b")
        self.program = subprocess.Popen(command, cwd=BIN_DIR, env=env, stdout=self._stdout, stderr=self._stderr,
                                        stdin=subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL)
        if stdin_text is not None:
            self.program.stdin.write(stdin_text.encode("utf-8"))
            self.program.stdin.close()

    def wait(self, timeout):
        """The exit status; the program is killed by its pid after the deadline."""
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
            raise AssertionError("simbra still ran after %d s; killed. stderr:\n%s" % (timeout, self.stderr()[-2000:]))

    def stop_running(self):
        """Checks that the program still runs after a while, then ends it with SIGTERM."""
        time.sleep(STILL_RUNNING_S)
        if self.program.poll() is not None:
            raise AssertionError("simbra ended with %d instead of running on. stderr:\n%s"
                                 % (self.program.returncode, self.stderr()[-2000:]))
        self.program.send_signal(signal.SIGTERM)
        return self.wait(SIGTERM_EXIT_S)

    def stdout(self):
        self._stdout.flush()
        with open(self._stdout.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        self._stderr.flush()
        with open(self._stderr.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def junit(self, name):
        return {"LUAUNIT_OUTPUT": "junit", "LUAUNIT_JUNIT_FNAME": os.path.join(self.reports, "luatests", name)}

    def lua_failures(self):
        """What the Lua reports say of their failed cases, so that a failure in CI shows its cause."""
        found = []
        folder = os.path.join(self.reports, "luatests")
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else ():
            try:
                suite = ElementTree.parse(os.path.join(folder, name)).getroot()
            except ElementTree.ParseError:
                continue
            for testcase in suite.iter("testcase"):
                for outcome in list(testcase.iter("failure")) + list(testcase.iter("error")):
                    # luaunit puts the message into "type" and the traceback into the text.
                    found.append("%s: %s\n%s" % (testcase.get("name"), outcome.get("type"), (outcome.text or "").strip()))
        return "\n".join(found)


def png_header(path):
    """(width, height, bit depth, colour type) from the IHDR chunk."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG" % path)
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, depth, colour


def copy_library(to):
    os.makedirs(to)
    for name in ("luaunit.lua", "dkjson.lua", "init.lua", "start.lua"):
        shutil.copyfile(os.path.join(BIN_DIR, "scripts", name), os.path.join(to, name))


class LuaSystemTest(unittest.TestCase):
    maxDiff = None

    def case(self, with_pump=True, table="pump_parameters_still.json"):
        case = Case(self._testMethodName[len("test_"):])
        self.addCleanup(case.close)
        if with_pump:
            case.start_pump(table)
        return case

    def assertRan(self, case, status, expected):
        if status != expected:
            self.fail("exit status %s, not %s; failed Lua cases:\n%s\nstderr:\n%s\nend of stdout:\n%s"
                      % (status, expected, case.lua_failures(), case.stderr()[-3000:], case.stdout()[-3000:]))

    def reference_environment(self, case, name):
        """The report <name>.xml of a Lua file that compares reference pictures (written first
        when SIMBRA_UPDATE_REFERENCE=1)."""
        env = case.junit(name)
        env["SIMBRA_REFERENCE_DIR"] = REFERENCE_DIR
        if os.environ.get("SIMBRA_UPDATE_REFERENCE") == "1":
            env["SIMBRA_UPDATE_REFERENCE"] = "1"
        return env

    def assertLuaCasesPassed(self, case, name, count=None, at_least=None):
        """The Lua file's report <name>.xml: the number of its cases, none failed."""
        suite = ElementTree.parse(os.path.join(case.reports, "luatests", name + ".xml")).getroot()
        cases = suite.findall(".//testcase")
        if count is not None:
            self.assertEqual(len(cases), count)
        if at_least is not None:
            self.assertGreaterEqual(len(cases), at_least)
        for testcase in cases:
            self.assertIsNone(testcase.find("failure"), testcase.get("name"))
            self.assertIsNone(testcase.find("error"), testcase.get("name"))

    def test_main(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "system_minimal.lua")
        env = case.junit("system_minimal")
        env["SIMBRA_TEST_FILE"] = test_file
        if os.environ.get("SIMBRA_UPDATE_REFERENCE") == "1":
            env["SIMBRA_UPDATE_REFERENCE"] = "1"
        case.start(["-t", test_file], environment=env)
        self.assertRan(case, case.wait(240), 0)
        self.assertLuaCasesPassed(case, "system_minimal", at_least=6)
        pictures = [name for name in os.listdir(case.reports) if name.endswith(".png")]
        self.assertIn("screen_saved.png", pictures)
        for name in pictures:
            size = next((s for prefix, s in PICTURE_SIZES.items() if name.startswith(prefix)), None)
            self.assertIsNotNone(size, "unexpected picture %s" % name)
            self.assertEqual(png_header(os.path.join(case.reports, name)), size + (8, 2), name)
        with open(case.pump_log(), encoding="utf-8") as f:
            writes = [line for line in f if " << " in line and '"id":101,' in line and '"value":60,' in line]
        self.assertTrue(writes, "no write of 60 to parameter 101 in the pump log")

    def test_context_menu(self):
        case = self.case()
        env = self.reference_environment(case, "context_menu")
        case.start(["-t", os.path.join(LUA_DIR, "context_menu.lua")], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "context_menu", count=2)
        # The help entry leads to the default help screen 90.
        self.assertIn("Create screen with screen/control id:  90/-1", case.stdout())

    def test_full(self):
        case = Case("full", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        test_file = os.path.join(LUA_DIR, "system_full.lua")
        case.start(["-t", test_file], environment=case.junit("system_full"))
        self.assertRan(case, case.wait(240), 0)
        self.assertLuaCasesPassed(case, "system_full", at_least=1)
        log = case.stdout()
        walk = re.search(r"WALKED (\d+) REFUSED (\d+)", log)
        self.assertIsNotNone(walk, "the walk did not finish")
        reports = log.count("Failure reported: HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT (2719)")
        self.assertGreaterEqual(reports, int(walk.group(2)), "a refused editor was not reported with 2719")

    def test_settle(self):
        case = Case("settle", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        case.start(["-t", os.path.join(LUA_DIR, "settle.lua")], environment=case.junit("settle"))
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "settle", count=2)

    def test_info_screens(self):
        case = Case("info_screens", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true", "920=16909060", "921=66051", "925=258", "927=171", "929=1094861636",
                              "930=1162233672", "931=1229605708"))
        env = self.reference_environment(case, "info_screens")
        case.start(["-t", os.path.join(LUA_DIR, "info_screens.lua")], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "info_screens", count=7)
        # Pattern 1 blue everywhere, pattern 7 black and white columns, pixel by pixel.
        from PIL import Image
        with Image.open(os.path.join(case.reports, "pattern1.png")) as first:
            self.assertEqual(first.size, (480, 272))
            self.assertEqual(set(first.convert("RGB").getdata()), {(0, 0, 255)})
        with Image.open(os.path.join(case.reports, "pattern7.png")) as seventh:
            pixels = seventh.convert("RGB").load()
            wrong = [(x, y) for y in range(272) for x in range(480)
                     if pixels[x, y] != ((0, 0, 0) if x % 2 == 0 else (255, 255, 255))]
            self.assertEqual(wrong[:5], [])

    def test_failure_screens(self):
        case = Case("failure_screens", "full")
        self.addCleanup(case.close)
        case.start_pump(table="pump_parameters.json", sets=("900=true",))
        env = self.reference_environment(case, "failure_screens")
        case.start(["-t", os.path.join(LUA_DIR, "failure_screens.lua")], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "failure_screens", count=2)
        log = case.stdout()
        self.assertIn("Could not get failure content for failure id 406!", log)
        self.assertNotIn("Unable to paint image", log)

    def test_elements_decision_bacnet(self):
        case = Case("elements_decision_bacnet", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        env = self.reference_environment(case, "elements_decision_bacnet")
        case.start(["-t", os.path.join(LUA_DIR, "elements_decision_bacnet.lua")], environment=env)
        self.assertRan(case, case.wait(150), 0)
        self.assertLuaCasesPassed(case, "elements_decision_bacnet", count=4)
        log = case.stdout()
        self.assertNotIn("Unable to paint image", log)
        for failure in re.findall(r"Failure reported: (\w+ \(\d+\))", log):
            self.assertNotRegex(failure, r"\(27\d\d\)|\(240\d\)", "an element or its save failed")

    def test_elements_lists(self):
        case = Case("elements_lists", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        env = self.reference_environment(case, "elements_lists")
        case.start(["-t", os.path.join(LUA_DIR, "elements_lists.lua")], environment=env)
        self.assertRan(case, case.wait(150), 0)
        self.assertLuaCasesPassed(case, "elements_lists", count=3)
        log = case.stdout()
        self.assertNotIn("Unable to paint image", log)
        for failure in re.findall(r"Failure reported: (\w+ \(\d+\))", log):
            self.assertNotRegex(failure, r"\(27\d\d\)|\(240\d\)", "a list or its save failed")

    def test_elements_analog(self):
        case = Case("elements_analog", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        env = self.reference_environment(case, "elements_analog")
        case.start(["-t", os.path.join(LUA_DIR, "elements_analog.lua")], environment=env)
        self.assertRan(case, case.wait(150), 0)
        self.assertLuaCasesPassed(case, "elements_analog", count=1)
        log = case.stdout()
        # Screen 18 on channel 3: both lists and X1.
        self.assertEqual(log.count("Invalid Channel 3"), 3)
        self.assertNotIn("PS: Blocking request timed out", log)
        for failure in re.findall(r"Failure reported: (\w+ \(\d+\))", log):
            self.assertNotRegex(failure, r"\(27\d\d\)|\(240\d\)", "an analog element or its save failed")

    def test_submenu(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "submenu.lua")
        env = self.reference_environment(case, "submenu")
        case.start(["-t", test_file, "--log_level", "TRACE"], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "submenu", count=7)
        log = case.stdout()
        self.assertNotIn("Unable to paint image", log)
        # The editors over the menu: each opened in a transaction that Back cancels.
        start = log.find("TH: Start new transaction (Navigate from non-editor to an editor)")
        self.assertNotEqual(start, -1, "no transaction started for an editor")
        self.assertNotEqual(log.find("TH: Cancel transaction (Navigate from editor to non-editor)", start), -1,
                            "the editor's transaction was not cancelled")

    def test_welcome(self):
        case = Case("welcome", "full")
        self.addCleanup(case.close)
        case.start_pump()
        env = self.reference_environment(case, "welcome")
        case.start(["-t", os.path.join(LUA_DIR, "welcome.lua")], environment=env)
        self.assertRan(case, case.wait(60), 0)
        self.assertLuaCasesPassed(case, "welcome", count=1)

    def test_editor_screens(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "editor_screens.lua")
        env = self.reference_environment(case, "editor_screens")
        case.start(["-t", test_file], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "editor_screens", count=4)
        log = case.stdout()
        for line in ("Unable to paint image", "Editor paints outside of layout area",
                     "Layout area width to small for widget", "Editor width bigger than available layout width"):
            self.assertNotIn(line, log)

    def test_unknown_element(self):
        case = Case("unknown_element", "broken_unknown_element",
                    os.path.join(BUILD_DIR, "fixtures", "broken_unknown_element"))
        self.addCleanup(case.close)
        case.start_pump()
        case.start(["-t", os.path.join(LUA_DIR, "unknown_element.lua")], environment=case.junit("unknown_element"))
        self.assertRan(case, case.wait(60), 0)
        self.assertLuaCasesPassed(case, "unknown_element", count=1)
        self.assertIn("Failed to create editor element because unknown element string!", case.stdout())

    def test_numeric_minimal(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "numeric_minimal.lua")
        env = self.reference_environment(case, "numeric_minimal")
        case.start(["-t", test_file], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "numeric_minimal", count=3)
        self.assertNotIn("Unable to paint image", case.stdout())

    def test_numeric_full_us(self):
        case = Case("numeric_full_us", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true", "1201=3"))
        test_file = os.path.join(LUA_DIR, "numeric_full_us.lua")
        env = self.reference_environment(case, "numeric_full_us")
        case.start(["-t", test_file], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "numeric_full_us", count=1)

    def test_home_minimal(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "home_minimal.lua")
        env = self.reference_environment(case, "home_minimal")
        case.start(["-t", test_file, "--log_level", "TRACE"], environment=env)
        self.assertRan(case, case.wait(90), 0)
        self.assertLuaCasesPassed(case, "home_minimal", count=4)
        log = case.stdout()
        positions = [log.find(line) for line in (
            "TH: Start new transaction (Home screen gets focused)",
            "TH: Reject old and restart new transaction (Navigate back from editor to editor)",
            "TH: Commit transaction (Navigate from editor to home screen via OK-trigger)")]
        self.assertNotIn(-1, positions, "a transaction line is missing")
        self.assertEqual(positions, sorted(positions))

    def test_home_full(self):
        case = Case("home_full", "full")
        self.addCleanup(case.close)
        case.start_pump(sets=("900=true",))
        test_file = os.path.join(LUA_DIR, "home_full.lua")
        env = self.reference_environment(case, "home_full")
        case.start(["-t", test_file], environment=env)
        self.assertRan(case, case.wait(120), 0)
        self.assertLuaCasesPassed(case, "home_full", count=4)

    def test_home_live(self):
        case = self.case(table="pump_parameters.json")
        case.start(["-t", os.path.join(LUA_DIR, "home_live.lua")], environment=case.junit("home_live"))
        self.assertRan(case, case.wait(60), 0)
        self.assertLuaCasesPassed(case, "home_live", count=1)

    def test_link_down(self):
        case = self.case(table="pump_parameters.json")
        case.start(["-t", os.path.join(LUA_DIR, "link_down.lua")])
        self.assertRan(case, case.wait(90), 0)

    def test_hostile_calls(self):
        case = self.case()
        case.start(["-t", os.path.join(LUA_DIR, "hostile_calls.lua")], environment=case.junit("hostile_calls"))
        self.assertRan(case, case.wait(60), 0)
        self.assertLuaCasesPassed(case, "hostile_calls", count=2)

    def test_failures_counted(self):
        case = self.case()
        case.start(["-t", os.path.join(LUA_DIR, "two_failing.lua")], environment=case.junit("two_failing"))
        self.assertRan(case, case.wait(60), 2)
        suite = ElementTree.parse(os.path.join(case.reports, "luatests", "two_failing.xml")).getroot()
        self.assertEqual(suite.find(".//testsuite").get("failures"), "2")

    def test_syntax_error(self):
        case = self.case()
        test_file = os.path.join(LUA_DIR, "syntax_error.lua")
        case.start(["-t", test_file])
        self.assertRan(case, case.wait(60), 1)
        self.assertIn("Simbra(Lua): : ", case.stderr())
        self.assertIn("syntax_error.lua", case.stderr())

    def test_no_start_script(self):
        case = self.case()
        library = os.path.join(case.scratch, "library")
        copy_library(library)
        os.remove(os.path.join(library, "start.lua"))
        case.start(["-t", os.path.join(LUA_DIR, "passing.lua")], library=library)
        self.assertRan(case, case.wait(60), 1)
        self.assertIn("Simbra(Lua): : cannot open", case.stderr())

    def test_no_start_script_interactive(self):
        case = self.case()
        library = os.path.join(case.scratch, "library")
        copy_library(library)
        os.remove(os.path.join(library, "start.lua"))
        case.start(["-i", "-t", os.path.join(LUA_DIR, "passing.lua")], stdin_text="", library=library)
        self.assertRan(case, case.stop_running(), 0)
        self.assertIn("Simbra(Lua): : cannot open", case.stderr())
        self.assertIn("Ran 1 tests", case.stdout())

    def test_exit_status(self):
        case = self.case()
        for chunk, expected in (("os.exit(300)", 255), ("os.exit(true)", 0), ("os.exit(false)", 1),
                                ("os.exit(3)", 3)):
            case.start(["-e", chunk])
            self.assertRan(case, case.wait(60), expected)

    def test_execute_string(self):
        case = self.case()
        case.start(["-e", "print('hello ' .. 6*7)"])
        self.assertRan(case, case.stop_running(), 0)
        self.assertIn("hello 42\n", case.stdout())

    def test_prompt(self):
        case = self.case()
        case.start(["-i"], stdin_text="=1+1\nx = 3\n=x\nfor i=1,2 do\nprint(i*10)\nend\n")
        self.assertRan(case, case.stop_running(), 0)
        out = case.stdout()
        self.assertIn(">", out)
        values = [line.lstrip(">") for line in out.splitlines() if line.lstrip(">") in ("2", "3", "10", "20")]
        self.assertEqual(values, ["2", "3", "10", "20"])

    def test_no_pump(self):
        case = self.case(with_pump=False)
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", WIRE_PORT)) == 0:
                self.fail("port %d is taken by another process, so the program would find a pump" % WIRE_PORT)
        started = time.monotonic()
        case.start(["-e", "HMI.screenId()"])
        self.assertRan(case, case.wait(60), 1)
        self.assertLess(time.monotonic() - started, 60)
        self.assertIn("timed out", case.stderr())

    def test_quoted_library(self):
        case = self.case()
        library = os.path.join(case.scratch, "the pump's library")
        copy_library(library)
        case.start(["-t", os.path.join(LUA_DIR, "passing.lua")], library=library)
        self.assertRan(case, case.wait(60), 0)

    def handover(self, variant, pump_sets=()):
        """The same Lua file without -u, then with it: the HMI after the unit tests."""
        case = Case(self._testMethodName[len("test_"):], variant)
        self.addCleanup(case.close)
        case.start_pump(sets=pump_sets)
        test_file = os.path.join(LUA_DIR, "unittest_handover.lua")
        state = os.path.join(case.reports, "state_without_unittests.txt")
        for mode, arguments in (("record", []), ("compare", ["-u"])):
            env = case.junit("unittest_handover_" + mode)
            env.update(SIMBRA_HANDOVER_MODE=mode, SIMBRA_HANDOVER_STATE=state)
            case.start(arguments + ["-t", test_file], environment=env)
            self.assertRan(case, case.wait(120), 0)
        self.assertIn("OK (122)\n", case.stderr())
        self.assertNotIn("Failures !!!", case.stderr())
        report = ElementTree.parse(os.path.join(case.reports, "unittests", "Testsresults.xml")).getroot()
        statistics = {e.tag: int(e.text) for e in report.find("Statistics")}
        self.assertEqual(statistics, {"Tests": 122, "FailuresTotal": 0, "Errors": 0, "Failures": 0})
        names = {int(t.get("id")): t.findtext("Name") for t in report.iter("Test")}
        self.assertEqual(names[111], "Simbra::TEST_PS_ParameterPoller::registerHandlerPolling")
        self.assertEqual(names[122], "Simbra::TEST_CO_DataContainer::checkDecrementOperators")
        # The dump the file asked for: the polling maps end where the observer list begins.
        out = case.stdout()
        dump = out[out.rindex("Internal polling map; Size:"):out.rindex("Internal parameter observer list")]
        polled = {int(i) for i in re.findall(r"Parameter-Id:\s+(\d+)", dump)}
        self.assertFalse(polled & {10, 11}, "the poller cases' ids are polled")

    def test_unittest_mode(self):
        """-u with a Lua test file: the unit tests run first, then the HMI and the test."""
        case = self.case()
        leftover = os.path.join(BIN_DIR, "fixture.dat")
        with open(leftover, "w") as f:
            f.write("someone else's scratch file\n")
        self.addCleanup(lambda: os.path.exists(leftover) and os.remove(leftover))
        case.start(["-u", "-t", os.path.join(LUA_DIR, "unittest_mode.lua")], environment=case.junit("unittest_mode"))
        self.assertRan(case, case.wait(120), 0)
        self.assertLuaCasesPassed(case, "unittest_mode", count=1)
        err = case.stderr()
        self.assertIn("OK (122)\n", err)
        self.assertNotIn("Failures !!!", err)
        lines = case.stdout().splitlines()

        def first(text):
            return next((n for n, line in enumerate(lines) if text in line), None)

        order = [first(text) for text in (
            "INFO: start unittests ...", "INFO: SimbraCppUnittests::runAllTests()",
            "INFO: finished unittests, results placed at: %s/unittests" % case.reports,
            "INFO: name of test results: Testsresults.xml", "Application initialization complete")]
        self.assertNotIn(None, order, order)
        self.assertEqual(order, sorted(order))
        progress = [n for n, line in enumerate(lines) if line.endswith(" : OK")]
        self.assertEqual(len(progress), 122)
        self.assertEqual(lines[progress[0]], "TEST_TE_Utf8 - utf8AsciiStringLen : OK")
        self.assertLess(progress[-1], order[-1])
        path = os.path.join(case.reports, "unittests", "Testsresults.xml")
        with open(path, "rb") as f:
            self.assertIn(b"encoding='ISO-8859-1'", f.readline())
        report = ElementTree.parse(path).getroot()
        statistics = {e.tag: int(e.text) for e in report.find("Statistics")}
        self.assertEqual(statistics, {"Tests": 122, "FailuresTotal": 0, "Errors": 0, "Failures": 0})
        names = {int(t.get("id")): t.findtext("Name") for t in report.iter("Test")}
        for number, name in ((1, "TEST_TE_Utf8 - utf8AsciiStringLen"), (16, "TEST_APP_Application - addEventAValidEvent"),
                             (52, "TEST_APP_Event - compareDifferentAccepted1"),
                             (110, "TEST_APP_Event - compareUnusedMemory")):
            self.assertEqual(names.get(number), name, number)
        self.assertFalse(os.path.exists(leftover), "fixture.dat left in the working directory")

    def test_unittest_handover(self):
        self.handover("minimal")

    def test_unittest_handover_full(self):
        # The full demo's failure handler is operational after the boot.
        self.handover("full", pump_sets=("900=true",))


class Started:
    """The program started with exactly the arguments given, in a scratch folder."""

    def __init__(self, test, arguments, env=None):
        self.work = tempfile.mkdtemp(prefix="simbra_program_")
        test.addCleanup(shutil.rmtree, self.work, True)
        self.binary = os.path.realpath(os.path.join(BIN_DIR, "simbra"))
        self.out = open(os.path.join(self.work, "out"), "w+b")
        self.err = open(os.path.join(self.work, "err"), "w+b")
        test.addCleanup(self.out.close)
        test.addCleanup(self.err.close)
        # A user's shell starts the program with SIGINT at its default, whatever this runner has.
        self.process = subprocess.Popen(
            [self.binary] + [a.replace("{work}", self.work) for a in arguments], cwd=BIN_DIR,
            env=dict(os.environ, SDL_VIDEODRIVER="dummy", **(env or {})), stdin=subprocess.DEVNULL,
            stdout=self.out, stderr=self.err, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        test.addCleanup(self.kill)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def text(self, stream):
        stream.flush()
        with open(stream.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_for(self, line, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if line in self.text(self.out):
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.1)
        return False

    def end_with(self, signal_number, timeout=5):
        """Sends the signal; the exit status, after killing the program when it ran on."""
        self.process.send_signal(signal_number)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("still running %d s after signal %d" % (timeout, signal_number))


class ProgramSystemTest(unittest.TestCase):
    """The program's start and end as a user's shell meets them, without scripting."""

    def start_and_end(self, signal_number):
        program = Started(self, ["-b", "{work}/base", "--disable_lua"])
        self.assertTrue(program.wait_for("Starting Application Task", 15), "the HMI task did not run")
        self.assertEqual(program.end_with(signal_number), 0)
        out = program.text(program.out)
        lines = out.splitlines()
        self.assertIn("argv[ 0 ]: " + program.binary, lines)
        self.assertIn("argv[ 1 ]: -b", lines)
        self.assertEqual(out.count("INFO: arguments.get"), 13)
        if os.path.isdir(os.path.join(BIN_DIR, "images")):
            self.assertNotIn("Failed to draw image", out)

    def test_sigterm(self):
        self.start_and_end(signal.SIGTERM)

    def test_sigint(self):
        self.start_and_end(signal.SIGINT)

    def test_help(self):
        program = Started(self, ["-h", "-b", "{work}/base"])
        self.assertEqual(program.process.wait(timeout=20), 0)
        out = program.text(program.out)
        self.assertRegex(out, r"(?m)^USAGE: example \[options\]")
        self.assertNotIn("arguments.get", out, "start-up went on after -h")

    def test_command_line(self):
        """Exit statuses and messages of the command line, as a script that starts the program sees them."""
        for arguments, status, named in ((["-h"], 0, None), (["--help", "--bogus"], 0, None),
                                         (["--bogus"], 2, "ERR: UNKNOWN option: --bogus"), (["-x"], 2, None),
                                         (["-u", "-b"], 2, "Option 'b' requires an argument")):
            with self.subTest(arguments=arguments):
                program = Started(self, arguments)
                self.assertEqual(program.process.wait(timeout=20), status)
                out = program.text(program.out) + program.text(program.err)
                self.assertNotIn("arguments.get", out, "the start-up went on")
                if named is not None:
                    self.assertIn(named, out)
        # A level that is no level and a base directory that does not exist: one line each, and
        # the program starts as before.
        program = Started(self, ["--disable_lua", "--log_level=LOUD", "-b", "{work}/none"])
        program.wait_for("Starting Application Task", 15)
        self.assertEqual(program.end_with(signal.SIGTERM), 0)
        out = program.text(program.out) + program.text(program.err)
        self.assertEqual(out.count("ERR: --log_level LOUD is no log level; accepted are RELEASE, ERROR, WARNING, "
                                   "INFO, TRACE"), 1)
        self.assertEqual(out.count("ERR: -b/--base_dir_uidl %s/none is no existing directory" % program.work), 1)
        self.assertIn("INFO: arguments.getBaseDiretory(): %s/none" % program.work, out)

    def test_archive(self):
        password = "S3cret-Pump-Pw"
        work = tempfile.mkdtemp(prefix="simbra_archive_")
        self.addCleanup(shutil.rmtree, work, True)
        source = os.path.join(work, "src")
        os.makedirs(os.path.join(source, "package", "fonts"))
        with open(os.path.join(source, "package", "fonts", "a.sif"), "w") as f:
            f.write("font\n")
        with open(os.path.join(source, "UiPackageList.uipl"), "w") as f:
            f.write("list\n")
        subprocess.run(["zip", "-q", "-r", "-P", password, "../pkg.zip", "package", "UiPackageList.uipl"],
                       cwd=source, check=True)
        target = os.path.join(work, "base", "target")
        os.makedirs(target)
        program = Started(self, ["-b", os.path.join(work, "base"), "--disable_lua", "--zip_file_name",
                                 os.path.join(work, "pkg.zip"), "--zip_file_password", password])
        program.wait_for("Starting Application Task", 15)
        self.assertEqual(program.end_with(signal.SIGTERM), 0)
        for name, text in ((os.path.join("package", "fonts", "a.sif"), "font\n"), ("UiPackageList.uipl", "list\n")):
            with open(os.path.join(target, name)) as f:
                self.assertEqual(f.read(), text, name)
        self.assertNotIn(password, program.text(program.out) + program.text(program.err))

    # The boot's own log at TRACE, with the pump simulation on the fixed port.
    def boot(self, variant, fixture=False, with_pump=True):
        source = os.path.join(BUILD_DIR, "fixtures", variant) if fixture else None
        case = Case(self._testMethodName[len("test_"):], variant, source)
        self.addCleanup(case.close)
        if with_pump:
            case.start_pump()
        case.start(["--disable_lua", "--log_level", "TRACE"])
        return case

    def wait_for_line(self, case, line, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if line in case.stdout():
                return
            if case.program.poll() is not None:
                break
            time.sleep(0.1)
        self.fail("no line %r; stdout ends:\n%s" % (line, case.stdout()[-2000:]))

    def assertInOrder(self, out, texts):
        position = 0
        for text in texts:
            found = out.find(text, position)
            self.assertNotEqual(found, -1, "%r not after position %d" % (text, position))
            position = found + len(text)

    def test_boot_order(self):
        case = self.boot("minimal")
        self.wait_for_line(case, "Application initialization complete")
        time.sleep(1)
        creations = case.stdout().count("-- Create screen with screen/control id:")
        self.assertEqual(case.stop_running(), 0)
        out = case.stdout()
        self.assertInOrder(out, [
            "Starting Application Task", "Activate LocalParameterHandler",
            "Register CanOpenParameterHandler with Simbra", "Register CfpParameterHandler with Simbra",
            "Register CanOpenHmiParameterHandler with Simbra", "Register LocalParameterHandler",
            "Register TestHdlrParameterHandler", "Dont ControlFunctionParameterHandler",
            "Disable ControlFunctionHandler", "Disable KeyLockHandler", "Disable Monitoring",
            "Disable NotificationHandler", "Disable StatusHandler", "Disable PowerManagment",
            "InitialConfigurationDone = FALSE (Welcome screen will be displayed)", "Initial activation of main menu",
            "-- Create screen with screen/control id:  1/-1", "Disable FailureHandler (dont set operational)",
            "Start Application", "Application initialization complete"])
        # Quiet afterwards: no further screen creations while nothing happens.
        self.assertEqual(out.count("-- Create screen with screen/control id:"), creations)
        self.assertLessEqual(creations, 2)
        self.assertNotIn("Error by setting language file", out)

    def test_boot_without_pump(self):
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", WIRE_PORT)) == 0:
                self.fail("port %d is taken by another process, so the program would find a pump" % WIRE_PORT)
        case = self.boot("minimal", with_pump=False)
        self.wait_for_line(case, "Starting Application Task")
        self.assertEqual(case.stop_running(), 0)
        out = case.stdout()
        for later in ("Disable ControlFunctionHandler", "Disable PowerManagment", "Initial activation of main menu",
                      "-- Create screen", "Start Application", "Application initialization complete"):
            self.assertNotIn(later, out)

    def test_boot_failure_handler(self):
        """Without screen 0 the boot halts on the static error screen; the full demo's failure
        subscription reaches the pump."""
        case = self.boot("broken_no_screen0", fixture=True)
        self.wait_for_line(case, "Application initialization complete")
        self.assertEqual(case.stop_running(), 0)
        out = case.stdout()
        self.assertInOrder(out, ["Error: Uidl file does not contain a main menu",
                                 "Failure reported: HMI_STARTUP_UNABLE_TO_SET_SCREEN_0 (2700), level 3",
                                 "HMI HALTED", "Application initialization complete"])
        step16 = re.findall(r"(?:Activate|Disable) (?:ControlFunctionHandler|KeyLockHandler|Monitoring|"
                            r"NotificationHandler|StatusHandler|PowerManagment)", out)
        self.assertEqual(step16, [])
        case.close()

        full = Case("boot_failure_handler_full", "full")
        self.addCleanup(full.close)
        full.start_pump(sets=("900=true",))
        full.start(["--disable_lua", "--log_level", "TRACE"])
        self.wait_for_line(full, "Application initialization complete")
        reply = subprocess.run([PYTHON, PUMP_CTL, "--port", str(full.control_port), "--timeout", "20",
                                "wait-request", "1", "913"], capture_output=True, text=True, timeout=30)
        self.assertTrue(reply.stdout.startswith("OK"), reply.stdout + reply.stderr)
        self.assertEqual(full.stop_running(), 0)
        self.assertNotIn("(2403)", full.stdout())

    def test_boot_without_services(self):
        case = self.boot("broken_no_services", fixture=True)
        self.wait_for_line(case, "Application initialization complete")
        self.assertEqual(case.stop_running(), 0)
        out = case.stdout()
        self.assertInOrder(out, [
            "Activate LocalParameterHandler", "Register CanOpenParameterHandler with Simbra",
            "Register CfpParameterHandler with Simbra", "Register CanOpenHmiParameterHandler with Simbra",
            "Register LocalParameterHandler", "Register TestHdlrParameterHandler",
            "Register ControlFunctionParameterHandler", "Activate ButtonHandler", "Activate ControlFunctionHandler",
            "Activate KeyLockHandler", "Activate Monitoring", "Activate NotificationHandler", "Activate StatusHandler",
            "Activate PowerManagment"])
        # Every service key the boot asks: the parameter handlers, then the services.
        keys = [int(k) for k in re.findall(r"Looking for active service failed\. Service key: (\d+)", out)]
        self.assertEqual(keys, [89, 91, 93, 92, 94, 99, 95, 98, 101, 102, 103, 97, 100])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    row = sys.argv[1]
    suite = "ProgramSystemTest" if hasattr(ProgramSystemTest, "test_" + row) else "LuaSystemTest"
    unittest.main(argv=[sys.argv[0], "%s.test_%s" % (suite, row)], verbosity=2)
