#!/bin/bash
# Exit statuses and messages of the command line, as a script that starts the program sees them.
# Usage: simbra_command_line.sh <simbra binary>
set -u
simbra=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy

fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; exit 1; }

# <expected status> <words...>: the program stops on its own.
expect_status() {
  local want=$1
  shift
  timeout 20 "$simbra" "$@" >"$work/out" 2>&1
  local got=$?
  [ "$got" -eq "$want" ] || fail "'$*' ended with status $got instead of $want"
  grep -q "arguments.get" "$work/out" && fail "'$*' went on with the start-up"
  return 0
}

expect_status 0 -h
expect_status 0 --help --bogus
expect_status 2 --bogus
grep -q "ERR: UNKNOWN option: --bogus" "$work/out" || fail "unknown option not named"
expect_status 2 -x
expect_status 2 -u -b
grep -q "Option 'b' requires an argument" "$work/out" || fail "missing value not named"

# A level that is no level and a base directory that does not exist: one line each, and
# the program starts as before.
"$simbra" --disable_lua --log_level=LOUD -b "$work/none" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 150); do
  grep -q "Starting Application Task" "$work/out" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -TERM $pid 2>/dev/null
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill -KILL $pid; fail "still running 5 s after SIGTERM"; fi
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"
[ "$(grep -c "ERR: --log_level LOUD is no log level; accepted are RELEASE, ERROR, WARNING, INFO, TRACE" "$work/out")" -eq 1 ] ||
  fail "no single log-level line"
[ "$(grep -c "ERR: -b/--base_dir_uidl $work/none is no existing directory" "$work/out")" -eq 1 ] ||
  fail "no single base-directory line"
grep -q "INFO: arguments.getBaseDiretory(): $work/none" "$work/out" || fail "start-up did not go on at level INFO"
echo "PASS"
