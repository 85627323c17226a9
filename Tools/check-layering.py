#!/usr/bin/python3
"""Fails on an #include that reaches up a layer outside the table of seams below.

Reads every source and header of Source/ and Tools/Simbra/, finds the header each
quoted or angled include names among the tree's own headers (system and library
headers are not ours and pass), and compares the two files' layers.
Usage: check-layering.py [repository root]; exit status 1 on any upward edge.
"""

import fnmatch
import os
import re
import sys

# Lowest first. A file may include its own layer and any below it.
# Analysis stands with Core: the log handler writes through Core's files and every Core
# component logs, so neither can sit under the other.
LAYERS = [
    ("platform", ["Tools/Simbra/embOS", "Tools/Simbra/emFile", "Tools/Simbra/emWin",
                  "Tools/Simbra/BSP", "Tools/Simbra/HAL"]),
    ("core", ["Source/ThirdParty", "Source/Core", "Source/Analysis"]),
    ("service", ["Source/Service"]),
    ("application", ["Source/HmiApp"]),
    ("host", ["Tools/Simbra/Inc", "Tools/Simbra/Src"]),
]

# The allowed upward edges: (layers that may include, header path pattern, why).
SEAMS = [
    (["core"], "Source/Service/FailureHandling/inc/FH_FailureHandler.h",
     "every layer reports failures to the failure handler's sink"),
    (["core"], "Source/Service/FailureHandling/inc/FailureId.h",
     "the ids and levels those reports carry"),
    (["core"], "Source/Service/ResourceHandling/inc/RH_StyleManager.h",
     "widgets and formatted text take their colours from the package's style"),
    (["core"], "Source/Service/ResourceHandling/inc/RH_UidlReader.h",
     "date and time formats fall back to the UIDL's default strings"),
    (["core"], "Source/Service/*/inc/*OutputHandler.h",
     "monitoring estimates the current draw from the output handler's state"),
    (["service", "application"], "Tools/Simbra/Inc/DirectCfpCom.h",
     "the pump side: the direct link to the pump controller"),
    (["service", "application"], "Tools/Simbra/Inc/SimulatorParameterHandler.h",
     "the pump side: the parameter handler of the pump link"),
    (["service"], "Source/HmiApp/*/NavigationService.h",
     "services ask the navigation service for screen changes"),
    (["service"], "Source/HmiApp/*/INavigationSeam.h",
     "the narrow navigation seam for services that only queue a navigation"),
    (["service"], "Source/HmiApp/*Model*.h",
     "services that fill the application's models"),
    (["platform"], "Tools/Simbra/Inc/SUI_FrameBuffer.h",
     "the display configuration draws into the board's frame memory"),
]

SOURCES = (".h", ".hpp", ".c", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def layer_of(path):
    for rank, (name, roots) in enumerate(LAYERS):
        if any(path == r or path.startswith(r + "/") for r in roots):
            return rank
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    files = []
    for top in ("Source", "Tools/Simbra"):
        for d, _, names in os.walk(os.path.join(root, top)):
            for n in names:
                if n.endswith(SOURCES):
                    files.append(os.path.relpath(os.path.join(d, n), root))
    headers = {}
    for f in files:
        headers.setdefault(os.path.basename(f), []).append(f)

    errors = []
    for f in sorted(files):
        rank = layer_of(f)
        if rank is None:
            errors.append(f"{f}: in no layer (add its folder to LAYERS)")
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
            text = src.read()
        for line, name in ((text.count("\n", 0, m.start()) + 1, m.group(1))
                           for m in INCLUDE.finditer(text)):
            found = [h for h in headers.get(os.path.basename(name), [])
                     if h.endswith("/" + name)]
            if len(found) > 1:
                # The folder of the includer first, as the compiler looks for quoted names.
                near = [h for h in found if os.path.dirname(h) == os.path.dirname(f)]
                if len(near) != 1:
                    errors.append(f"{f}:{line}: {name} names {len(found)} headers")
                    continue
                found = near
            if not found:
                continue
            target = found[0]
            to = layer_of(target)
            if to is None or to <= rank:
                continue
            if any(LAYERS[rank][0] in who and fnmatch.fnmatch(target, pattern)
                   for who, pattern, _ in SEAMS):
                continue
            errors.append(f"{f}:{line}: {LAYERS[rank][0]} includes {target} "
                          f"of {LAYERS[to][0]}, which is not a seam")
    for e in errors:
        print(e)
    print(f"layering: {len(files)} files, {len(errors)} upward includes outside the seams")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
