#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (everything they link instrumented, with
# AddressSanitizer and UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS.
#
#   bash scripts/fuzz.sh SECONDS [NAME...]      (default: 60 seconds, every target)
#
# Each target starts from its committed seeds (tests/fuzz/corpus/NAME) and keeps what it finds in
# build/fuzz/corpus/NAME; a failing input is written to build/fuzz/artifacts/NAME/. Extra libFuzzer
# flags for a target (for example -max_len=65536) go on one line in tests/fuzz/NAME.flags.
# Copy a failing input into the seed corpus once the fault is mended: the normal test build
# replays every seed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift

bash scripts/install-deps.sh
need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "fuzz: installing ${need[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPONDARI_FUZZ=ON >/dev/null

if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names < <(sed -n 's/^pondari_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
failed=()
for n in "${names[@]}"; do
  mkdir -p "build/fuzz/corpus/$n" "build/fuzz/artifacts/$n"
  flags=()
  [ -f "tests/fuzz/$n.flags" ] && read -r -a flags < "tests/fuzz/$n.flags"
  echo "fuzz: $n for ${seconds}s"
  if ! "build/fuzz/tests/fuzz/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$n/" "${flags[@]}" \
       "build/fuzz/corpus/$n" "tests/fuzz/corpus/$n" > "build/fuzz/$n.log" 2>&1; then
    failed+=("$n")
    tail -40 "build/fuzz/$n.log"
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build/fuzz/$n.log" | sed "s/^/fuzz: $n /" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in build/fuzz/artifacts/)" >&2
  exit 1
fi
echo "fuzz: no findings"
