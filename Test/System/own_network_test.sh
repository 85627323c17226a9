#!/bin/bash
# Two tests in namespaces of own_network.sh hold the pump port 8891 at the same time, and
# each reaches its own listener there over its loopback.
# Usage: own_network_test.sh <own_network.sh>
set -u
wrapper=$1
work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# hold <file>: listens on 8891, talks to itself through it, says "held", then holds the
# port until <file> exists.
hold='
import os, socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 8891))
s.listen(1)
c = socket.create_connection(("127.0.0.1", 8891), timeout=5)
a, _ = s.accept()
c.sendall(b"x")
assert a.recv(1) == b"x"
print("held", flush=True)
deadline = time.monotonic() + 30
while not os.path.exists(sys.argv[1]) and time.monotonic() < deadline:
    time.sleep(0.05)
'
"$wrapper" /usr/bin/python3 -c "$hold" "$work/release" >"$work/first" 2>&1 &
first=$!
for _ in $(seq 100); do grep -q held "$work/first" && break; kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
grep -q held "$work/first" || { echo "FAIL: the first test could not hold 8891: $(cat "$work/first")"; exit 1; }
touch "$work/second-go"
"$wrapper" /usr/bin/python3 -c "$hold" "$work/second-go" >"$work/second" 2>&1 ||
  { echo "FAIL: the second test could not hold 8891 beside the first: $(cat "$work/second")"; exit 1; }
grep -q held "$work/second" || { echo "FAIL: no loopback in the second test's namespace"; exit 1; }
touch "$work/release"
wait "$first" || { echo "FAIL: the first test: $(cat "$work/first")"; exit 1; }
first=
echo "both held 8891"
