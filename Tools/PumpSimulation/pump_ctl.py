#!/usr/bin/python3
"""One control command to a running pump simulation: prints the reply line.

Exit status 0 for an "OK" reply, 1 for "ERR", no reply within the time-out, or no
connection. Lua test files call it through io.popen.
"""

import argparse
import socket
import sys

LOOPBACK = "127.0.0.1"


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="pump_ctl.py", description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8892, metavar="N", help="control port (default 8892)")
    parser.add_argument("--timeout", type=float, default=30.0, metavar="S",
                        help="seconds to wait for the reply (default 30)")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="the command and its arguments")
    args = parser.parse_args(argv)
    if not args.command:
        parser.error("no command given")
    return args


def send(port, command, timeout):
    """The reply line without its line end, or None when none came in time."""
    with socket.create_connection((LOOPBACK, port), timeout=timeout) as conn:
        conn.sendall((command + "\n").encode("utf-8"))
        received = b""
        while b"\n" not in received:
            chunk = conn.recv(4096)
            if not chunk:
                return None
            received += chunk
    return received.split(b"\n", 1)[0].decode("utf-8", "replace").rstrip("\r")


def main(argv):
    args = parse_args(argv)
    command = " ".join(args.command)
    try:
        reply = send(args.port, command, args.timeout)
    except socket.timeout:
        print("pump_ctl: no reply to %r within %g s" % (command, args.timeout), file=sys.stderr)
        return 1
    except OSError as e:
        print("pump_ctl: cannot reach the control port %d: %s" % (args.port, e), file=sys.stderr)
        return 1
    if reply is None:
        print("pump_ctl: the connection closed without a reply to %r" % command, file=sys.stderr)
        return 1
    print(reply)
    return 0 if reply.startswith("OK") else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
