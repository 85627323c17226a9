# Sourced by the system-test scripts that run the program against the fixed pump port.
# start_pump_sim <tries>: starts the pump simulation on the table in $work/base, 2 s between
# tries while another run on this machine holds the port; sets $pump, fails when it never
# got ready. Needs $work, $source_dir and the script's fail().
start_pump_sim() {
  local tries=$1
  for _ in $(seq "$tries"); do
    /usr/bin/python3 "$source_dir/Tools/PumpSimulation/pump_sim.py" --table "$work/base/pump_parameters.json" \
      --port 8891 --control-port 0 --no-stdin --quiet --log "$work/pump.log" >"$work/pump_out" 2>"$work/pump_err" &
    pump=$!
    for _ in $(seq 20); do
      grep -q '^READY ' "$work/pump_out" && break
      kill -0 "$pump" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^READY ' "$work/pump_out" && return 0
    kill "$pump" 2>/dev/null
    wait "$pump" 2>/dev/null
    pump=
    sleep 2
  done
  fail "the pump simulation did not get ready: $(cat "$work/pump_err")"
}
