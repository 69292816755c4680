#!/usr/bin/env python3
"""Runs one benchmark program of two builds alternately, each pinned to one core, and prints the
medians of every benchmark's time and counters per build.

  side_by_side.py OLD_BUILD NEW_BUILD PROGRAM FILTER [ROUNDS] [CORE]

PROGRAM is the program's path inside a build (bench/render/render_paint_bench); every round runs
the old build's program, then the new one's (the order alternates from round to round), with
--benchmark_filter=FILTER and one-second runs."""
import json
import statistics
import subprocess
import sys


def run(build, program, flt, core):
    out = subprocess.run(
        ["taskset", "-c", core, f"{build}/{program}", f"--benchmark_filter={flt}", "--benchmark_min_time=1",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    old, new, program, flt = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    core = sys.argv[6] if len(sys.argv) > 6 else "7"
    figures = {}  # (build, benchmark, figure) -> values
    for r in range(rounds):
        for build in ((old, new) if r % 2 == 0 else (new, old)):
            for b in run(build, program, flt, core):
                for key in ("real_time", "cpu_time", "plain_ms", "ratio", "cpu_ratio", "pdf_bytes", "bytes"):
                    if key in b:
                        figures.setdefault((build, b["name"], key), []).append(b[key])
    names = sorted({n for (_, n, _) in figures})
    for name in names:
        print(name)
        for build, label in ((old, "old"), (new, "new")):
            row = [f"{k}={statistics.median(v):.4g}" for (bd, n, k), v in sorted(figures.items())
                   if bd == build and n == name]
            print(f"  {label}: " + " ".join(row))
        o = figures.get((old, name, "real_time"))
        n = figures.get((new, name, "real_time"))
        if o and n:
            print(f"  new/old time (medians): {statistics.median(n) / statistics.median(o):.3f}")


if __name__ == "__main__":
    main()
