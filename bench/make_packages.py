#!/usr/bin/python3
"""Writes packages k times the full demo's size for the index benchmark.

Each variant includes the full demo and adds k - 1 copies of its menu and editor
screens and of its parameters under new ids, so that screens, parameters and bytes all
grow about k times. The sources go to OUT/sources, the packages to OUT/x<k>.
"""
import argparse
import copy
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEMO = os.path.join(ROOT, "Resources", "Demo")
BUILDER = os.path.join(ROOT, "Tools", "PackageBuilder", "build_package.py")

# Screen types a package may hold many of.
COPYABLE = {"screen_submenu", "editor_full", "editor_half"}
ID_STEP = 100000


def load(name):
    with open(os.path.join(DEMO, "full", "uidl", name), encoding="utf-8") as f:
        return json.load(f)


def renamed(entry, copy_no):
    out = copy.deepcopy(entry)
    if "_name" in out:
        out["_name"] = "%s_%d" % (out["_name"], copy_no)
    return out


def extra_entries(factor):
    screens = [s for s in load("30_screens.json") if s.get("type") in COPYABLE]
    parameters = [p for p in load("20_parameters.json") if "id" in p and "screen_id" not in p]
    per_copy = len(load("30_screens.json"))
    out = []
    for copy_no in range(1, factor):
        # Whole copies of the copyable screens until this copy holds as many as the demo.
        for i in range(per_copy):
            s = renamed(screens[i % len(screens)], copy_no * per_copy + i)
            s["screen_id"] = copy_no * ID_STEP + i
            out.append(s)
        for p in parameters:
            q = renamed(p, copy_no)
            q["id"] = copy_no * ID_STEP + p["id"]
            if "param_ext_id" in q:
                q["param_ext_id"] = copy_no * ID_STEP + q["param_ext_id"]
            out.append(q)
    return out


def write_variant(sources, factor):
    name = "bench_x%d" % factor
    folder = os.path.join(sources, name)
    os.makedirs(os.path.join(folder, "uidl"), exist_ok=True)
    with open(os.path.join(folder, "package.json"), "w", encoding="utf-8") as f:
        json.dump({"include": "full", "description": "BenchX%d.uipd" % factor}, f)
    with open(os.path.join(folder, "uidl", "90_bench.json"), "w", encoding="utf-8") as f:
        json.dump(extra_entries(factor), f)
    return name


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--factor", type=int, action="append", required=True)
    args = parser.parse_args()
    sources = os.path.join(args.out, "sources")
    for factor in args.factor:
        variant = write_variant(sources, factor)
        result = subprocess.run([sys.executable, BUILDER, "--source", DEMO, "--source", sources,
                                 "--variant", variant, "--out", os.path.join(args.out, "x%d" % factor)],
                                env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        if result.returncode != 0:
            sys.exit("make_packages: the builder refused %s" % variant)


if __name__ == "__main__":
    main()
