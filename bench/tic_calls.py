#!/usr/bin/env python3
"""Lists the system calls of one TIC from `strace -f -k` output, each with the
program's functions that made it, innermost first.

   tic_calls.py <strace-k-output> <tic-name> [frames]

The TIC's calls are those from the open of its TIC by ReadTic up to the open
of the next TIC's TIC (or the end of the trace); the console's writes, which
come in blocks of many TICs, fall into the TIC that fills a block. `frames` (default 5) is how many of the program's own frames
are shown per call; frames of the C and C++ libraries are left out.
"""
import re
import subprocess
import sys
from collections import Counter

CALL = re.compile(r"^(?:\d+ +)?(?:[\d:.]+ )?(\w+)\((.*)$")
FRAME = re.compile(r"^ > [^(]*\((.*)\+0x[0-9a-f]+\) \[0x[0-9a-f]+\]$")


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                             text=True, check=True).stdout.split("\n")
        return out[: len(names)]
    except (OSError, subprocess.CalledProcessError):
        return names


def short(name):
    name = name.replace("(anonymous namespace)::", "").replace("orvane::", "")
    cut = name.find("(")
    return name[:cut] if cut > 0 else name


def calls(path):
    """(call line, [frame symbol, ...]) in order."""
    current = None
    with open(path, errors="replace") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if line.startswith(" > "):
                m = FRAME.match(line)
                if current is not None and m:
                    current[1].append(m.group(1))
                continue
            if current is not None:
                yield current
            current = (line, []) if CALL.match(line) else None
    if current is not None:
        yield current


def is_tic_open(line, tic):
    return "openat(" in line and ("/" + tic + '"') in line and "O_NOFOLLOW" in line


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, tic = sys.argv[1], sys.argv[2]
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    block = []
    inside = False
    for line, frames in calls(path):
        if not inside:
            inside = is_tic_open(line, tic)
        elif "openat(" in line and "O_NOFOLLOW" in line and ".TIC\"" in line.upper():
            break
        if inside:
            block.append((line, frames))
    if not block:
        sys.exit("no calls found for " + tic)
    symbols = sorted({f for _, frames in block for f in frames})
    readable = dict(zip(symbols, demangle(symbols)))
    kinds = Counter()
    for n, (line, frames) in enumerate(block, 1):
        m = CALL.match(line)
        kinds[m.group(1)] += 1
        own = [short(readable[f]) for f in frames
               if readable[f].startswith(("orvane::", "(anonymous"))]
        # The lookup machinery under a path says less than who asked for it.
        own = [f for f in own if f not in ("RunMain", "ScanInbound")
               and not f.startswith(("DirCache::", "PosixHost::Find"))][:depth]
        text = m.group(1) + "(" + m.group(2)
        print("%2d  %-90s  %s" % (n, text[:90], " < ".join(own)))
    print("%d calls: %s" % (len(block), ", ".join("%s %d" % kv for kv in kinds.most_common())))


if __name__ == "__main__":
    main()
