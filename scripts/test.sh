#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer, tests and benchmarks) and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)
# Line tables only (-g1): sanitizer reports still name functions, files and lines, and the
# libraries compile about a third faster than with full debug information.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
      -DPONDARI_TESTS=ON -DPONDARI_BENCH=ON -DPONDARI_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
# ctest starts the tests that took longest first, from the times of the last run in this build
# folder; a fresh build folder starts from the committed times (tests/ctest-cost.txt), so that the
# slow tool-driven checks do not start last and leave a core idle at the end.
cost=build/test/Testing/Temporary/CTestCostData.txt
if [ ! -s "$cost" ] && [ -f tests/ctest-cost.txt ]; then
  mkdir -p "$(dirname "$cost")"
  cp tests/ctest-cost.txt "$cost"
fi
cd build/test
ctest --output-on-failure -j "$jobs"
