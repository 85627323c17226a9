#!/bin/bash
# The built-in unit-test mode hands a clean program to the HMI: boots the minimal demo
# with -u against the pump simulation and checks that the run passed and that the HMI
# polls none of the ids the parameter-poller cases used.
# Usage: simbra_unittest_handover.sh <simbra binary> <package folder>
set -u
simbra=$1
package=$2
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
reports="$work/reports"
# Scripting stays on for the unit-test mode; the program runs in $work, so the Lua library is
# named by its absolute path.
library="$(cd "$(dirname "$simbra")" && pwd)/scripts"

fail() { echo "FAIL: $*"; echo "--- stdout"; tail -n 40 "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# One control command; prints the reply line.
control() {
  /usr/bin/python3 - "$control_port" "$1" <<'PY'
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=20) as s:
    s.sendall((sys.argv[2] + "\n").encode())
    reply = b""
    while not reply.endswith(b"\n"):
        chunk = s.recv(65536)
        if not chunk:
            break
        reply += chunk
print(reply.decode().strip())
PY
}

cp -r "$package" "$work/base"
# Another run on this machine may hold the port for a while: 60 s at most.
start_pump_sim 30
control_port=$(sed -n 's/^READY .*control=\([0-9]*\).*/\1/p' "$work/pump_out")

(cd "$work" && exec "$simbra" -b "$work/base" -l "$library" -u -r "$reports") >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 300); do
  grep -q "Application initialization complete" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the boot"
  sleep 0.1
done
grep -q "Application initialization complete" "$work/out" || fail "the HMI did not start within 30 s"
[ "$(control "wait-connected 20")" = "OK" ] || fail "the HMI did not connect to the pump"

grep -qx "OK (122)" "$work/err" || fail "no OK (122) on standard error"
grep -q "Failures !!!" "$work/err" && fail "a failure report"
/usr/bin/python3 - "$reports/unittests/Testsresults.xml" <<'PY' || fail "the report does not hold the clean run"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
stats = {e.tag: int(e.text) for e in root.find('Statistics')}
assert stats == {'Tests': 122, 'FailuresTotal': 0, 'Errors': 0, 'Failures': 0}, stats
names = {int(t.get('id')): t.findtext('Name') for t in root.iter('Test')}
assert names[111] == 'Simbra::TEST_PS_ParameterPoller::registerHandlerPolling', names[111]
assert names[122] == 'Simbra::TEST_CO_DataContainer::checkDecrementOperators', names[122]
PY

# The poller cases polled ids 10 and 11 once and twice a second: none of it may
# reach the pump.
[ "$(control mark)" = "OK" ] || fail "mark"
sleep 5
requests=$(control requests)
/usr/bin/python3 - "$requests" <<'PY' || fail "requests for the poller cases' ids: $requests"
import json, sys
reply = sys.argv[1]
assert reply.startswith("OK "), reply
ids = {request.get("id") for request in json.loads(reply[3:])}
assert not ids & {10, 11}, sorted(ids & {10, 11})
PY

kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after SIGTERM"
wait "$pid"
status=$?
pid=
[ $status -eq 0 ] || fail "exit status $status"
echo "PASS"
