#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build with all
# tests, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, in the build of the fuzz targets), the threaded unit tests under
# ThreadSanitizer, and every fuzz target for a short time (libFuzzer). Prints each step's
# wall time. Exits non-zero on any failure.
#
# The tests leave the cores idle for much of their time (they wait on the program, the
# pump simulation and timers), so the two sanitizer builds run beside them at the lowest
# priority: the tests keep the cores whenever they want them.
set -uo pipefail
cd "$(dirname "$0")"
./Tools/install-deps.sh || exit 1

jobs=$(nproc)
# Twice as many tests as cores keep the cores busy while tests wait.
test_jobs=$((jobs * 2))
status=0
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"

# step <name>: ends the step before (its wall time) and starts the next.
step_name=
step_start=$SECONDS
times=()
step() {
  if [ -n "$step_name" ]; then
    local took=$((SECONDS - step_start))
    times+=("$(printf '%3d:%02d  %s' $((took / 60)) $((took % 60)) "$step_name")")
    echo "=== $step_name: $((took / 60)) min $((took % 60)) s"
  fi
  step_name=$*
  step_start=$SECONDS
  [ -n "$step_name" ] || return 0
  echo
  echo "=== $*"
}

build() { # build <dir> <target...> -- <cmake options...>
  local dir=$1; shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null &&
    cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}

# One clang build serves two steps: every object carries AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer's coverage; the unit tests link the sanitizers, the fuzz targets
# libFuzzer too. Tools/fuzz.sh uses the same folder.
build_asan() {
  CC=clang CXX=clang++ build build-fuzz -- -DSIMBRA_FUZZ=ON -DSIMBRA_UNIT_TESTS_ONLY=ON
}

# Only the targets of the threaded tests. A test of several scenarios is registered as
# <target>.<scenario>: build the target once.
build_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSIMBRA_SANITIZE=thread -DSIMBRA_UNIT_TESTS_ONLY=ON >/dev/null || return 1
  local targets
  mapfile -t targets < <(cd build-tsan && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: *//p' |
    sed 's/\..*//' | sort -u)
  [ ${#targets[@]} -gt 0 ] || { echo "no threaded tests found"; return 1; }
  cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
}

# The sanitizer builds, one after the other, in the background; each leaves its log and,
# when done, its exit status in $logs.
sanitizer_builds() {
  renice -n 19 -p "$BASHPID" >/dev/null
  build_asan >"$logs/asan-build.log" 2>&1
  echo $? >"$logs/asan-build.status"
  build_tsan >"$logs/tsan-build.log" 2>&1
  echo $? >"$logs/tsan-build.status"
}
background=
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null
}
trap '[ -z "$background" ] || kill_tree "$background"; exit 1' INT TERM

# await_build <name>: 0 when the background build <name> passed; prints its log's end if not.
await_build() {
  while [ ! -f "$logs/$1-build.status" ] && kill -0 "$background" 2>/dev/null; do sleep 1; done
  if [ "$(cat "$logs/$1-build.status" 2>/dev/null)" = 0 ]; then
    echo "(built beside the steps before; log $logs/$1-build.log)"
    return 0
  fi
  tail -n 60 "$logs/$1-build.log"
  echo "build failed (log $logs/$1-build.log)"
  return 1
}

step "format"
./Tools/check-format.sh || status=1

step "build (Release, assertions on)"
if build build -- ; then
  sanitizer_builds &
  background=$!
  step "tests (the sanitizer builds run beside them)"
  (cd build && ctest --output-on-failure -j "$test_jobs") || status=1
else
  status=1
  sanitizer_builds &
  background=$!
fi

step "build with AddressSanitizer and UndefinedBehaviorSanitizer (clang: unit tests, fuzz targets): rest"
if await_build asan; then
  asan_built=yes
  step "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  # allocator_may_return_null: tests fill the heap on purpose and expect null back.
  # detect_leaks=0: the singletons (built on first use, never destroyed) and the tasks' and
  # timers' threads still hold their memory at exit, so every run would report them.
  (cd build-fuzz &&
    ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$test_jobs" -L unit) || status=1
else
  asan_built=no
  status=1
fi

step "build with ThreadSanitizer (threaded unit tests): rest"
if await_build tsan; then
  step "threaded unit tests under ThreadSanitizer"
  (cd build-tsan &&
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --output-on-failure -j "$test_jobs" -L threads) || status=1
else
  status=1
fi
wait "$background"
background=

step "fuzz targets, 20 seconds each"
if [ $asan_built = yes ]; then
  ./Tools/fuzz.sh --ci 20 || status=1
else
  echo "fuzz: not run, the build above failed"
fi

step ""
echo
echo "=== wall time of each step (min:s)"
printf '%s\n' "${times[@]}"
echo "  total $(((SECONDS) / 60)) min $((SECONDS % 60)) s"
if [ $status -eq 0 ]; then echo "test.sh: every test passed"; else echo "test.sh: FAILED"; fi
exit $status
