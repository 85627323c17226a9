#!/usr/bin/env bash
# Builds and runs the benchmarks (figures of bench/README.md) and writes bench/RESULTS.md,
# with the raw Google Benchmark output (JSON) and the repaint's instruction counts beside it.
# SIMBRA_BUILD_DIR picks the build folder (default build/), SIMBRA_BENCH_REPETITIONS the
# repetitions of each benchmark (default 3).
set -euo pipefail
cd "$(dirname "$0")"
SIMBRA_BENCH_TOOLS=1 ./Tools/install-deps.sh

build=${SIMBRA_BUILD_DIR:-build}
reps=${SIMBRA_BENCH_REPETITIONS:-3}
jobs=$(nproc)
load_before=$(cut -d' ' -f1 /proc/loadavg)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target kit_bench reader_bench simbra demo_packages

packages=$(mktemp -d)
trap 'rm -rf "$packages"' EXIT
echo "bench.sh: building the packages 10 and 100 times the full demo"
/usr/bin/python3 bench/make_packages.py --out "$packages" --factor 10 --factor 100 >/dev/null

run() { # run <name> [env...]
  local name=$1; shift
  echo "bench.sh: $name"
  env "$@" "$build/bench/$name" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="bench/$name.json" --benchmark_out_format=json
}
run kit_bench
run reader_bench SIMBRA_BENCH_PACKAGES="$packages"

echo "bench.sh: instruction counts of 20 repaints (callgrind)"
valgrind --tool=callgrind --callgrind-out-file="$packages/callgrind.out" \
  --toggle-collect='*benchRepaintOnce*' "$build/bench/kit_bench" --repaints 20 >/dev/null 2>&1
callgrind_annotate --inclusive=yes --threshold=100 "$packages/callgrind.out" >"$packages/callgrind.txt" 2>/dev/null
# The summary, the heaviest functions and every frame-buffer write of the repaints.
{ sed -n '1,50p' "$packages/callgrind.txt"; echo "..."
  grep -E 'SUI_FrameBuffer.cpp:(SUI_|SIM_)' "$packages/callgrind.txt" || true; } >bench/repaint_callgrind.txt

echo "bench.sh: the running program and its screens"
/usr/bin/python3 bench/program_bench.py --build "$build" --out bench/program_bench.json

/usr/bin/python3 bench/report.py --kit bench/kit_bench.json --reader bench/reader_bench.json \
  --callgrind bench/repaint_callgrind.txt --program bench/program_bench.json --repetitions "$reps" --load-before "$load_before" \
  --out bench/RESULTS.md
