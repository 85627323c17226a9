#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo package, starts the pump
# simulation and then the simulator on the full demo. Extra arguments go to simbra.
set -euo pipefail
cd "$(dirname "$0")"
./Tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy
cd build/bin
exec ./simbra "$@"
