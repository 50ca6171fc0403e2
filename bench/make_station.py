#!/usr/bin/env python3
"""Writes a benchmark station: N TICs with 10 KiB files spread over 10 areas.

   make_station.py <dir> <n> [ldesc_lines] [areas] [file_bytes] [downlinks]

With `downlinks` (0 or more) the station is a hub: its uplink 2:5020/1 sends
every TIC, and every area goes on to that many downlinks (2:5021/1 and up,
each with a password) through a binkley-style outbound; with 0 the same
links are there, and no area is forwarded.
"""
import os
import sys
import zlib

def hub_lines(areas, downlinks):
    lines = "address 2:5020/2\noutbound outb\nlink 2:5020/1\n"
    nodes = ["2:5021/%d" % (k + 1) for k in range(downlinks)]
    lines += "".join("link %s Pw%d\n" % (node, k + 1) for k, node in enumerate(nodes))
    if downlinks > 0:
        lines += "".join("forward AREA%02d 2:5020/1 %s\n" % (a, " ".join(nodes))
                         for a in range(areas))
    return lines

def main():
    root, n = sys.argv[1], int(sys.argv[2])
    ldesc = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    areas = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    size = int(sys.argv[5]) if len(sys.argv) > 5 else 10240
    downlinks = int(sys.argv[6]) if len(sys.argv) > 6 else -1
    inbound = os.path.join(root, "inbound")
    os.makedirs(inbound, exist_ok=True)
    os.makedirs(os.path.join(root, "temp"), exist_ok=True)
    def dos(text):
        return text.replace("\n", "\r\n").encode("latin-1")
    config = ("inbound inbound\nfilebase files\nbadfiles bad\ntempdir temp\n"
              "checkcrc yes\nannounce yes\naddmsgid yes\nreplaces yes\n"
              "logname pelmark.log\n")
    if downlinks >= 0:
        os.makedirs(os.path.join(root, "outb"), exist_ok=True)
        config += hub_lines(areas, downlinks)
    with open(os.path.join(root, "pelmark.cfg"), "wb") as f:
        f.write(dos(config))
    with open(os.path.join(root, "AREAS.CFG"), "wb") as f:
        f.write(dos("".join("AREA%02d files/area%02d\n" % (a, a) for a in range(areas))))
    block = os.urandom(size)
    for i in range(n):
        data = block[:size - 8] + ("%08d" % i).encode()
        name = "F%07d.ZIP" % i
        with open(os.path.join(inbound, name), "wb") as f:
            f.write(data)
        tic = ("Area AREA%02d\nOrigin 2:5020/1\nFrom 2:5020/1\nFile %s\n"
               "Desc Benchmark file number %d\nCrc %08X\n"
               % (i % areas, name, i, zlib.crc32(data) & 0xFFFFFFFF))
        tic += "".join("LDesc line %d of the long description of file %d\n" % (k, i)
                       for k in range(ldesc))
        with open(os.path.join(inbound, "T%07d.TIC" % i), "wb") as f:
            f.write(dos(tic))

if __name__ == "__main__":
    main()
