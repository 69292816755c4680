#!/usr/bin/env bash
# Builds the tests under ThreadSanitizer in their own folder and runs the ones that use threads
# (the address and undefined-behaviour sanitizers do not see data races).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DPONDARI_TESTS=ON -DPONDARI_TSAN=ON >/dev/null
cmake --build build/tsan -j "$(nproc)"
# Races inside Qt's font database that Qt's own (uninstrumented) lock prevents: see the file.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
cd build/tsan
ctest --output-on-failure -j "$(nproc)" -L threads "$@"
