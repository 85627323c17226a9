#!/bin/bash
# Boots a package with the pump simulation on its fixed port and reads whether the
# monitoring was started; the text-command server must not listen after the boot.
# Usage: simbra_monitoring.sh <simbra binary> <package folder> <Activate|Disable>
set -u
simbra=$1
package=$2
expected="$3 Monitoring"
work=$(mktemp -d)
pump=
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$pump" ] && kill "$pump" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy PYTHONDONTWRITEBYTECODE=1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=pump_sim_start.sh
. "$source_dir/Test/System/pump_sim_start.sh"

fail() { echo "FAIL: $*"; echo "--- stdout"; tail -n 40 "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# The program writes into its base folder: it gets a copy.
cp -r "$package" "$work/base"
# Another run on this machine may hold the port for a while: 20 s at most.
start_pump_sim 10

"$simbra" -b "$work/base" --disable_lua >"$work/out" 2>"$work/err" &
pid=$!
found=
for _ in $(seq 300); do
  if grep -q "Activate Monitoring\|Disable Monitoring" "$work/out"; then found=1; break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the boot"
  sleep 0.1
done
[ -n "$found" ] || fail "no monitoring line within 30 s"
grep -q "$expected" "$work/out" || fail "expected '$expected'"
for _ in $(seq 300); do
  grep -q "Application initialization complete" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the boot"
  sleep 0.1
done
# Nothing starts the text-command server: its port refuses a connection.
if (exec 3<>/dev/tcp/127.0.0.1/4343) 2>/dev/null; then fail "something listens on port 4343"; fi
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after SIGTERM"
pid=
echo "PASS"
