#!/usr/bin/python3
"""Pump simulation: the TCP peer of the HMI's pump link.

Keeps one value per parameter, answers the HMI's JSON line requests, pushes
changes of subscribed parameters, reports pump failures, and is driven through
line commands on standard input and on a control port. The work is done by the
modules of pumpsim/: values, table, protocol, control and loop.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pumpsim.control import CONTROL_HELP  # noqa: E402
from pumpsim.loop import LOOPBACK, Simulation  # noqa: E402
from pumpsim.table import TableError, apply_overrides, load_table  # noqa: E402
from pumpsim.values import unix_now  # noqa: E402


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="pump_sim.py",
        description="Pump simulation: answers the HMI's parameter requests on %s." % LOOPBACK,
        epilog=CONTROL_HELP, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", required=True, metavar="FILE", help="the parameter table (JSON)")
    parser.add_argument("--port", type=int, default=8891, metavar="N",
                        help="wire port (default 8891; 0 picks a free port)")
    parser.add_argument("--control-port", type=int, default=8892, metavar="N",
                        help="control port (default 8892; 0 picks a free port)")
    parser.add_argument("--no-stdin", action="store_true",
                        help="do not read control commands from standard input")
    parser.add_argument("--set", action="append", default=[], metavar="ID=JSON",
                        help="override a parameter's initial value (repeatable)")
    parser.add_argument("--log", metavar="FILE", help="traffic and event log (default stderr)")
    parser.add_argument("--quiet", action="store_true", help="log only warnings and errors")
    args = parser.parse_args(argv)
    for name in ("port", "control_port"):
        if not 0 <= getattr(args, name) <= 65535:
            parser.error("--%s must be 0 to 65535" % name.replace("_", "-"))
    return args


def main(argv):
    args = parse_args(argv)
    start_time = unix_now()
    try:
        package, entries, failures = load_table(args.table, start_time)
        apply_overrides(entries, args.set)
    except TableError as e:
        print("pump_sim: %s" % e, file=sys.stderr)
        return 2
    try:
        sim = Simulation(args, package, entries, failures)
    except OSError as e:
        print("pump_sim: cannot open the log: %s" % e, file=sys.stderr)
        return 2
    if not sim.start():
        return 1
    sim.run()
    return 0


if __name__ == "__main__":
    status = main(sys.argv[1:])
    sys.stdout.flush()
    sys.stderr.flush()
    sys.exit(status)
