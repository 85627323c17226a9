#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build with all
# tests, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded unit tests under ThreadSanitizer, and every fuzz target for a short
# time (clang, libFuzzer). Prints each step's wall time. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
./Tools/install-deps.sh || exit 1

jobs=$(nproc)
status=0
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy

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

step "format"
./Tools/check-format.sh || status=1

step "build (Release, assertions on)"
if build build -- ; then
  step "tests"
  (cd build && ctest --output-on-failure -j "$jobs") || status=1
else
  status=1
fi

step "build with AddressSanitizer and UndefinedBehaviorSanitizer (unit tests)"
if build build-asan -- -DSIMBRA_SANITIZE=address,undefined -DSIMBRA_UNIT_TESTS_ONLY=ON; then
  step "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  # allocator_may_return_null: tests fill the heap on purpose and expect null back.
  # detect_leaks=0: the singletons (built on first use, never destroyed) and the tasks' and
  # timers' threads still hold their memory at exit, so every run would report them.
  (cd build-asan &&
    ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -L unit) || status=1
else
  status=1
fi

step "build with ThreadSanitizer (threaded unit tests)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSIMBRA_SANITIZE=thread -DSIMBRA_UNIT_TESTS_ONLY=ON >/dev/null || status=1
# A test of several scenarios is registered as <target>.<scenario>: build the target once.
mapfile -t tsan_targets < <(cd build-tsan && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: *//p' |
  sed 's/\..*//' | sort -u)
if [ ${#tsan_targets[@]} -gt 0 ]; then
  if cmake --build build-tsan -j "$jobs" --target "${tsan_targets[@]}"; then
    step "threaded unit tests under ThreadSanitizer"
    (cd build-tsan &&
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      ctest --output-on-failure -j "$jobs" -L threads) || status=1
  else
    status=1
  fi
fi

step "fuzz targets, 20 seconds each"
./Tools/fuzz.sh --ci 20 || status=1

step ""
echo
echo "=== wall time of each step (min:s)"
printf '%s\n' "${times[@]}"
echo "  total $(((SECONDS) / 60)) min $((SECONDS % 60)) s"
if [ $status -eq 0 ]; then echo "test.sh: every test passed"; else echo "test.sh: FAILED"; fi
exit $status
