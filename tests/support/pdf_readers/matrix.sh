#!/usr/bin/env bash
# The PDF reader matrix on its own, for iterating on the text layer: builds the component's test
# program, runs the matrix tests (all three output paths, or those named; each path's parts in one
# process, the last of which checks the bounds over the whole table) and writes their tables into
# one file.
#
#   bash tests/support/pdf_readers/matrix.sh [BUILD_DIR] [PageExport|FittedDrawing|PrintIntoPdf ...]
#
# BUILD_DIR defaults to build/test (configured as the README's test command does). The tables go
# to BUILD_DIR/pdf-reader-matrix.txt, each test's output to BUILD_DIR/pdf-reader-matrix.<test>.log,
# the PDF files stay in the test program's scratch folder
# (BUILD_DIR/tests/component/tmp_component_tests/<test>Part<n>-files-*); the exit status is the
# tests'.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${1:-$root/build/test}"
shift || true
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(PageExport FittedDrawing PrintIntoPdf)

[ -d "$root/tests/support/pdf_readers/node_modules" ] || bash "$root/scripts/install-deps.sh"
nice -n 5 cmake --build "$build" --target component_tests -j"${JOBS:-3}" >/dev/null

table="$build/pdf-reader-matrix.txt"
: >"$table"
status=0
pids=()
for t in "${tests[@]}"; do
  # One process per path, side by side.
  PONDARI_READER_MATRIX_OUT="$table.$t" QT_QPA_PLATFORM=offscreen \
    "$build/tests/component/component_tests" --gtest_filter="PdfReaderMatrix.${t}Part*" >"$table.$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  t="${tests[$i]}"
  [ -f "$table.$t" ] && cat "$table.$t" >>"$table"
  rm -f "$table.$t"
  log="$build/pdf-reader-matrix.$t.log"
  mv "$table.$t.log" "$log"
  if grep -q '^\[  FAILED  \]' "$log" || ! grep -q '^\[       OK \]\|^\[  SKIPPED \]' "$log"; then
    echo "$t: failed, $(grep -c ': Failure$' "$log") failed checks (see $log)"
  elif grep -q '^\[  SKIPPED \]' "$log"; then
    echo "$t: skipped: $(grep -m1 -A1 'Skipped' "$log" | tail -n 1)"
  else
    echo "$t: passed"
  fi
done
echo "tables: $table"
exit $status
