"""The pump simulation's parameter table: one entry per parameter that travels over the pump link.

The rules an entry must keep are the simulation's own (Tools/PumpSimulation/pumpsim/table.py):
the builder checks every entry with them before anything is written, so the two cannot drift
apart.
"""
import os
import sys

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "..", "..", "PumpSimulation")))

from pumpsim.table import parse_parameter  # noqa: E402
from pumpsim.values import PARAM_TYPES, Invalid  # noqa: E402

from .uidl import KINDS, PTYPES  # noqa: E402

ZERO = {"float": 0.0, "bool": False, "string": ""}
SIM_KEYS = ("readOnly", "storeOnRead", "behaviour", "argValues")


def on_the_link(definition):
    """Control functions never reach the pump simulation; every other kind does."""
    return KINDS.get(definition.get("kind")) in PARAM_TYPES


def entry(pid, definition, sim, name):
    """The table entry of a parameter; sim is the source's "sim" map (may be empty)."""
    ptype = definition.get("ptype")
    value = sim.get("value", definition.get("default", ZERO.get(ptype, 0)))
    if ptype == "float":
        value = float(value)
    elif ptype == "bool":
        value = bool(value)
    elif ptype != "string":
        value = int(value)
    result = {"id": pid, "name": name, "paramType": KINDS.get(definition.get("kind")),
              "extId": definition.get("param_ext_id", pid), "valueType": PTYPES.get(ptype), "value": value}
    for src, dst in (("min_value", "min"), ("max_value", "max")):
        if src in definition:
            result[dst] = definition[src]
    for key in SIM_KEYS:
        if key in sim:
            result[key] = sim[key]
    return result


def refusal(pid, definition, sim):
    """Why the pump simulation would refuse the parameter's entry, or None."""
    if not on_the_link(definition):
        return None
    try:
        parse_parameter(entry(pid, definition, sim, ""))
    except (Invalid, TypeError, ValueError, OverflowError) as e:
        return str(e)
    return None
