import filecmp
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from packagebuilder.build import Package

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "build_package.py")
DEMO = os.path.normpath(os.path.join(HERE, "..", "..", "..", "Resources", "Demo"))
SCREENS = os.path.join("minimal", "uidl", "30_screens.json")
PARAMETERS = os.path.join("minimal", "uidl", "20_parameters.json")


class Fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=os.environ.get("PB_TMP"))
        self.src = os.path.join(self.tmp, "Demo")
        self.reset_sources()

    def reset_sources(self):
        shutil.rmtree(self.src, ignore_errors=True)
        for part in ("common", "minimal", "full"):
            shutil.copytree(os.path.join(DEMO, part), os.path.join(self.src, part))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def edit(self, rel, change):
        path = os.path.join(self.src, rel)
        with open(path) as f:
            data = json.load(f)
        change(data)
        with open(path, "w") as f:
            json.dump(data, f)

    def problems(self, variant="minimal"):
        pkg = Package(self.src, variant)
        pkg.load()
        pkg.check()
        return pkg.problems.lines


def screen(data, screen_id):
    return next(e for e in data if e.get("screen_id") == screen_id)


class Validation(Fixture):
    def test_each_fault_is_named_with_file_path_and_message(self):
        cases = [
            ("unknown key name", lambda d: screen(d, 1).update(t_titel="@home_title"),
             "Demo/minimal/uidl/30_screens.json: [1].t_titel: unknown key name 't_titel'"),
            ("float64 value", lambda d: screen(d, 10)["items"][0].update(refresh=1e300),
             "[4].items[0].refresh: value 1e+300 is no finite float32"),
            ("sub-menu without title", lambda d: screen(d, 2).pop("t_title"),
             "[2]: screen type 'screen_submenu' needs \"t_title\""),
            ("element without type", lambda d: screen(d, 11)["items"][1].pop("type"),
             "[5].items[1]: element without \"type\""),
            ("main-menu item without target_icon", lambda d: screen(d, 0)["items"][0].pop("target_icon"),
             "[0].items[0]: main-menu item needs 'target_icon'"),
            ("missing text id", lambda d: screen(d, 90).update(t_info="@no_such_text"),
             "[10].t_info: unknown text '@no_such_text'"),
            ("text id beyond the texts", lambda d: screen(d, 90).update(t_info=5000),
             "[10].t_info: text id 5000 does not exist"),
            ("navigation to a missing screen", lambda d: screen(d, 2)["items"][0].update(action=["navigate", 77]),
             "[2].items[0].action[1]: action 'navigate': screen 77 does not exist"),
            ("unknown element type", lambda d: screen(d, 10)["items"][0].update(type="numerik"),
             "[4].items[0].type: unknown element type 'numerik'"),
            ("signed text id", lambda d: screen(d, 10).update(t_title=-1),
             "[4].t_title: 't_title' must be an unsigned integer"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                self.reset_sources()
                self.edit(SCREENS, change)
                lines = self.problems()
                self.assertTrue(any(expected in line for line in lines), "\n".join(lines))

    def test_pump_simulation_values_are_checked(self):
        def sim(pid, value):
            return lambda d: next(e for e in d if e.get("id") == pid).update(sim=value)
        cases = [
            ("text for uint16", sim(101, {"value": "fast"}), "[0].sim.value: value 'fast' does not fit"),
            ("uint16 overflow", sim(101, {"value": 70000}), "[0].sim.value: value 70000 does not fit"),
            ("negative unsigned", sim(101, {"value": -1}), "[0].sim.value: value -1 does not fit"),
            ("float64 for float", sim(1000, {"value": 1e300}), ".sim.value: value 1e+300 does not fit"),
            ("flag not bool", sim(101, {"readOnly": "yes"}), "[0].sim.readOnly: 'readOnly' is true or false"),
            ("sim not a map", sim(101, [1]), "[0].sim: \"sim\" is a map"),
            # What only the pump simulation's own table rules refuse.
            ("ramp that never ends", sim(101, {"behaviour": {"kind": "ramp", "from": 0, "to": 9, "step": 0,
                                                              "periodMs": 50}}),
             "[0].sim: the pump simulation refuses the entry: ramp step"),
            ("unknown behaviour", sim(101, {"behaviour": {"kind": "sine"}}),
             "[0].sim: the pump simulation refuses the entry: unknown behaviour kind \"sine\""),
            ("argument value too large", sim(101, {"argValues": [{"args": [1], "value": 70000}]}),
             "[0].sim: the pump simulation refuses the entry: argValues[0].value"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                self.reset_sources()
                self.edit(PARAMETERS, change)
                lines = self.problems()
                self.assertTrue(any(expected in line for line in lines), "\n".join(lines))

    def test_control_functions_stay_out_of_the_pump_table(self):
        self.edit(PARAMETERS, lambda d: next(e for e in d if e.get("id") == 101).update(kind="cfunct"))
        pkg = Package(self.src, "minimal")
        pkg.load()
        pkg.check()
        self.assertEqual(pkg.problems.lines, [])
        ids = [p["id"] for p in pkg.pump_table()["parameters"]]
        self.assertNotIn(101, ids)
        self.assertIn(1000, ids)

    def test_demo_sources_are_clean(self):
        for variant in ("minimal", "full"):
            with self.subTest(variant):
                self.assertEqual(self.problems(variant), [])

    def test_failure_texts_have_an_argument_for_every_placeholder(self):
        # A failure page's cause, corrective and info texts get their arguments only from
        # their own "_active" arrays; a placeholder without one shows as nothing.
        with open(os.path.join(DEMO, "common", "texts.json")) as f:
            texts = json.load(f)
        checked = 0
        for path in sorted(glob.glob(os.path.join(DEMO, "*", "uidl", "*.json"))):
            with open(path) as f:
                tables = [e for e in json.load(f) if e.get("type") == "failure_content_table"]
            for entry in (failure for table in tables for failure in table["failures"]):
                for key in ("t_info", "t_cause", "t_corrective"):
                    arguments = len(entry.get(key + "_active", []))
                    for language, text in texts[entry[key].lstrip("@")].items():
                        checked += 1
                        for index in re.findall(r"\\arg(\d+)", text):
                            with self.subTest(path=os.path.relpath(path, DEMO), code=entry["user_trouble_code"],
                                              key=key, language=language):
                                self.assertLess(int(index), arguments, text)
        self.assertGreater(checked, 50)

    def test_refused_build_writes_nothing_and_exits_non_zero(self):
        self.edit(SCREENS, lambda d: screen(d, 2).pop("t_title"))
        out = os.path.join(self.tmp, "out")
        run = subprocess.run([sys.executable, TOOL, "--source", self.src, "--variant", "minimal",
                              "--out", out], capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("needs \"t_title\"", run.stderr)
        self.assertFalse(os.path.exists(out))


class Output(Fixture):
    def build(self, out, *extra):
        run = subprocess.run([sys.executable, TOOL, "--source", self.src, "--variant", "minimal",
                              "--out", out] + list(extra), capture_output=True, text=True, timeout=240)
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_two_builds_are_byte_identical_and_install_fills_the_volume(self):
        a, b = os.path.join(self.tmp, "a"), os.path.join(self.tmp, "b")
        self.build(a)
        self.build(b, "--install", "--logo-settings")
        for root, _, files in os.walk(os.path.join(a, "simbra_update_source")):
            for name in files:
                other = os.path.join(b, os.path.relpath(root, a), name)
                self.assertTrue(filecmp.cmp(os.path.join(root, name), other, shallow=False), name)
        for name in ("pump_parameters.json", "package_index.json", "images/background_large.bmp"):
            self.assertTrue(filecmp.cmp(os.path.join(a, name), os.path.join(b, name), shallow=False), name)
        self.assertEqual(os.listdir(os.path.join(a, "target", "resources")), [])
        with open(os.path.join(b, "package_index.json")) as f:
            index = json.load(f)
        desc = os.path.join(b, "target", "package", index["description"]["name"])
        self.assertEqual(os.stat(desc).st_mtime, 1)
        self.assertEqual(sorted(os.listdir(os.path.join(b, "target", "resources"))), sorted(index["files"]))
        self.assertTrue(os.path.isfile(os.path.join(b, "target", "settings", "LogoSettings.dat")))


if __name__ == "__main__":
    unittest.main()
