#!/usr/bin/env bash
# Runs the QR Code, Data Matrix and PDF417 benchmarks in turn, several rounds (QR, Data Matrix,
# PDF417, QR, ...), each run itself made of interleaved repetitions, and prints every round's
# median ratios (our CPU time over each other library's), then the median over the rounds of each
# benchmark's median CPU time and of each ratio.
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
    grep -E '^  [^ ]+/[^ ]+ +cpu ' "$out/$b.$r.txt" >> "$out/times.txt"
  done
done

# Symbol checks of the first round (each run repeats them and refuses to time on a failure).
for b in qr datamatrix pdf417; do grep -E '^[A-Za-z0-9]+ symbols of|^  [^ ]+ +[0-9]+ x' "$out/$b.1.txt"; done
echo
cat "$out/ratios.txt"

# median_of FIELDS...: "key value" lines in, "key median (values)" out.
median_of() {
  awk -v fmt="$1" '{ v[$1] = v[$1] " " $2 }
       END {
         for (k in v) {
           n = split(substr(v[k], 2), a, " ");
           for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
           m = (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2;
           printf fmt, k, m, v[k]
         }
       }' | sort
}
echo
echo "median CPU time per symbol over $rounds rounds (ns):"
awk '{ print $1, $3 }' "$out/times.txt" | median_of "  %-28s %8.0f   (rounds:%s)\n"
echo
echo "median ratio over $rounds rounds:"
awk '{ print $4 $5 "/" $7, $9 }' "$out/ratios.txt" | median_of "  %-36s %.3f   (rounds:%s)\n"
