#!/usr/bin/env bash
# Runs the fuzz targets of Test/Fuzz (libFuzzer, clang) from the build folder build-fuzz.
#
#   Tools/fuzz.sh <target> <minutes>   one campaign on a developer's machine; FUZZ_JOBS=N
#                                      runs N processes (default 1)
#   Tools/fuzz.sh --ci [seconds]       every target for a short time (default 20 s), one per
#                                      core: the fuzz step of ./test.sh
#
# The corpus grows in build-fuzz/corpus/<target>, seeded from the demo and fixture packages
# of build/. A crash, a hang (2 s per input), a sanitizer report or more than 2 GB of memory
# is a finding: its input is written to build-fuzz/findings/<target>/, the path is printed
# and the script exits non-zero. Copy a fixed finding to Test/Fuzz/regressions/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."

targets=(msgpack uidl translator sif streamed_bitmap image style_settings markup datacontainer archive
         package_files pumplink)

max_len() {
  case $1 in
  sif | image | msgpack | uidl | archive) echo 32768 ;;
  translator) echo 8192 ;;
  markup | datacontainer) echo 2048 ;;
  *) echo 4096 ;;
  esac
}

dictionary() {
  case $1 in
  msgpack | uidl | translator | package_files) echo "-dict=Test/Fuzz/dict/msgpack.dict" ;;
  markup) echo "-dict=Test/Fuzz/dict/markup.dict" ;;
  pumplink) echo "-dict=Test/Fuzz/dict/pumplink.dict" ;;
  esac
}

prepare() { # prepare <target...>: builds the targets and makes the seed corpora once
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  cmake --build build --target demo_packages fixture_packages >/dev/null || return 1
  if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIMBRA_FUZZ=ON \
      >/dev/null || return 1
  fi
  cmake --build build-fuzz --target "${@/#/fuzz_}" || return 1
  [ -d build-fuzz/corpus ] || /usr/bin/python3 Test/Fuzz/make_seeds.py build build-fuzz/corpus || return 1
}

run() { # run <target> <seconds> [libFuzzer options...]: 0 without a finding
  local target=$1 seconds=$2
  shift 2
  local findings=build-fuzz/findings/$target
  mkdir -p "$findings" "build-fuzz/corpus/$target"
  local before
  before=$(ls "$findings" | wc -l)
  # shellcheck disable=SC2046
  build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=2 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" $(dictionary "$target") "$@" \
    "build-fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1
  local status=$?
  local stats
  stats=$(grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/$target.log" | tr -s ' ' | cut -d' ' -f2 |
    paste -sd' ')
  local edges
  edges=$(grep -oE 'cov: [0-9]+' "build-fuzz/$target.log" | tail -1 | cut -d' ' -f2)
  echo "fuzz $target: executions/new units ${stats:-?}, edges ${edges:-?}"
  if [ $status -ne 0 ] || [ "$(ls "$findings" | wc -l)" != "$before" ]; then
    echo "fuzz $target: FINDING (log build-fuzz/$target.log)"
    grep -E 'ERROR|SUMMARY|check failed' "build-fuzz/$target.log" | head -5
    ls -t "$findings" | head -3 | sed "s|^|  reproducer: $findings/|"
    return 1
  fi
  return 0
}

if [ "${1:-}" = "--ci" ]; then
  seconds=${2:-20}
  if ! output=$(prepare "${targets[@]}" 2>&1); then
    echo "$output" | tail -30
    echo "fuzz: build failed"
    exit 1
  fi
  status=0
  pids=()
  names=()
  # One target per core, at least two at a time.
  parallel=$(nproc)
  [ "$parallel" -ge 2 ] || parallel=2
  for target in "${targets[@]}"; do
    run "$target" "$seconds" &
    pids+=($!)
    names+=("$target")
    if [ ${#pids[@]} -eq "$parallel" ]; then
      wait "${pids[0]}" || status=1
      pids=("${pids[@]:1}")
    fi
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  exit $status
fi

if [ $# -ne 2 ] || [[ ! " ${targets[*]} " =~ " $1 " ]]; then
  echo "usage: Tools/fuzz.sh <target> <minutes> | --ci [seconds]; targets: ${targets[*]}" >&2
  exit 2
fi
prepare "$1" || exit 1
jobs=${FUZZ_JOBS:-1}
extra=()
[ "$jobs" -gt 1 ] && extra=(-fork="$jobs")
run "$1" $(($2 * 60)) "${extra[@]}"
