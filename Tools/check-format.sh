#!/usr/bin/env bash
# Fails, naming the files, when a tracked C or C++ file differs from what clang-format makes of it.
# Fix with: git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format -i
set -uo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z '*.c' '*.cpp' '*.h' '*.hpp' |
  xargs -0 -r -n 40 -P "$(nproc)" clang-format --dry-run -Werror 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$report" ]; then
  echo "check-format: not formatted (run clang-format -i on them):"
  echo "$report" | sed 's/^/  /'
  exit 1
fi
echo "check-format: every C and C++ file is formatted"
