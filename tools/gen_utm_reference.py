#!/usr/bin/env python3
"""Writes the UTM reference table that the web-map tests compare against.

Run once, by hand, where PROJ's cs2cs is installed (Debian package proj-bin); the build and the
tests never need PROJ. Every row holds a zone, a latitude and a longitude as the code under test
receives them, and the easting and northing that cs2cs computes for that latitude and the
longitude moved by the zone meridian's single-precision rounding (the code holds the meridian in
radians as a float, which is all that moves its result off exact UTM). Southern rows carry the
10000000 m false northing.

    tools/gen_utm_reference.py > tests/foundation/data/utm_reference.txt
"""
import math
import struct
import subprocess
import sys

LATITUDES = [-80, -72, -60, -45, -30, -15, -0.5, 0, 0.5, 15, 30, 45, 60, 72, 84]
OFFSETS = [-2.999, -2, -1, -0.25, 0, 0.25, 1, 2, 2.999]


def float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def main():
    out = sys.stdout
    out.write("# zone latitude longitude easting northing (cs2cs, WGS84; see tools/gen_utm_reference.py)\n")
    for zone in range(1, 61):
        meridian = 6 * zone - 183
        lam0 = meridian * math.pi / 180
        shift = (lam0 - float32(lam0)) * 180 / math.pi
        for south in (False, True):
            rows = [(lat, meridian + off) for lat in LATITUDES if (lat < 0) == south for off in OFFSETS]
            if not rows:
                continue
            args = ["cs2cs", "-f", "%.6f", "+proj=longlat", "+ellps=WGS84", "+to", "+proj=utm",
                    "+zone=%d" % zone, "+ellps=WGS84"] + (["+south"] if south else [])
            text = "".join("%.15f %.15f\n" % (lon + shift, lat) for lat, lon in rows)
            res = subprocess.run(args, input=text, capture_output=True, text=True, check=True)
            for (lat, lon), line in zip(rows, res.stdout.splitlines()):
                e, n = line.split()[:2]
                out.write("%d %s %s %s %s\n" % (zone, repr(float(lat)), repr(float(lon)), e, n))


if __name__ == "__main__":
    main()
