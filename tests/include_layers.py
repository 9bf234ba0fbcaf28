#!/usr/bin/env python3
"""Fails on any include in src/ of a folder above the includer's own layer,
or of a peer in the same layer, and on any include of a host's own headers
outside platform/. Usage: include_layers.py SRC_DIR"""
import re
import sys
from pathlib import Path

# Highest first. A folder may include its own headers and those of every
# layer below it; folders that share a layer are peers and stay apart.
LAYERS = [
    ["app"],
    ["shell"],
    ["lab"],
    ["help", "viz", "entry"],
    ["model", "measure"],
    ["params"],
    ["textui"],
    ["platform"],
]

# What a host realises, and the desktop host's parts, are the platform's
# own: the program reaches a host only through the console and graphics
# facades. (app/ starts a host through its own header, host_sdl.h or
# host_web.h.)
HOST_ONLY = ("platform/host.h", "platform/sdl/")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main(src: Path) -> int:
    rank = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        here = path.relative_to(src).parts[0]
        if here not in rank:
            faults.append(f"{path.relative_to(src)}: folder {here} is in no layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or "/" not in m.group(1):
                continue  # generated headers (font_data.h) sit beside the build
            there = m.group(1).split("/")[0]
            where = f"{path.relative_to(src)}:{number}: includes {m.group(1)}"
            if here != "platform" and m.group(1).startswith(HOST_ONLY):
                faults.append(f"{where}, a host's own header outside platform/")
                continue
            if there == here:
                continue
            if there not in rank:
                faults.append(f"{where}, a folder in no layer")
            elif rank[there] < rank[here]:
                faults.append(f"{where}, a layer above {here}")
            elif rank[there] == rank[here]:
                faults.append(f"{where}, a peer of {here}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
