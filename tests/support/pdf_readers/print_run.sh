#!/usr/bin/env bash
# A whole print run read by the four PDF readers: builds the component's test program and runs
# the print run test with as many labels as asked (320 unless told; ctest runs 63), writing its
# table of fields read whole per reader into one file.
#
#   bash tests/support/pdf_readers/print_run.sh [BUILD_DIR] [LABELS] [TEXT_MM]
#
# BUILD_DIR defaults to build/test (configured as the README's test command does); TEXT_MM is the
# items' text height (3 unless told; smaller text brings the lines closer for the readers). The table goes
# to BUILD_DIR/pdf-print-run.txt, the test's output to BUILD_DIR/pdf-print-run.log; the PDF file
# and its data stay in the test program's scratch folder
# (BUILD_DIR/tests/component/tmp_component_tests/EveryReaderGetsTheItemsCharactersAndEveryEmojiFieldWhole/*-files); the exit status is
# the test's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${1:-$root/build/test}"
labels="${2:-320}"
text_mm="${3:-3}"

[ -d "$root/tests/support/pdf_readers/node_modules" ] || bash "$root/scripts/install-deps.sh"
nice -n 5 cmake --build "$build" --target component_tests -j"${JOBS:-3}" >/dev/null

table="$build/pdf-print-run.txt"
log="$build/pdf-print-run.log"
: >"$table"
status=0
PONDARI_PRINT_RUN_LABELS="$labels" PONDARI_PRINT_RUN_TEXT_MM="$text_mm" PONDARI_READER_MATRIX_OUT="$table" QT_QPA_PLATFORM=offscreen \
  "$build/tests/component/component_tests" --gtest_filter='*PdfPrintRunReaders.*' >"$log" 2>&1 || status=1
cat "$table"
[ $status -eq 0 ] && echo "passed" || echo "failed, $(grep -c ': Failure$' "$log") failed checks (see $log)"
exit $status
