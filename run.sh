#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo packages, starts the pump
# simulation and then the simulator on the full demo. Extra arguments go to simbra.
set -euo pipefail
cd "$(dirname "$0")"
./Tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy

/usr/bin/python3 Tools/PumpSimulation/pump_sim.py --table build/demo/full/pump_parameters.json \
  --no-stdin --quiet &
pump_sim=$!
trap 'kill "$pump_sim" 2>/dev/null || true' EXIT

cd build/bin
status=0
./simbra -b ../demo/full "$@" || status=$?
exit $status
