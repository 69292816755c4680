#!/usr/bin/env bash
# The non-Latin print run (print_run_bench) at 2,000, 20,000 and 50,000 labels: Qt alone, the print
# job with its text layer off and the print job as it is, side by side, one process per case.
#
#   bench/export/print_run_side_by_side.sh [--rounds N] [--core C] [--labels "2000 20000 50000"]
#                                          [--also BUILD_DIR]... [--no-build]
#
# Builds print_run_bench in this tree's build/release (Release, benchmarks on), then runs each
# case in a process of its own, pinned to core C (default 7), N rounds (default 3; every process
# runs its three passes three times, in turning order). --also runs another build's
# print_run_bench (an older tree's, with this benchmark copied in) in the same rounds, alternating
# with this one. Prints each process's medians and, per case, the median over the rounds.
set -euo pipefail

main() {
  here=$(cd "$(dirname "$0")/../.." && pwd)
  rounds=3
  core=7
  labels="2000 20000 50000"
  build=1
  builds=("$here/build/release")
  while [[ $# -gt 0 ]]; do
    case $1 in
      --rounds) rounds=$2; shift 2 ;;
      --core) core=$2; shift 2 ;;
      --labels) labels=$2; shift 2 ;;
      --also) builds+=("$2"); shift 2 ;;
      --no-build) build=0; shift ;;
      *) sed -n '2,13p' "$0"; exit 2 ;;
    esac
  done
  if [[ $build == 1 ]]; then
    [[ -f $here/build/release/build.ninja ]] ||
      nice -n 5 cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPONDARI_BENCH=ON >/dev/null
    nice -n 5 ninja -C "$here/build/release" print_run_bench >/dev/null
  fi
  # The scratch files in a folder of this run's own.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  results=$scratch/results.txt
  for ((r = 1; r <= rounds; r++)); do
    for n in $labels; do
      order=("${builds[@]}")
      if ((r % 2 == 0)); then
        order=()
        for ((i = ${#builds[@]} - 1; i >= 0; i--)); do order+=("${builds[i]}"); done
      fi
      for b in "${order[@]}"; do
        TMPDIR=$scratch taskset -c "$core" "$b/bench/export/print_run_bench" \
          --benchmark_filter="BM_NonLatinPrintRun/$n/" --benchmark_format=json 2>/dev/null |
          python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    print(sys.argv[1], sys.argv[2], " ".join(f"{k}={b[k]:.6g}" for k in sorted(b) if k.endswith(("_s", "_ratio", "_mb", "_bytes"))))
' "$b" "$n" | tee -a "$results"
      done
    done
  done
  python3 - "$results" <<'EOF'
import collections, statistics, sys
rows = collections.defaultdict(lambda: collections.defaultdict(list))
for line in open(sys.argv[1]):
    build, labels, *pairs = line.split()
    for pair in pairs:
        key, value = pair.split("=")
        rows[(build, int(labels))][key].append(float(value))
keys = ["qt_s", "off_s", "full_s", "off_ratio", "full_ratio", "off_cpu_ratio", "full_cpu_ratio",
        "qt_peak_mb", "off_peak_mb", "full_peak_mb", "qt_bytes", "off_bytes", "full_bytes"]
print("\nmedians over the rounds")
print("build labels " + " ".join(keys))
for (build, labels), figures in sorted(rows.items(), key=lambda x: (x[0][1], x[0][0])):
    print(build, labels, " ".join(f"{statistics.median(figures[k]):.4g}" if k in figures else "-" for k in keys))
EOF
}

main "$@"
