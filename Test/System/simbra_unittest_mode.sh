#!/bin/bash
# The built-in unit-test mode of the real program: runs it headless before the HMI
# starts, then ends the program with SIGTERM and checks the reports it left.
# Usage: simbra_unittest_mode.sh <simbra binary> <default|disabled|replace|blocked|trace>
set -u
simbra=$1
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy
reports="$work/reports"
# The unit-test mode needs scripting on; the program runs in $work, so the Lua library is
# named by its absolute path.
library="$(cd "$(dirname "$simbra")" && pwd)/scripts"

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# Starts the program in $work with the given options, waits until the HMI runs, ends it
# with SIGTERM and expects status 0.
run_simbra() {
  (cd "$work" && exec "$simbra" -b "$work/base" -l "$library" "$@") >"$work/out" 2>"$work/err" &
  local pid=$!
  for _ in $(seq 150); do
    grep -q "Application initialization complete" "$work/out" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  grep -q "Application initialization complete" "$work/out" || { kill -KILL $pid 2>/dev/null; fail "the HMI did not start"; }
  kill -TERM $pid
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then kill -KILL $pid; fail "still running 5 s after SIGTERM"; fi
  wait $pid
  local status=$?
  [ $status -eq 0 ] || fail "exit status $status"
}

# Line number of the first output line holding the text, or nothing.
line_of() { grep -n -F -- "$1" "$work/out" | head -1 | cut -d: -f1; }

expect_in_order() {
  local previous=0 text number
  for text in "$@"; do
    number=$(line_of "$text")
    [ -n "$number" ] || fail "missing line: $text"
    [ "$number" -gt "$previous" ] || fail "out of order: $text"
    previous=$number
  done
}

# Checks an XML report of a clean run: declared encoding, counts and case names by position.
expect_clean_report() {
  /usr/bin/python3 - "$1" <<'PY' || fail "report $1 does not hold the clean run"
import sys, xml.etree.ElementTree as ET
path = sys.argv[1]
with open(path, 'rb') as f:
    head = f.readline().decode('ascii')
assert "encoding='ISO-8859-1'" in head, head
root = ET.parse(path).getroot()
stats = {e.tag: int(e.text) for e in root.find('Statistics')}
assert stats == {'Tests': 122, 'FailuresTotal': 0, 'Errors': 0, 'Failures': 0}, stats
names = {int(t.get('id')): t.findtext('Name') for t in root.iter('Test')}
expected = {1: 'TEST_TE_Utf8 - utf8AsciiStringLen', 16: 'TEST_APP_Application - addEventAValidEvent',
            52: 'TEST_APP_Event - compareDifferentAccepted1', 110: 'TEST_APP_Event - compareUnusedMemory',
            111: 'Simbra::TEST_PS_ParameterPoller::registerHandlerPolling',
            122: 'Simbra::TEST_CO_DataContainer::checkDecrementOperators'}
for number, name in expected.items():
    assert names.get(number) == name, (number, names.get(number))
assert len(names) == 122, len(names)
PY
}

case "$case_name" in
default)
  echo "someone else's scratch file" >"$work/fixture.dat"
  run_simbra -u -r "$reports"
  grep -qx "OK (122)" "$work/err" || fail "no OK (122) on standard error"
  grep -q "Failures !!!" "$work/err" && fail "a failure report after a clean run"
  expect_in_order "INFO: start unittests ..." "INFO: SimbraCppUnittests::runAllTests()" \
    "INFO: finished unittests, results placed at: $reports/unittests" \
    "INFO: name of test results: Testsresults.xml" "Application initialization complete"
  [ "$(grep -c " : OK$" "$work/out")" -eq 122 ] || fail "not 122 progress lines"
  [ "$(grep -m1 " : OK$" "$work/out")" = "TEST_TE_Utf8 - utf8AsciiStringLen : OK" ] || fail "first progress line"
  [ "$(grep -n " : OK$" "$work/out" | tail -1 | cut -d: -f1)" -lt "$(line_of "Application initialization complete")" ] ||
    fail "progress after the HMI started"
  expect_clean_report "$reports/unittests/Testsresults.xml"
  [ -e "$work/fixture.dat" ] && fail "fixture.dat left in the working directory"
  ;;
disabled)
  run_simbra -u --disable_lua -r "$reports"
  grep -v "arguments\." "$work/out" | grep -q -e "unittests" -e "SimbraCppUnittests" && fail "unit-test lines without Lua"
  grep -q " : OK$" "$work/out" && fail "progress lines without Lua"
  [ -e "$reports/unittests" ] && fail "a report without Lua"
  ;;
replace)
  mkdir -p "$reports/ut"
  head -c 102400 /dev/urandom >"$reports/ut/custom.xml"
  run_simbra -u -r "$reports" -f custom.xml --report_dir_unittest ut
  grep -q "INFO: finished unittests, results placed at: $reports/ut$" "$work/out" || fail "success line"
  grep -q "INFO: name of test results: custom.xml$" "$work/out" || fail "file-name line"
  expect_clean_report "$reports/ut/custom.xml"
  ;;
blocked)
  mkdir -p "$reports"
  echo "not a directory" >"$reports/unittests"
  run_simbra -u -r "$reports"
  grep -q "ERR: Cannot write unit-test report '$reports/unittests/Testsresults.xml': " "$work/out" ||
    fail "no line naming the report"
  grep -q "ERR: Error during execute cpp unittests" "$work/out" || fail "no start-up ERROR line"
  grep -q "finished unittests, results placed" "$work/out" && fail "success line despite the missing report"
  grep -qx "OK (122)" "$work/err" || fail "the cases did not run"
  ;;
trace)
  run_simbra -u -r "$reports" --log_level TRACE
  expect_in_order "TRAC: SimbraCppUnittests::SimbraCppUnittests()" "INFO: SimbraCppUnittests::runAllTests()" \
    "TRAC: finished unittests ..." "TRAC: SimbraCppUnittests::~SimbraCppUnittests()"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
grep -q "Unit-test stand-in" "$work/out" && fail "the stand-in ran"
echo "PASS"
