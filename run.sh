#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo packages (nothing else: the
# tests are test.sh's), starts the pump simulation and then the simulator on the full
# demo. Extra arguments go to simbra. SIGTERM or SIGINT to this script end both.
# SIMBRA_BUILD_DIR picks another build folder (default: build); SIMBRA_WELCOME=1 starts
# the display with its welcome screens instead of at home.
set -euo pipefail
cd "$(dirname "$0")"
build=${SIMBRA_BUILD_DIR:-build}
pump_port=8891
control_port=8892

./Tools/install-deps.sh
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy

pump_out=$(mktemp)
pump_err=$(mktemp)
builder=
pump_sim=
simbra=
stop() { # stop <exit status>: ends what this script started, then the script
  trap - TERM INT EXIT
  # The build runs in a session of its own: end the whole of it, compilers included.
  [ -n "$builder" ] && kill -TERM -- "-$builder" 2>/dev/null
  for pid in $simbra $pump_sim; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in $builder $simbra $pump_sim; do
    wait "$pid" 2>/dev/null || true
  done
  rm -f "$pump_out" "$pump_err"
  exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT
trap 'stop $?' EXIT

# Built in the background, so that a signal reaches the trap during the build too.
setsid bash -c 'cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
  exec cmake --build "$1" -j "$(nproc)" --target simbra demo_packages' build "$build" &
builder=$!
wait "$builder"
builder=

# The demo's pump reports its first configuration as done, so the display starts at home;
# SIMBRA_WELCOME=1 leaves it undone and the display starts with the welcome screens.
initial_setup=(--set 900=true)
[ "${SIMBRA_WELCOME:-0}" = 1 ] && initial_setup=()

# Its warnings go to $build/pump_sim.log; standard error keeps only why it could not start.
/usr/bin/python3 Tools/PumpSimulation/pump_sim.py --table "$build/demo/full/pump_parameters.json" \
  --port "$pump_port" --control-port "$control_port" --no-stdin --quiet --log "$build/pump_sim.log" \
  "${initial_setup[@]}" >"$pump_out" 2>"$pump_err" &
pump_sim=$!

# The program must not start without its pump: wait for the simulation to listen.
for _ in $(seq 100); do
  grep -q '^READY ' "$pump_out" && break
  if ! kill -0 "$pump_sim" 2>/dev/null; then
    port=$(sed -n 's/.*cannot listen on [0-9.]*:\([0-9]*\).*/\1/p' "$pump_err" | head -n 1)
    if [ -n "$port" ]; then
      echo "run.sh: port $port is in use, so the pump simulation cannot listen; end what uses it and start again" >&2
    else
      echo "run.sh: the pump simulation did not start: $(head -n 1 "$pump_err")" >&2
    fi
    pump_sim=
    stop 1
  fi
  sleep 0.1
done
grep -q '^READY ' "$pump_out" || { echo "run.sh: the pump simulation did not get ready within 10 s" >&2; stop 1; }

cd "$build/bin"
# Started in the background so that a signal to this script reaches the trap at once;
# standard input stays the terminal's for the interactive Lua prompt.
./simbra -b ../demo/full "$@" <&0 &
simbra=$!
echo "run.sh: pump simulation pid $pump_sim (ports $pump_port and $control_port), simbra pid $simbra"
status=0
wait "$simbra" || status=$?
simbra=
stop "$status"
