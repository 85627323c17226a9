#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets from what a build made: the demo
packages (<build>/demo/*) and the system tests' fixture packages (<build>/fixtures/*),
plus a few small inputs made here (images the packages lack, archives, settings
files). Nothing of it is checked in.

    make_seeds.py <build folder> <corpus folder>

writes <corpus folder>/<target>/<sha1> files."""

import hashlib
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

import msgpack
from PIL import Image

# Seeds per target at most, smallest first: the campaigns of ./test.sh are short.
MAX_SEEDS = 40
ARCHIVE_PASSWORD = "fuzz-Pw1"  # the archive target's password


def files_by_extension(roots, extensions):
    found = []
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if os.path.splitext(name)[1].lower() in extensions:
                    found.append(os.path.join(folder, name))
    return found


def unique_contents(paths, limit=MAX_SEEDS):
    seen = {}
    for path in sorted(paths, key=lambda p: (os.path.getsize(p), p)):
        with open(path, "rb") as f:
            data = f.read()
        seen.setdefault(hashlib.sha1(data).hexdigest(), data)
    return list(seen.values())[:limit]


def spread_streamed_bitmaps(paths):
    """One bitmap of each format code (header bytes 2..3), smallest first."""
    by_format = {}
    for path in sorted(paths, key=lambda p: (os.path.getsize(p), p)):
        with open(path, "rb") as f:
            data = f.read()
        by_format.setdefault(data[2:4], []).append(data)
    seeds = []
    while len(seeds) < MAX_SEEDS and any(by_format.values()):
        for kind in sorted(by_format):
            if by_format[kind] and len(seeds) < MAX_SEEDS:
                seeds.append(by_format[kind].pop(0))
    return seeds


def texts_of(translation_files):
    """The texts of the translation files, markup first."""
    texts = set()
    for path in translation_files:
        with open(path, "rb") as f:
            try:
                unpacker = msgpack.Unpacker(f, raw=True, strict_map_key=False)
                for item in unpacker:
                    collect_strings(item, texts)
            except Exception:  # a deliberately broken fixture
                continue
    ordered = sorted(texts, key=lambda t: (b"\\" not in t, len(t), t))
    return ordered[:MAX_SEEDS]


def collect_strings(item, out):
    if isinstance(item, bytes):
        out.add(item)
    elif isinstance(item, dict):
        for k, v in item.items():
            collect_strings(k, out)
            collect_strings(v, out)
    elif isinstance(item, (list, tuple)):
        for v in item:
            collect_strings(v, out)


def small_images():
    seeds = []
    for mode, size in (("RGB", (3, 2)), ("P", (5, 4)), ("L", (2, 7))):
        image = Image.new(mode, size)
        for x in range(size[0]):
            for y in range(size[1]):
                image.putpixel((x, y), (x * 40, y * 30, 99) if mode == "RGB" else (x + y) * 20)
        for fmt in ("GIF", "JPEG", "BMP"):
            if fmt == "JPEG" and mode == "P":
                continue
            out = io.BytesIO()
            image.save(out, fmt)
            seeds.append(out.getvalue())
    return seeds


def settings_files():
    """Headers for 4-byte and 512-byte records, with a few records each."""
    seeds = []
    for record in (4, 512):
        header = struct.pack("<BxxxIIHH", 0, 1, record, 0, 0)
        body = b"".join(struct.pack("<I", key) + bytes([key]) * record for key in (1, 7, 1))
        seeds.append(header + body)
        seeds.append(header + body[: record + 2])
    return seeds


def archives(source_files):
    """Small ZIP archives: stored and deflated entries, folders, an encrypted entry
    where the zip tools are there, and entry names that try to leave the target."""
    payloads = [(os.path.basename(p), open(p, "rb").read()[:600]) for p in source_files[:3]]
    seeds = []
    for compression in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", compression) as z:
            z.writestr("package/", b"")
            for name, data in payloads:
                z.writestr("package/" + name, data)
            z.writestr("UiPackageList.uipl", b"\x80")
        seeds.append(out.getvalue())
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name in ("../outside", "/absolute", "a/../../b", "ok/./x"):
            z.writestr(zipfile.ZipInfo(name), b"x")
    seeds.append(out.getvalue())
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "secret.txt"), "wb") as f:
            f.write(b"secret text " * 8)
        for command in (["zip", "-q", "-P", ARCHIVE_PASSWORD, "enc.zip", "secret.txt"],
                        ["7z", "a", "-tzip", "-mem=AES256", "-p" + ARCHIVE_PASSWORD, "enc.zip", "secret.txt"]):
            try:
                subprocess.run(command, cwd=work, check=True, stdout=subprocess.DEVNULL)
            except (OSError, subprocess.CalledProcessError):
                continue
            with open(os.path.join(work, "enc.zip"), "rb") as f:
                seeds.append(f.read())
            os.remove(os.path.join(work, "enc.zip"))
    return seeds


def pump_link_lines():
    """Answers of the pump simulation as the link carries them, one JSON object a line."""
    base = '{"objectType":"Parameter","responseType":%d,"id":101,"extId":202,"valueType":%d,' \
           '"value":%s,"paramType":2,"valid":true}\n'
    lines = [base % (0, 7, "50"), base % (1, 7, "65535"), base % (2, 10, '"text"'), base % (0, 11, "1.5"),
             base % (5, 7, "-1"), base % (4, 3, "true")]
    return [line.encode() for line in lines] + ["".join(lines[:3]).encode(), b'{"objectType":"Parameter"']


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, corpus = sys.argv[1], sys.argv[2]
    roots = [os.path.join(build, "demo"), os.path.join(build, "fixtures")]
    ext = lambda *e: files_by_extension(roots, set(e))
    translations = ext(".tr")
    seeds = {
        "msgpack": unique_contents(ext(".uidl"), 5) + unique_contents(ext(".tr", ".sty", ".uipl", ".uipd", ".cfp")),
        "uidl": unique_contents(ext(".uidl")),
        "translator": unique_contents(translations),
        "sif": unique_contents(ext(".sif")),
        "streamed_bitmap": spread_streamed_bitmaps(ext(".dta")),
        "image": unique_contents(ext(".bmp"), 10) + small_images(),
        "style_settings": unique_contents(ext(".sty")) + settings_files(),
        "markup": texts_of(translations),
        "datacontainer": texts_of(translations)[:10] + [bytes(range(12)), b"\x05\x00\x00\x00\x04\x00\x00\x00abcd"],
        "archive": archives(sorted(ext(".sif", ".sty"))),
        "package_files": unique_contents(ext(".uipl", ".uipd")),
        "pumplink": pump_link_lines(),
    }
    for target, items in seeds.items():
        folder = os.path.join(corpus, target)
        os.makedirs(folder, exist_ok=True)
        for data in items:
            with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
                f.write(data)
        print("%-16s %3d seeds" % (target, len(items)))


if __name__ == "__main__":
    main()
