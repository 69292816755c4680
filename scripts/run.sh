#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and starts Taldor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

taldor=build/release/app/taldor
if [ ! -x "$taldor" ]; then
  echo "run: the engine is built; the Taldor program is not there yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display. Start Taldor in a virtual X server instead:" >&2
  echo "  xvfb-run -a $taldor" >&2
  echo "Nothing of it is seen there but in a screenshot; bash scripts/taldor-xvfb-check.sh" >&2
  echo "starts it so, takes screenshots, clicks it and checks what it writes." >&2
  exit 2
fi
exec "$taldor"
