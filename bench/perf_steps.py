#!/usr/bin/env python3
"""Splits the samples of `perf record -g` by the step of a run they fall in.

   perf script -i perf.data -F ip,sym | perf_steps.py [--syscalls] [anchor ...]

A sample belongs to the function that the first anchor found in its stack
calls directly (anchors are tried in the order given; by default
orvane::ProcessTic, then orvane::ScanInbound, then orvane::RunMain), and is
counted as kernel time when its innermost frame is in the kernel. Samples
outside every anchor are counted as "(outside the anchors)": start-up,
loading, exit. With --syscalls each step's kernel time is split further by
the system call it was spent in. A function the compiler inlined counts for
its caller. Record with --call-graph dwarf: the C library's system call
wrappers keep no frame pointers, and with -g alone their callers are lost.
"""
import re
import sys
from collections import Counter

FRAME = re.compile(r"^\s+([0-9a-f]+)\s+(.*)$")


def short(name):
    # Argument lists make the table unreadable; the name says enough.
    text = name.replace("(anonymous namespace)::", "")
    text = re.sub(r"\+0x[0-9a-f]+$", "", text)
    cut = text.find("(")
    if cut > 0:
        text = text[:cut]
    return text.strip() or name


def samples(stream):
    stack = []
    for line in stream:
        if not line.strip():
            if stack:
                yield stack
            stack = []
            continue
        m = FRAME.match(line)
        if m:
            stack.append((int(m.group(1), 16), m.group(2)))
    if stack:
        yield stack


def syscall_of(names):
    # The kernel function that the system call entry called names the call.
    if "do_syscall_64" in names:
        i = names.index("do_syscall_64")
        if i > 0:
            return re.sub(r"^(__x64_sys_|__se_sys_|__do_sys_|ksys_|do_sys_)", "", names[i - 1])
    return "(not in a system call)"


def main():
    args = sys.argv[1:]
    by_call = "--syscalls" in args
    args = [a for a in args if a != "--syscalls"]
    anchors = args or ["orvane::ProcessTic", "orvane::ScanInbound", "orvane::RunMain"]
    steps = Counter()
    kernel = Counter()
    calls = Counter()
    total = 0
    for stack in samples(sys.stdin):
        total += 1
        names = [short(sym) for _, sym in stack]  # innermost first
        in_kernel = stack[0][0] >= 0xFFFF800000000000
        step = "(outside the anchors)"
        for anchor in anchors:
            if anchor in names:
                i = names.index(anchor)
                step = anchor + " itself" if i == 0 else anchor.split("::")[-1] + " > " + names[i - 1]
                break
        steps[step] += 1
        if in_kernel:
            kernel[step] += 1
            calls[(step, syscall_of(names))] += 1
    if total == 0:
        print("no samples")
        return
    print("%6s %6s  %s" % ("share", "kernel", "step"))
    rest = rest_kernel = 0
    for step, count in steps.most_common():
        if 100.0 * count / total < 0.3:
            rest += count
            rest_kernel += kernel[step]
            continue
        print("%5.1f%% %5.1f%%  %s" % (100.0 * count / total, 100.0 * kernel[step] / total, step))
        if by_call:
            for (s, call), n in calls.most_common():
                if s == step and 100.0 * n / total >= 0.1:
                    print("%6s %5.1f%%      %s" % ("", 100.0 * n / total, call))
    if rest:
        print("%5.1f%% %5.1f%%  (steps under 0.3%% each)" % (100.0 * rest / total,
                                                         100.0 * rest_kernel / total))
    print("%5.1f%% %5.1f%%  (all %d samples)" % (100.0, 100.0 * sum(kernel.values()) / total, total))


if __name__ == "__main__":
    main()
