#!/bin/bash
# -h prints the usage and ends with 0 before the volume, the log or the window are used.
set -u
simbra=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy
timeout 20 "$simbra" -h -b "$work/base" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/out" "$work/err"; exit 1; }
grep -q "^USAGE: example \[options\]" "$work/out" || { echo "FAIL: no usage"; cat "$work/out"; exit 1; }
grep -q "arguments.get" "$work/out" && { echo "FAIL: start-up went on"; exit 1; }
echo "PASS"
