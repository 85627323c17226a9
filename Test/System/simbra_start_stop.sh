#!/bin/bash
# Starts the real program headless and ends it with a signal, as a user's shell would.
# Usage: simbra_start_stop.sh <simbra binary> <TERM|INT>
set -u
simbra=$1
signal=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# Waits up to $2 tenths of a second for a line matching $1 in the output.
wait_for_line() {
  for _ in $(seq "$2"); do
    grep -q -- "$1" "$work/out" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A background job of a script starts with SIGINT ignored; a shell user's program does not.
env --default-signal=INT "$simbra" -b "$work/base" --disable_lua >"$work/out" 2>"$work/err" &
pid=$!
wait_for_line "Starting Application Task" 150 || { kill -KILL $pid 2>/dev/null; fail "the HMI task did not run"; }
kill -"$signal" $pid
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill -KILL $pid; fail "still running 5 s after SIG$signal"; fi
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status after SIG$signal"

grep -qx "argv\[ 0 \]: $simbra" "$work/out" || fail "program path not echoed"
grep -qx "argv\[ 1 \]: -b" "$work/out" || fail "first option not echoed"
settings=$(grep -c "INFO: arguments\.get" "$work/out")
[ "$settings" -eq 13 ] || fail "$settings settings lines instead of 13"
if [ -d "$(dirname "$simbra")/images" ]; then
  grep -q "Failed to draw image" "$work/out" && fail "skin images not loaded"
fi
echo "PASS"
