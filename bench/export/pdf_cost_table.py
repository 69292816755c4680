#!/usr/bin/env python3
"""The PDF cost table: pdf_cost_bench (and export_bench's print and page export, the sheet the
older figures were taken on) of two builds run alternately, each run pinned to one core, medians
over the rounds.

  pdf_cost_table.py OLD_BUILD NEW_BUILD [--rounds N] [--core C] [--filter REGEX] [--no-export-bench]
                    [--old-name NAME] [--new-name NAME]

Columns: the old build's engine, the new build's engine, and Qt alone (the same pages painted by
the new build's painters into a plain QPrinter or QPdfWriter, nothing done to the file after it),
then the ratios. The old build's own Qt-alone figure is given too, so that the painters' change
between the builds can be told apart from the PDF file's."""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "render"))
from side_by_side import run  # noqa: E402

COST = "bench/export/pdf_cost_bench"
EXPORT = "bench/export/export_bench"
LABELS = 1000
PAGES = -(-LABELS // 21)  # a sheet of 3 x 7 labels


def collect(builds, program, flt, rounds, core):
    """(build, benchmark name) -> {figure: [values]} over the rounds, the builds' order alternating."""
    figures = {}
    for r in range(rounds):
        for build in (builds if r % 2 == 0 else builds[::-1]):
            for b in run(build, program, flt, core):
                if b.get("error_occurred"):
                    sys.exit(f"{build}/{program} {b['name']}: {b.get('error_message')}")
                row = figures.setdefault((build, b["name"]), {})
                for key, value in b.items():
                    if isinstance(value, (int, float)) and not isinstance(value, bool):
                        row.setdefault(key, []).append(value)
        print(f"  round {r + 1}/{rounds} of {os.path.basename(program)} done", file=sys.stderr)
    return {k: {f: statistics.median(v) for f, v in row.items()} for k, row in figures.items()}


def find(figures, build, prefix):
    for (b, name), row in figures.items():
        if b == build and name.startswith(prefix):
            return row
    return None


def both(figures, old, new, rows):
    """(title, old figures, new figures) of each (title, benchmark name prefix) that both builds ran."""
    for title, prefix in rows:
        o, n = find(figures, old, prefix), find(figures, new, prefix)
        if o and n:
            yield title, o, n


def per_second(ms):
    return LABELS / (ms / 1000) if ms else float("nan")


def labels_table(figures, old, new, names):
    print(f"\n{'1,000 product labels, labels/s':36}{names[0]:>9}{names[1]:>9}{'Qt alone':>9}{'Qt (old)':>9}"
          f"{'new/old':>8}{'new/Qt':>8}{'old/Qt':>8}   bytes/page: old, new, Qt")
    for title, o, n in both(figures, old, new, (("Printed into one PDF", "BM_PrintLabelsPdf"),
                                                ("Exported page by page", "BM_ExportLabelsPdfPageByPage"))):
        for clock, case, plain in (("wall", "real_time", "plain_ms"), ("CPU", "cpu_ms", "plain_cpu_ms")):
            print(f"{title + ', ' + clock:36}{per_second(o[case]):9.0f}{per_second(n[case]):9.0f}"
                  f"{per_second(n[plain]):9.0f}{per_second(o[plain]):9.0f}"
                  f"{n[case] / o[case]:8.2f}{n[case] / n[plain]:8.2f}{o[case] / o[plain]:8.2f}   "
                  + (f"{o['pdf_bytes'] / PAGES:,.0f}, {n['pdf_bytes'] / PAGES:,.0f}, {n['plain_bytes'] / PAGES:,.0f}"
                     if clock == "wall" else ""))
    print("  (wall: elapsed time of the call to the joined end; CPU: the process's CPU time in the same calls,"
          " job threads included; Qt alone: the same pages painted by each build's painters into a plain"
          " QPrinter or QPdfWriter, alternating with the engine in the same iterations; Qt (old): the old build's;"
          " ratios are of times, above 1 slower)")


def paragraph_table(figures, old, new, names):
    rows = sorted({name for (_, name) in figures if name.startswith("BM_LongParagraphPdf/")},
                  key=lambda s: [int(x) for x in s.split("/")[1:3]])
    if not rows:
        return
    print(f"\n{'Long paragraph as PDF':20}{'s ' + names[0]:>10}{'s ' + names[1]:>10}{'s Qt':>7}{'s Qt(old)':>10}"
          f"{'MB ' + names[0]:>11}{'MB ' + names[1]:>11}{'MB Qt':>7}{'size/Qt':>8}{'time/Qt':>8}{'cpu/Qt':>7}"
          f"{'us/char':>8}")
    for name in rows:
        o, n = figures.get((old, name)), figures.get((new, name))
        if not o or not n:
            continue
        script = "Arabic" if name.split("/")[1] == "0" else "Chinese"
        chars = int(name.split("/")[2])
        print(f"{script + f' {chars:,}':20}{o['real_time'] / 1000:10.2f}{n['real_time'] / 1000:10.2f}"
              f"{n['plain_ms'] / 1000:7.2f}{o['plain_ms'] / 1000:10.2f}{o['pdf_bytes'] / 1e6:11.2f}"
              f"{n['pdf_bytes'] / 1e6:11.2f}{n['plain_bytes'] / 1e6:7.2f}{n['pdf_bytes'] / n['plain_bytes']:8.2f}"
              f"{n['real_time'] / n['plain_ms']:8.2f}{n['cpu_ms'] / n['plain_cpu_ms']:7.2f}{n['us_per_char']:8.1f}")
    print("  (s: one export from the call to the written file, wall time; Qt: the same page painted into a plain"
          " QPdfWriter by the new build's painters, Qt(old) by the old build's; size, time and cpu over Qt: the new"
          " build's; us/char: the new build's wall time per character)")


def export_bench_table(figures, old, new, names):
    print(f"\n{'export_bench sheet (labels/s)':36}{names[0]:>9}{names[1]:>9}{'new/old':>8}"
          f"{'ratio old':>10}{'ratio new':>10}")
    for title, o, n in both(figures, old, new, (("Printed into one PDF", "BM_PrintIntoOnePdf"),
                                                ("Exported page by page", "BM_ExportPageByPage"))):
        print(f"{title:36}{per_second(o['real_time']):9.0f}{per_second(n['real_time']):9.0f}"
              f"{n['real_time'] / o['real_time']:8.2f}{o.get('ratio', float('nan')):10.2f}"
              f"{n.get('ratio', float('nan')):10.2f}")
    print("  (new/old: of the times; ratio: the engine's time over hand-written QPdfWriter code drawing the same"
          " shapes, in the same iterations)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--core", default="7")
    ap.add_argument("--filter", default="BM_")
    ap.add_argument("--no-export-bench", action="store_true")
    ap.add_argument("--old-name", default="old")
    ap.add_argument("--new-name", default="new")
    a = ap.parse_args()
    builds, names = (a.old, a.new), (a.old_name, a.new_name)
    cost = collect(builds, COST, a.filter, a.rounds, a.core)
    print(f"PDF cost: {names[0]} = {a.old}, {names[1]} = {a.new}; medians of {a.rounds} rounds, the builds"
          f" alternating, each run pinned to core {a.core}")
    labels_table(cost, a.old, a.new, names)
    paragraph_table(cost, a.old, a.new, names)
    if not a.no_export_bench:
        ex = collect(builds, EXPORT, "BM_PrintIntoOnePdf|BM_ExportPageByPage", a.rounds, a.core)
        export_bench_table(ex, a.old, a.new, names)


if __name__ == "__main__":
    main()
