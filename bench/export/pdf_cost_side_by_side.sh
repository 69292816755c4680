#!/usr/bin/env bash
# The PDF cost of this tree beside an older commit's and beside Qt alone, in one run.
#
#   bench/export/pdf_cost_side_by_side.sh [--old REV] [--old-tree DIR] [--rounds N] [--core C]
#                                         [--filter REGEX] [--no-export-bench] [--no-build]
#
# Builds (or reuses) two Release builds with the benchmarks: this tree's build/release, and REV
# (default 6107ed4) checked out as a worktree in DIR (default: old + REV's first four characters,
# beside this tree, so ../old6107) with this tree's pdf_cost_bench sources copied into it, since
# older trees lack it. Then it runs pdf_cost_bench (and export_bench's print and page export unless
# --no-export-bench) of both builds alternately, each run pinned to core C (default 7), and prints
# the medians as a table (bench/export/pdf_cost_table.py). --filter 'Labels' leaves out the long
# paragraphs; the --filter regex selects pdf_cost_bench's cases only. Three rounds of everything
# take about 20 minutes.
set -euo pipefail

# All in one function, read whole before it runs: the script may be edited while it measures.
main() {
  here=$(cd "$(dirname "$0")/../.." && pwd)
  old_rev=6107ed4
  old_tree=
  rounds=3
  core=7
  filter=BM_
  build=1
  table_args=()
  while [[ $# -gt 0 ]]; do
    case $1 in
      --old) old_rev=$2; shift 2 ;;
      --old-tree) old_tree=$2; shift 2 ;;
      --rounds) rounds=$2; shift 2 ;;
      --core) core=$2; shift 2 ;;
      --filter) filter=$2; shift 2 ;;
      --no-export-bench) table_args+=(--no-export-bench); shift ;;
      --no-build) build=0; shift ;;
      *) sed -n '2,14p' "$0"; exit 2 ;;
    esac
  done
  [[ -n $old_tree ]] || old_tree=$(dirname "$here")/old${old_rev:0:4}
  jobs=$(( $(nproc) > 6 ? 6 : $(nproc) ))

  configure() {  # tree
    [[ -f $1/build/release/build.ninja ]] ||
      nice -n 5 cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPONDARI_TESTS=ON \
        -DPONDARI_BENCH=ON >/dev/null
  }

  if [[ $build == 1 ]]; then
    if [[ ! -d $old_tree ]]; then
      git -C "$here" worktree add --detach "$old_tree" "$old_rev" >/dev/null
    fi
    if [[ $(git -C "$old_tree" rev-parse HEAD) != $(git -C "$here" rev-parse "$old_rev^{commit}") ]]; then
      echo "$old_tree is not at $old_rev" >&2
      exit 1
    fi
    # The benchmark's sources and its target, as this tree has them.
    cp "$here/bench/export/pdf_cost_bench.cpp" "$here/bench/export/component_bench.h" "$old_tree/bench/export/"
    if ! grep -q pdf_cost_bench "$old_tree/bench/export/CMakeLists.txt"; then
      sed -n '/^# What a PDF file costs/,/^target_include_directories(pdf_cost_bench/p' \
        "$here/bench/export/CMakeLists.txt" >>"$old_tree/bench/export/CMakeLists.txt"
    fi
    for tree in "$old_tree" "$here"; do
      configure "$tree"
      echo "building $tree/build/release ..." >&2
      nice -n 5 ninja -C "$tree/build/release" -j"$jobs" pdf_cost_bench export_bench >/dev/null
    done
  fi

  # The benchmarks' scratch files in a folder of this run's own: another run at the same time
  # must not write over the files whose bytes this one counts.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  TMPDIR=$scratch python3 "$here/bench/export/pdf_cost_table.py" "$old_tree/build/release" "$here/build/release" \
    --rounds "$rounds" --core "$core" --filter "$filter" \
    --old-name "$old_rev" --new-name "$(git -C "$here" describe --always --dirty)" "${table_args[@]}"
}

main "$@"
