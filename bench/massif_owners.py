#!/usr/bin/env python3
"""Who holds the heap in a valgrind massif profile, by the program's functions.

   massif_owners.py <massif.out> [snapshot ...]

Without snapshot numbers it reports the peak and the last detailed snapshot.
Each allocation is charged to the first two of the program's own functions
(orvane::...) on its way up from the allocator, so that a container is named
by the code that fills it (for example "DirCache::Added < PosixHost::Rename").
"""
import re
import sys
from collections import Counter

OWN = re.compile(r"^0x[0-9A-F]+: orvane::")


def read_snapshots(path):
    lines = open(path, errors="replace").read().split("\n")
    snapshots = {}
    i = 0
    while i < len(lines):
        m = re.match(r"snapshot=(\d+)", lines[i])
        if not m:
            i += 1
            continue
        number = int(m.group(1))
        info = {}
        j = i + 1
        while j < len(lines) and not lines[j].startswith("heap_tree="):
            key, _, value = lines[j].partition("=")
            info[key] = value
            j += 1
        kind = lines[j].split("=", 1)[1] if j < len(lines) else "empty"
        j += 1
        nodes = []
        if kind in ("detailed", "peak"):
            while j < len(lines) and lines[j].lstrip().startswith("n"):
                text = lines[j]
                m = re.match(r"\s*n(\d+): (\d+) (.*)", text)
                nodes.append((len(text) - len(text.lstrip()), int(m.group(1)),
                              int(m.group(2)), m.group(3)))
                j += 1
        snapshots[number] = (kind, info, nodes)
        i = j
    return snapshots


def name_of(desc):
    desc = re.sub(r"^0x[0-9A-F]+: ", "", desc).replace("(anonymous namespace)::", "")
    return re.sub(r"\(.*", "", desc).replace("orvane::", "").strip()


def owners(nodes, levels=2):
    """Bytes by the first `levels` own functions of each allocation path."""
    charged = Counter()
    path = []
    for depth, children, size, desc in nodes[1:]:  # the first node is the total
        while path and path[-1][0] >= depth:
            path.pop()
        path.append((depth, desc))
        own = [d for _, d in path if OWN.match(d)]
        above = [d for _, d in path[:-1] if OWN.match(d)]
        # Charged once per path: where it reaches `levels` own frames, or at
        # its end when it never does.
        if len(above) < levels and (len(own) == levels or children == 0):
            key = " < ".join(name_of(d) for d in own) if own else name_of(desc)[:70]
            charged[key] += size
    return charged


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    snapshots = read_snapshots(sys.argv[1])
    wanted = [int(a) for a in sys.argv[2:]]
    if not wanted:
        peak = [n for n, (kind, _, _) in snapshots.items() if kind == "peak"]
        detailed = [n for n, (kind, _, _) in snapshots.items() if kind in ("detailed", "peak")]
        wanted = sorted(set(peak + detailed[-1:]))
    for number in wanted:
        kind, info, nodes = snapshots[number]
        print("snapshot %d (%s): heap %s B useful, %s B allocator overhead" %
              (number, kind, info.get("mem_heap_B"), info.get("mem_heap_extra_B")))
        for key, size in owners(nodes).most_common(12):
            if size > 0:
                print("  %10d  %s" % (size, key))


if __name__ == "__main__":
    main()
