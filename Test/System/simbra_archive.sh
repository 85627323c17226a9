#!/bin/bash
# Unpacks a password-protected package archive into the volume at start-up.
# Usage: simbra_archive.sh <simbra binary>
set -u
simbra=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy
password='S3cret-Pump-Pw'

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

mkdir -p "$work/src/package/fonts" "$work/base/target"
echo "font" >"$work/src/package/fonts/a.sif"
echo "list" >"$work/src/UiPackageList.uipl"
(cd "$work/src" && zip -q -r -P "$password" ../pkg.zip package UiPackageList.uipl) || fail "zip"

"$simbra" -b "$work/base" --disable_lua --zip_file_name "$work/pkg.zip" --zip_file_password "$password" \
  >"$work/out" 2>"$work/err" &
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

[ "$(cat "$work/base/target/package/fonts/a.sif" 2>/dev/null)" = "font" ] || fail "nested file not unpacked"
[ "$(cat "$work/base/target/UiPackageList.uipl" 2>/dev/null)" = "list" ] || fail "top-level file not unpacked"
grep -q -- "$password" "$work/out" "$work/err" && fail "the password was printed"
echo "PASS"
