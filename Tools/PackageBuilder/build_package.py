#!/usr/bin/python3
"""Builds a demo resource package, its volume, the window's skin and the pump simulation's table."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packagebuilder.build import DEFAULT_FONT_DIR, Package  # noqa: E402
from packagebuilder.sources import SourceError  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--source", required=True, action="append",
                    help="a sources folder; the first (Resources/Demo) holds common/, later ones variant "
                         "folders only (may be given more than once)")
    ap.add_argument("--variant", required=True, help="minimal, full, ...")
    ap.add_argument("--out", required=True, help="output folder")
    ap.add_argument("--install", action="store_true", help="also install the package into OUT/target")
    ap.add_argument("--logo-settings", action="store_true",
                    help="with --install: write settings/LogoSettings.dat naming the boot images")
    ap.add_argument("--font-dir", default=DEFAULT_FONT_DIR, help="folder of the DejaVu TrueType files")
    ap.add_argument("--no-validate", action="store_true",
                    help="write even what the validation refuses (fixtures of negative tests)")
    args = ap.parse_args(argv)
    if args.logo_settings and not args.install:
        ap.error("--logo-settings needs --install")

    pkg = Package(args.source, args.variant, args.font_dir)
    try:
        pkg.load()
        pkg.check()
        if pkg.loaded and (not pkg.problems or args.no_validate):
            pkg.make()
    except SourceError as e:
        print(e, file=sys.stderr)
        return 1
    for line in pkg.problems.warnings:
        print(line, file=sys.stderr)
    if pkg.problems:
        for line in pkg.problems.lines:
            print(line, file=sys.stderr)
        if not args.no_validate or not pkg.loaded:
            return 1
    free = pkg.write(args.out, install=args.install, logo_settings=args.logo_settings)
    print("%s: %d files, package %d bytes, volume free %d bytes"
          % (args.variant, len(pkg.files), pkg.package_size, free))
    return 0


if __name__ == "__main__":
    sys.exit(main())
