#!/bin/bash
# ./run.sh as a user meets it: with the pump port taken it stops with one line and starts
# no program; ended with SIGTERM it leaves neither the program nor the pump simulation.
# Usage: run_sh.sh <source folder> <build folder>
set -u
source_dir=$1
build_dir=$2
work=$(mktemp -d)
holder=
runner=
cleanup() {
  [ -n "$runner" ] && kill -KILL "$runner" 2>/dev/null
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export SIMBRA_BUILD_DIR=$build_dir SDL_VIDEODRIVER=dummy
unset DISPLAY

fail() { echo "FAIL: $*"; echo "--- stdout"; tail -n 30 "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# Port 8891 taken by a listener of our own (when something else holds it, it is taken too).
/usr/bin/python3 -c '
import socket, sys, time
s = socket.socket()
# A closed pump connection of an earlier run leaves 8891 in TIME_WAIT; that is no listener.
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", 8891)); s.listen(1)
except OSError:
    pass
print("listening", flush=True)
time.sleep(120)' >"$work/holder" &
holder=$!
for _ in $(seq 50); do grep -q listening "$work/holder" && break; sleep 0.1; done
timeout 110 "$source_dir/run.sh" --disable_lua >"$work/out" 2>"$work/err"
status=$?
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=
[ $status -ne 0 ] || fail "run.sh ended with status 0 although the pump port was taken"
[ $status -ne 124 ] || fail "run.sh did not stop within 110 s"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not exactly one line on standard error"
grep -qx "run.sh: port 8891 is in use, so the pump simulation cannot listen; end what uses it and start again" \
  "$work/err" || fail "the line does not name the port"
grep -q "argv\[ 0 \]" "$work/out" && fail "the program was started"

# Ended with SIGTERM: both processes it started are gone.
"$source_dir/run.sh" --disable_lua >"$work/out" 2>"$work/err" &
runner=$!
pids=
for _ in $(seq 1100); do
  pids=$(sed -n 's/^run.sh: pump simulation pid \([0-9]*\) .*, simbra pid \([0-9]*\)$/\1 \2/p' "$work/out")
  [ -n "$pids" ] && grep -q "Starting Application Task" "$work/out" && break
  kill -0 "$runner" 2>/dev/null || fail "run.sh ended before it started the program"
  sleep 0.1
done
[ -n "$pids" ] || fail "run.sh named no pids"
kill -TERM "$runner"
for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$runner" 2>/dev/null && fail "run.sh still running 10 s after SIGTERM"
wait "$runner"
status=$?
runner=
[ $status -eq 143 ] || fail "run.sh ended with status $status after SIGTERM"
for pid in $pids; do
  kill -0 "$pid" 2>/dev/null && fail "process $pid that run.sh started is still running"
done
echo "PASS"
