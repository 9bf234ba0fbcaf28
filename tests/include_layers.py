#!/usr/bin/env python3
"""Guards the layers of src/: fails on any include of a folder above the
includer's own layer or of a peer in the same layer, on any include of a
host's insides from outside it, and on any circle of includes between the
files of src/ (a file and its header counted as one room).
Usage: include_layers.py SRC_DIR"""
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
    ["access"],
    ["machine"],
]
# The hosts stand beside the program, over access and the machine: neither
# sees the other, and app/ joins them.
HOSTS = "hosts"
HOSTS_SEE = ("access", "machine")

# What a host realises is called by the machine's facades and the announcer
# only: the program reaches a host through them. A host's own folder
# (hosts/sdl/, hosts/web/, hosts/headless/) is its own: the other hosts and
# the rules they share stay out of it; app/ starts a host through its header.
HOST_INTERFACE = "machine/host.h"
HOST_INTERFACE_USERS = ("machine", "access", "hosts")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def host_of(parts):
    """The host folder of a path under hosts/ ('' for the shared rules)."""
    return parts[1] if len(parts) > 2 and parts[0] == "hosts" else ""


def room(path: str) -> str:
    """A file and its header are one room: console.cpp with console.h."""
    return re.sub(r"\.(h|cpp|inc)$", "", path)


def circles(arrows):
    """The strongly connected groups of more than one room (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in arrows.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(arrows):
        if v not in index:
            visit(v)
    return found


def main(src: Path) -> int:
    rank = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
    faults = []
    arrows = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        name = path.relative_to(src).as_posix()
        parts = path.relative_to(src).parts
        here = parts[0]
        if here not in rank and here != HOSTS:
            faults.append(f"{name}: folder {here} is in no layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or "/" not in m.group(1):
                continue  # generated headers (font_data.h) sit beside the build
            target = m.group(1)
            tparts = target.split("/")
            there = tparts[0]
            where = f"{name}:{number}: includes {target}"
            if (src / target).is_file() and room(target) != room(name):
                arrows.setdefault(room(name), set()).add(room(target))
            if target == HOST_INTERFACE and here not in HOST_INTERFACE_USERS:
                faults.append(f"{where}, what a host realises, outside the machine, access and the hosts")
            elif there == here == HOSTS:
                mine, theirs = host_of(parts), host_of(tparts)
                if theirs and theirs != mine:
                    faults.append(f"{where}, the insides of another host" if mine else
                                  f"{where}, a host's insides from the rules the hosts share")
            elif there == here or here == "app":
                continue
            elif there not in rank and there != HOSTS:
                faults.append(f"{where}, a folder in no layer")
            elif here == HOSTS:
                if there not in HOSTS_SEE:
                    faults.append(f"{where}, the program or a layer above, from a host")
            elif there == HOSTS:
                faults.append(f"{where}, a host, from {here}" if rank[here] < rank["access"] else
                              f"{where}, a layer above {here}")
            elif rank[there] < rank[here]:
                faults.append(f"{where}, a layer above {here}")
            elif rank[there] == rank[here]:
                faults.append(f"{where}, a peer of {here}")
    for group in circles(arrows):
        faults.append("a circle of includes: " + " -> ".join(group))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
