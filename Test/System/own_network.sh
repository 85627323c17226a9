#!/bin/bash
# Runs a test in a network namespace of its own with its loopback up: the pump port 8891
# there is the test's alone, so such tests run side by side and never meet a program of
# the machine on that port. Usage: own_network.sh <command> [arguments...]
# (Test/System/CMakeLists.txt uses it where `unshare -n` works, else the CTest lock.)
exec unshare -n /bin/bash -c '
/usr/bin/python3 -c "
import fcntl, socket, struct
# SIOCGIFFLAGS and SIOCSIFFLAGS on struct ifreq: set IFF_UP on lo.
s = socket.socket()
flags = struct.unpack(\"16sH22x\", fcntl.ioctl(s, 0x8913, struct.pack(\"16sH22x\", b\"lo\", 0)))[1]
fcntl.ioctl(s, 0x8914, struct.pack(\"16sH22x\", b\"lo\", flags | 1))
" || { echo "own_network.sh: cannot bring the loopback up" >&2; exit 1; }
exec "$@"' own_network "$@"
