#!/usr/bin/env bash
# Runs the QR Code, Data Matrix and PDF417 benchmarks in turn, several rounds (QR, Data Matrix,
# PDF417, QR, ...), each run itself made of interleaved repetitions, and prints every round's
# median ratios (our CPU time over each other library's) and the median of the rounds.
#
#   bench/barcodes/run_barcode_bench.sh [build-dir] [rounds] [-- extra benchmark arguments]
#
# build-dir defaults to build/release (configure it with -DCMAKE_BUILD_TYPE=Release
# -DPONDARI_BENCH=ON); rounds defaults to 3.
set -euo pipefail

build=${1:-build/release}
rounds=${2:-3}
shift $(( $# < 2 ? $# : 2 ))
[[ ${1:-} == -- ]] && shift
dir="$build/bench/barcodes"
out=$(mktemp -d /tmp/barcode-bench-XXXXXX)
trap 'rm -rf "$out"' EXIT

for ((r = 1; r <= rounds; ++r)); do
  for b in qr datamatrix pdf417; do
    echo "round $r: ${b}_bench" >&2
    "$dir/${b}_bench" "$@" > "$out/$b.$r.txt"
    grep '^ratio ' "$out/$b.$r.txt" | sed "s/^/round $r /" >> "$out/ratios.txt"
  done
done

# Symbol checks of the first round (each run repeats them and refuses to time on a failure).
for b in qr datamatrix pdf417; do grep -E '^[A-Za-z0-9]+ symbols of|^  [^ ]+ +[0-9]+ x' "$out/$b.1.txt"; done
echo
cat "$out/ratios.txt"
echo
echo "median of $rounds rounds:"
awk '{ key = $4 " " $5 " " $6 " " $7; v[key] = v[key] " " $9 }
     END {
       for (k in v) {
         n = split(substr(v[k], 2), a, " ");
         for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
         m = (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2;
         printf "  %-40s %.3f   (rounds:%s)\n", k, m, v[k]
       }
     }' "$out/ratios.txt" | sort
