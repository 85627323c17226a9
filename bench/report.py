#!/usr/bin/python3
"""Turns one run's Google Benchmark JSON (and the repaint's callgrind summary) into
bench/RESULTS.md: every figure with its baseline, ratio and goal."""
import argparse
import datetime
import json
import math
import os
import statistics
import re

# Where the kit's pixels land in frame buffer 0: the host's device functions and the
# linear driver's memory hooks. Everything else in a repaint is outside the pixel writes.
# The kit's own row writers (drawing in place) count as pixel writes too; the blend of a
# glyph's pixels is inside GUI_DrawCoverage4 and counts outside.
PIXEL_WRITERS = ("SUI_fillRect", "SUI_draw32BPP", "SIM_Lin_WriteMem32", "SIM_Lin_ReadMem32", "GuiKit::fillPixels",
                 "GuiKit::convert24", "GuiKit::convert24Reversed", "GuiKit::convertOpaque", "GuiKit::maskPixels")


# Why figure 3 stays above its goal: a call-graph profile of BM_TextPage_Kit (perf record
# --call-graph dwarf, 2026-12-13, after the in-place glyph blits). Kept by hand; measure again
# when the text engine or the glyph path changes.
TEXT_PAGE_LIMIT = (
    "Figure 3's limit (perf, call graph of the text page's repaint): the text engine's own work, parsing"
    " the markup, measuring each line before painting it and asking the font for every glyph's width twice,"
    " is 22 % of the repaint, about 3.4 times the glyph memcpy by itself, before a pixel is written."
    " The rest is per glyph: the character cell filled in the normal text mode (19 %, through the fill"
    " device function, which the kit must use), the glyph's coverage blended into 32-bit pixels (31 %,"
    " eight times the bytes the 4-bit baseline copies) and a call into the kit with its lock for every"
    " character (16 %). The goal of 4 would need the engine to lay out a line once and hand the kit a run of"
    " glyphs, which is a change of the text engine, not of the kit.")


def load_runs(path):
    """name -> the run to use: the median of the repetitions, or the one run."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            runs.setdefault(b["run_name"], None)
            continue
        kind = b.get("run_type")
        if kind == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if kind == "iteration" and b["run_name"] in runs:
            continue
        runs[b["run_name"]] = b
    return runs, data.get("context", {})


def seconds(run):
    """The benchmark thread's CPU time: on a shared machine the wall time also counts the
    time the thread waited for a core."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["cpu_time"] * scale


def fmt_time(s):
    if s is None:
        return "n/a"
    for unit, f in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if s >= f:
            return "%.3g %s" % (s / f, unit)
    return "%.3g ns" % (s / 1e-9)


def ratio_row(figure, runs, ours, base, goal, note=""):
    a, b = runs.get(ours), runs.get(base)
    if a is None or b is None:
        return [figure, "n/a", "n/a", "n/a", goal_text(goal), "not measured", note]
    r = seconds(a) / seconds(b)
    return [figure, fmt_time(seconds(a)), fmt_time(seconds(b)), "%.2f" % r, goal_text(goal), verdict(r, goal), note]


def goal_text(goal):
    return "≤ %g" % goal if goal is not None else "—"


def verdict(value, goal):
    if goal is None:
        return "—"
    return "met" if value <= goal else "**missed**"


def callgrind_share(path):
    """(instructions of the repaints, those inside the pixel writers) from callgrind_annotate
    --inclusive=yes of a run that counted inside the repaints only."""
    if not path or not os.path.exists(path):
        return None
    total = None
    writers = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\s*([\d,]+) \([^)]*\)\s+(.*)$", line)
            if not m:
                continue
            ir = int(m.group(1).replace(",", ""))
            where = m.group(2)
            if where.startswith("=>"):  # a call from the function above, already in its count
                continue
            if where.startswith("PROGRAM TOTALS"):
                total = ir
                continue
            name = re.split(r"[( ]", where.split(":", 1)[-1], maxsplit=1)[0]
            if name in PIXEL_WRITERS:
                # A function may be listed twice (by source path and by binary): once is enough.
                writers[name] = max(writers.get(name, 0), ir)
    if not total:
        return None
    return total, sum(writers.values())


def fit_exponent(points):
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def size_text(n):
    return "%.0f KB" % (n / 1024) if n < 1024 * 1024 else "%.3g MB" % (n / (1024 * 1024))


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = float("nan")
    return model, os.cpu_count(), load


def program_rows(path):
    """Figures 7 and 8 from bench/program_bench.py's JSON: wall-clock times of the running
    program (its own clock), not thread CPU times."""
    if not path or not os.path.exists(path):
        return [["7-8 the running program", "n/a", "—", "—", "—", "not measured", "no program_bench.json"]]
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    f7, f8 = data["figure7"], data["figure8"]
    rows = []
    first = statistics.median(f7["first_frame_s"])
    beyond = first - f7["first_frame_fixed_wait_s"]
    rows.append(["7 start-up to the first frame, beyond the start barrier", fmt_time(max(beyond, 0)),
                 fmt_time(f7["first_frame_fixed_wait_s"]), "—", "< 0.5 s", "met" if beyond < 0.5 else "**missed**",
                 "exec to first frame %s, median of %d starts" % (fmt_time(first), len(f7["first_frame_s"]))])
    idle = f7["idle_cpu_share"]
    rows.append(["7 idle CPU, share of one core", "%.2f %%" % (100 * idle), "—", "—", "< 1 %",
                 "met" if idle < 0.01 else "**missed**", "%.0f s without input" % f7["idle_seconds"]])
    rss = f7["peak_rss_mb"]
    rows.append(["7 peak resident memory", "%.1f MB" % rss, "—", "—", "< 64 MB", "met" if rss < 64 else "**missed**",
                 ""])
    keys = sorted(f8["keys_ms"])
    if keys:
        median, worst = statistics.median(keys), keys[-1]
        rows.append(["8 key press to changed screen (sub-menu, wheel)", "%.2f ms" % median, "—", "—",
                     "< 20 ms median", "met" if median < 20 else "**missed**",
                     "worst %.2f ms of %d; %d without change" % (worst, len(keys), f8["keys_unchanged"])])
    by_type = {}
    refused = []
    for screen in f8["screens"]:
        if screen["reached"]:
            by_type.setdefault(screen["type"], []).append(screen["ms"])
        else:
            refused.append(str(screen["id"]))
    if by_type:
        worst_type = max(by_type, key=lambda t: max(by_type[t]))
        worst = max(by_type[worst_type])
        detail = ", ".join("%s %.1f" % (t, max(v)) for t, v in sorted(by_type.items()))
        if refused:
            detail += "; refused: " + " ".join(refused)
        rows.append(["8 every screen type settled after its request (worst, ms)", "%.1f ms" % worst, "—", "—",
                     "< 50 ms", "met" if worst < 50 else "**missed**", detail])
    analog = [s for s in f8["screens"] if s.get("analog") and s["reached"]]
    if analog:
        worst = max(s["ms"] for s in analog)
        rows.append(["8 analog-input editors settled after their request (worst, ms)", "%.1f ms" % worst, "—", "—",
                     "< 20 ms", "met" if worst < 20 else "**missed**",
                     ", ".join("screen %d %.1f" % (s["id"], s["ms"]) for s in analog)])
    boot = f8["boot_to_home_s"] - f8["boot_fixed_wait_s"]
    rows.append(["8 boot to the home screen, beyond the fixed waits", fmt_time(max(boot, 0)),
                 fmt_time(f8["boot_fixed_wait_s"]), "—", "< 0.5 s", "met" if boot < 0.5 else "**missed**",
                 "exec to home screen %d settled: %s" % (f8.get("home_screen", 0), fmt_time(f8["boot_to_home_s"]))])
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kit", required=True)
    parser.add_argument("--reader", required=True)
    parser.add_argument("--callgrind")
    parser.add_argument("--program")
    parser.add_argument("--repetitions", default="1")
    parser.add_argument("--load-before", default="")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    kit, _ = load_runs(args.kit)
    reader, _ = load_runs(args.reader)
    runs = dict(kit)
    runs.update(reader)
    rows = []
    rows.append(ratio_row("1 full-screen fill, kit / memset", runs, "BM_Fill_Kit", "BM_Fill_Memset", 1.5))
    rows.append(ratio_row("2 bitmap 24 bpp (streamed), kit / memcpy", runs, "BM_Bitmap24_Kit", "BM_Bitmap_Memcpy", 2))
    rows.append(ratio_row("2 BMP 24 bit, kit / memcpy", runs, "BM_BMP24_Kit", "BM_Bitmap_Memcpy", 2))
    rows.append(ratio_row("2 bitmap RLE32 (streamed), kit / memcpy", runs, "BM_BitmapRLE32_Kit", "BM_Bitmap_Memcpy", 3))
    text = runs.get("BM_TextPage_Kit")
    note = ""
    if text is not None:
        note = "%d glyphs a page; %.3g glyphs/s" % (text["glyphs"], text["glyphs"] / seconds(text))
    rows.append(ratio_row("3 text page, kit / glyph memcpy", runs, "BM_TextPage_Kit", "BM_TextPage_Memcpy", 4, note))

    repaint = runs.get("BM_ScreenRepaint")
    share = callgrind_share(args.callgrind)
    share_text = "share outside pixel writes: n/a (no callgrind)"
    if share is not None:
        total, pixels = share
        share_text = "share outside pixel writes: %.0f %% of %s instructions a repaint (callgrind)" % (
            100.0 * (total - pixels) / total, "{:,}".format(total // 20))
    if repaint is not None:
        t = seconds(repaint)
        rows.append(["4 screen repaint through the window manager", fmt_time(t), "—", "—", "< 2 ms",
                     "met" if t < 2e-3 else "**missed**", share_text])
    else:
        rows.append(["4 screen repaint through the window manager", "n/a", "—", "—", "< 2 ms", "not measured",
                     share_text])

    rows.append(ratio_row("5 UIDL walk from a buffer / msgpack-c", runs, "BM_MsgPackWalk_Buffer",
                          "BM_MsgPackUnpack_MsgpackC", 1.0))
    rows.append(ratio_row("5 UIDL walk from a file / msgpack-c", runs, "BM_MsgPackWalk_File",
                          "BM_MsgPackUnpack_MsgpackC", 1.5))
    rows.append(ratio_row("5 UIDL skip from a buffer / msgpack-c", runs, "BM_MsgPackSkip_Buffer",
                          "BM_MsgPackUnpack_MsgpackC", None, "one skip of the whole document"))
    rows.append(ratio_row("5 UIDL skip from a file / msgpack-c", runs, "BM_MsgPackSkip_File",
                          "BM_MsgPackUnpack_MsgpackC", 1.5, "one skip of the whole document"))

    index = [runs.get("BM_UidlIndex/%d" % k) for k in (1, 10, 100)]
    points = [(r["screens"], seconds(r)) for r in index if r is not None]
    per_screen = ", ".join("%d screens %s (%s a screen)" % (n, fmt_time(t), fmt_time(t / n)) for n, t in points)
    if len(points) == 3:
        k = fit_exponent(points)
        n0, n1 = points[0][0], points[-1][0]
        nlogn = math.log((n1 * math.log(n1)) / (n0 * math.log(n0))) / math.log(n1 / n0)
        base = fmt_time(points[0][1])
        rows.append(["6 UIDL index (setUidlFile), 1x / 10x / 100x: fitted exponent", "%.2f" % k, base, "—",
                     "≤ %.2f (n log n)" % nlogn, verdict(k, nlogn), per_screen])
    else:
        rows.append(["6 UIDL index (setUidlFile): fitted exponent", "n/a", "n/a", "—", "n log n", "not measured",
                     per_screen])

    rows.extend(program_rows(args.program))
    layout = [runs.get("BM_TextLayout/%d" % k) for k in (10, 100, 1024)]
    points = [(r["bytes"], seconds(r)) for r in layout if r is not None]
    per_byte = ", ".join("%s %s (%s a KB)" % (size_text(n), fmt_time(t), fmt_time(t * 1024 / n)) for n, t in points)
    if len(points) == 3:
        rows.append(["9 text layout (draw, measure, page, draw every page), 10 KB / 100 KB / 1 MB: fitted exponent",
                     "%.2f" % fit_exponent(points), fmt_time(points[0][1]), "—", "≤ 1.1",
                     verdict(fit_exponent(points), 1.1), per_byte])
    else:
        rows.append(["9 text layout: fitted exponent", "n/a", "n/a", "—", "≤ 1.1", "not measured", per_byte])

    model, cores, load = machine()
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    out = []
    out.append("# Benchmark results")
    out.append("")
    out.append("Written by `./bench.sh` on %s. Machine: %s cores, %s; load average %s before the run, %.1f after"
               " (other work may share the machine: compare ratios, not times)." % (
                   now, cores, model, args.load_before or "n/a", load))
    out.append("Times are the benchmark thread's CPU time, the median of %s repetitions; the raw output is in"
               " `kit_bench.json` and"
               " `reader_bench.json` beside this file, the repaint's instruction counts in"
               " `repaint_callgrind.txt`." % args.repetitions)
    out.append("")
    out.append("| figure | ours | baseline | ratio | goal | result | notes |")
    out.append("|---|---|---|---|---|---|---|")
    for r in rows:
        out.append("| " + " | ".join(str(c) for c in r) + " |")
    out.append("")
    out.append(TEXT_PAGE_LIMIT)
    out.append("")
    out.append("Figures 7 and 8 are wall-clock times of the running program on the full demo with the pump"
               " simulation (`program_bench.json`); the fixed waits are the kernel's start barrier (1 s) and the"
               " start-up screen's last wait (250 ms). Idle CPU is measured with the dummy video driver.")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
