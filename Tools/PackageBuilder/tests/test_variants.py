"""Variants that include other variants, several source folders, control functions and the
pump tables, with sources written by the tests; and the demo's own variants and fixtures."""
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from packagebuilder.build import Package

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "build_package.py")
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DEMO = os.path.join(ROOT, "Resources", "Demo")
FIXTURES = os.path.join(ROOT, "Test", "System", "packages")
VARIANTS = ("minimal", "full", "cfunct")
# The fixture packages that build.
BUILDING_FIXTURES = ("decision_disabled", "menu7", "monitoring")
BROKEN = {"broken_no_screen0": "screen 0 (the main menu) is missing",
          "broken_no_services": "the \"services\" table is missing",
          "broken_missing_target": "[0].items[1].target: screen 77 does not exist",
          "broken_no_target_icon": "[0].items[1]: main-menu item needs 'target_icon'",
          "broken_unknown_element": "[0].items[1].type: unknown element type 'no_such_element'"}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f)


def read_json(path):
    with open(path) as f:
        return json.load(f)


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True, timeout=240)


class Sources(unittest.TestCase):
    """A copy of common/ and minimal/ as the first source, a second source written here."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=os.environ.get("PB_TMP"))
        self.base = os.path.join(self.tmp, "Demo")
        self.more = os.path.join(self.tmp, "More")
        for part in ("common", "minimal"):
            shutil.copytree(os.path.join(DEMO, part), os.path.join(self.base, part))
        os.makedirs(self.more)
        # minimal gets a variant of its home screen for control function 7, which an
        # including variant must keep.
        screens = os.path.join(self.base, "minimal", "uidl", "30_screens.json")
        data = read_json(screens)
        home = next(e for e in data if e.get("screen_id") == 1)
        data.insert(data.index(home) + 1, dict(home, control_ids=[7], _name="home_cf7"))
        write_json(screens, data)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def child(self, package, *uidl_files, name="child"):
        write_json(os.path.join(self.more, name, "package.json"), package)
        for i, entries in enumerate(uidl_files):
            write_json(os.path.join(self.more, name, "uidl", "%d.json" % i), entries)

    def load(self, variant="child"):
        pkg = Package([self.base, self.more], variant)
        pkg.load()
        pkg.check()
        return pkg

    def build(self, variant="child", out="out"):
        out = os.path.join(self.tmp, out)
        return run_tool("--source", self.base, "--source", self.more, "--variant", variant, "--out", out), out


class Include(Sources):
    def test_drop_then_merge_over_the_included_variant(self):
        self.child(
            {"include": "minimal", "description": "Child.uipd",
             "drop": {"screens": [3], "parameters": [902], "failures": [559], "tables": []}},
            [{"type": "default_parameter", "manualMotorOff": 903},
             {"type": "failure_content_table", "failures": [
                 {"user_trouble_code": 404, "t_name": "@f7_name", "t_cause": "@generic_cause",
                  "t_corrective": "@generic_corrective", "t_info": "@generic_info",
                  "context": {"t_name": "@failure_hint", "menu": []}},
                 {"user_trouble_code": 300, "t_name": "@f300_name", "t_cause": "@generic_cause",
                  "t_corrective": "@generic_corrective", "t_info": "@generic_info",
                  "context": {"t_name": "@failure_hint", "menu": []}}]},
             {"_name": "speed", "id": 101, "kind": "canopen", "param_ext_id": 202, "ptype": "uint16",
              "default": 70, "sim": {"value": 70}},
             {"_name": "motor_off", "id": 903, "kind": "local", "ptype": "uint8", "default": 0}],
            [{"_name": "home_own", "screen_id": 1, "type": "screen_home", "t_title": "@home_cf14"},
             {"_name": "home_cf2", "screen_id": 1, "type": "screen_home", "control_ids": [2],
              "t_title": "@home_cf23"},
             # The settings' entries to the dropped screen 3 go with it.
             {"_name": "settings", "screen_id": 2, "type": "screen_submenu", "t_title": "@settings_title",
              "items": [{"t_title": "@home_entry", "action": ["navigate_home"]}]}])
        pkg = self.load()
        self.assertEqual(pkg.problems.lines, [])
        entries = [e for _, _, e in pkg.uidl.entries]
        homes = [(e.get("control_ids"), e["t_title"]) for e in entries if e.get("screen_id") == 1]
        ids = pkg.texts.ids
        self.assertEqual(homes, [(None, ids["home_cf14"]), ([7], ids["home_title"]), ([2], ids["home_cf23"])])
        self.assertNotIn(3, pkg.uidl.screens)
        self.assertNotIn(902, pkg.uidl.parameters)
        self.assertEqual(pkg.uidl.parameters[101]["default"], 70)
        self.assertEqual(pkg.uidl.parameters[1000]["ptype"], "float")
        self.assertEqual(pkg.uidl.tables["default_parameter"],
                         {"type": "default_parameter", "initial_configuration_done": 900,
                          "activeInfluenceOverride": 901, "manualMotorOff": 903})
        failures = pkg.uidl.tables["failure_content_table"]["failures"]
        self.assertEqual([(f["user_trouble_code"], f["t_name"]) for f in failures],
                         [(404, ids["f7_name"]), (300, ids["f300_name"])])
        self.assertEqual(len([e for e in entries if e.get("type") == "default_parameter"]), 1)
        self.assertEqual((pkg.pkg["description"], pkg.pkg["name"]), ("Child.uipd", "DemoMinimal"))
        self.assertNotIn("include", pkg.pkg)

    def test_variant_lookup_include_cycle_and_common_in_a_later_source(self):
        cases = [
            ("in none", lambda: None, "nowhere", "variant 'nowhere' is in none of the sources"),
            ("in two", lambda: shutil.copytree(os.path.join(self.base, "minimal"),
                                               os.path.join(self.more, "minimal")),
             "minimal", "variant 'minimal' is in more than one source"),
            ("cycle", lambda: (self.child({"include": "b"}, name="a"), self.child({"include": "a"}, name="b")),
             "a", "include cycle a -> b -> a"),
            ("path as include", lambda: self.child({"include": "../Demo/minimal"}),
             "child", "More/child/package.json: include: '../Demo/minimal' is no variant name"),
            ("common later", lambda: (self.child({"include": "minimal"}),
                                      shutil.copytree(os.path.join(self.base, "common"),
                                                      os.path.join(self.more, "common"))),
             "child", "More/common: /: only the first source folder may hold common/"),
        ]
        for name, prepare, variant, expected in cases:
            with self.subTest(name):
                shutil.rmtree(self.more)
                os.makedirs(self.more)
                prepare()
                run, out = self.build(variant)
                self.assertNotEqual(run.returncode, 0)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn(expected, lines[0])
                self.assertFalse(os.path.exists(out))

    def test_missing_package_and_font_members_are_problem_lines(self):
        fonts = os.path.join(self.base, "common", "fonts.json")
        good_fonts = read_json(fonts)
        without_ttf = [{k: v for k, v in f.items() if k != "ttf"} if i == 2 else f for i, f in enumerate(good_fonts)]
        cases = [
            ("package.json", {"include": "minimal", "description": None}, good_fonts,
             "More/child/package.json: description: required member 'description' missing or not a str"),
            ("fonts.json", {"include": "minimal"}, without_ttf,
             "Demo/common/fonts.json: [2].ttf: required member 'ttf' missing or not a str"),
        ]
        for name, package, font_list, expected in cases:
            with self.subTest(name):
                self.child(package)
                write_json(fonts, font_list)
                for extra in ([], ["--no-validate"]):
                    out = os.path.join(self.tmp, "out")
                    run = run_tool("--source", self.base, "--source", self.more, "--variant", "child",
                                   "--out", out, *extra)
                    self.assertNotEqual(run.returncode, 0)
                    self.assertNotIn("Traceback", run.stderr)
                    self.assertEqual(run.stderr.splitlines(), [expected])
                    self.assertFalse(os.path.exists(out))
        # A member the own package.json leaves out comes from the included one.
        write_json(fonts, good_fonts)
        self.child({"include": "minimal"})
        self.assertEqual(self.load().problems.lines, [])

    def test_control_functions_and_source_id_tables(self):
        definition = {"id": 3001, "kind": "cfp", "param_ext_id": 13001, "ptype": "uint8", "default": 0}
        cfunct_param = {"id": 978, "kind": "cfunct", "param_ext_id": 10978, "ptype": "uint8", "default": 0}
        cases = [
            ("source id without definition",
             [{"type": "array_setpoint_source_id", "parameter_ids": [3001, 3002]}, definition],
             ["More/child/uidl/0.json: [0].parameter_ids[1]: parameter 3002 has no definition"], []),
            ("control-function parameter without definition",
             [{"cfunct_id": 1, "app_type": 1, "sys_type": 1, "cfunct_parameter": [1000, 4711]}],
             ["More/child/uidl/0.json: [0].cfunct_parameter[1]: parameter 4711 has no definition"], []),
            ("control function twice",
             [{"cfunct_id": 1, "app_type": 1}, {"cfunct_id": 1, "app_type": 2}],
             ["More/child/uidl/0.json: [1].cfunct_id: control function 1 defined twice"], []),
            ("missing app_type is a warning",
             [{"cfunct_id": 5, "sys_type": 1, "cfunct_parameter": []},
              {"type": "array_source_id_sensor_1", "parameter_ids": [3001]}, definition, cfunct_param],
             [], ["More/child/uidl/0.json: [0]: warning: control function 5 has no \"app_type\""]),
        ]
        for name, entries, problems, warnings in cases:
            with self.subTest(name):
                shutil.rmtree(os.path.join(self.more, "child"), ignore_errors=True)
                self.child({"include": "minimal"}, entries)
                pkg = self.load()
                self.assertEqual(pkg.problems.lines, problems)
                self.assertEqual(pkg.problems.warnings, warnings)
        run, out = self.build()
        self.assertEqual(run.returncode, 0, run.stderr)
        for table in ("pump_parameters.json", "pump_parameters_still.json"):
            params = read_json(os.path.join(out, table))["parameters"]
            self.assertNotIn(978, [p["id"] for p in params])
            self.assertNotIn(4, [p["paramType"] for p in params])
            self.assertIn(3001, [p["id"] for p in params])


class DemoPackages(unittest.TestCase):
    """Every variant and fixture of the project, built twice."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(dir=os.environ.get("PB_TMP"))
        jobs = []
        for name in VARIANTS:
            for n in (1, 2):
                jobs.append((name, n, ["--source", DEMO]))
        for name in sorted(os.listdir(FIXTURES)):
            extra = ["--no-validate"] if name in BROKEN else []
            for n in (1, 2):
                jobs.append((name, n, ["--source", DEMO, "--source", FIXTURES] + extra))

        def build(job):
            name, n, args = job
            out = os.path.join(cls.tmp, "%s.%d" % (name, n))
            return name, n, run_tool(*(args + ["--variant", name, "--out", out]))

        with ThreadPoolExecutor(max_workers=3) as pool:
            cls.runs = {(name, n): run for name, n, run in pool.map(build, jobs)}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def out(self, name, n=1):
        return os.path.join(self.tmp, "%s.%d" % (name, n))

    def test_two_builds_of_every_variant_and_fixture_are_byte_identical(self):
        self.assertEqual(sorted(name for name, n in self.runs if n == 1),
                         sorted(list(VARIANTS) + list(BUILDING_FIXTURES) + list(BROKEN)))
        for (name, n), run in sorted(self.runs.items()):
            if n == 2:
                continue
            with self.subTest(name):
                self.assertEqual(run.returncode, 0, run.stderr)
                a, b = self.out(name, 1), self.out(name, 2)
                count = 0
                for root, _, files in os.walk(a):
                    for f in files:
                        count += 1
                        other = os.path.join(b, os.path.relpath(root, a), f)
                        self.assertTrue(filecmp.cmp(os.path.join(root, f), other, shallow=False), other)
                self.assertGreater(count, 100)

    def test_broken_fixtures_are_refused_with_their_fault(self):
        for name, fault in BROKEN.items():
            with self.subTest(name):
                out = os.path.join(self.tmp, name + ".refused")
                run = run_tool("--source", DEMO, "--source", FIXTURES, "--variant", name, "--out", out)
                self.assertNotEqual(run.returncode, 0)
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn(fault, lines[0])
                self.assertFalse(os.path.exists(out))
                self.assertTrue(os.path.isfile(os.path.join(self.out(name), "package_index.json")))

    def test_the_still_table_differs_only_in_behaviours_and_still_values(self):
        still_values = {1001: 12.5, 1301: 50, 952: 1704067500}
        for name in VARIANTS + BUILDING_FIXTURES:
            with self.subTest(name):
                normal = read_json(os.path.join(self.out(name), "pump_parameters.json"))
                still = read_json(os.path.join(self.out(name), "pump_parameters_still.json"))
                self.assertEqual({k: v for k, v in normal.items() if k != "parameters"},
                                 {k: v for k, v in still.items() if k != "parameters"})
                self.assertEqual([p["id"] for p in normal["parameters"]], [p["id"] for p in still["parameters"]])
                for a, b in zip(normal["parameters"], still["parameters"]):
                    if "behaviour" in a:
                        self.assertIsNone(b["behaviour"])
                    if a["id"] in still_values:
                        self.assertEqual(b["value"], still_values[a["id"]])
                    self.assertEqual({k: v for k, v in a.items() if k not in ("behaviour", "value")},
                                     {k: v for k, v in b.items() if k not in ("behaviour", "value")})
                    if a["id"] not in still_values:
                        self.assertEqual(a["value"], b["value"])
                ids = [p["id"] for p in normal["parameters"]]
                self.assertIn(1001, ids)
                self.assertEqual(952 in ids, name != "minimal" and name != "menu7")

    def test_cfunct_definitions_stay_out_of_both_pump_tables(self):
        index = read_json(os.path.join(self.out("cfunct"), "package_index.json"))
        self.assertEqual(index["parameters"]["cfunc_setpoint_source_id_k35z"], 978)
        for table in ("pump_parameters.json", "pump_parameters_still.json"):
            params = read_json(os.path.join(self.out("cfunct"), table))["parameters"]
            ids = [p["id"] for p in params]
            self.assertFalse(set(range(978, 984)) & set(ids))
            self.assertNotIn(4, [p["paramType"] for p in params])
            self.assertIn(977, ids)
        self.assertIn("warning: control function 5 has no \"app_type\"", self.runs[("cfunct", 1)].stderr)


if __name__ == "__main__":
    unittest.main()
