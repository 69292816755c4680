#!/usr/bin/env bash
# Starts Taldor in a virtual X server, waits for its window, takes a screenshot, clicks the
# generate button and checks that product_label.svg appeared beside the executable.
#
#   bash scripts/taldor-xvfb-check.sh [path/to/taldor] [output folder]
#
# Without a path it takes build/release/app/taldor, or the preview build taldor-preview when the
# label builder is not wired yet (build it with: cmake -S . -B build/release -G Ninja
# -DCMAKE_BUILD_TYPE=Release && cmake --build build/release). Screenshots go to the output folder
# (default build/xvfb-check): window.png before the click, after-click.png after it.
# Exit status: 0 when the file was written, 1 when it was not, 2 when the check could not run.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "taldor-xvfb-check: $tool is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

exe="${1:-}"
if [ -z "$exe" ]; then
  for candidate in build/release/app/taldor build/release/app/taldor-preview; do
    if [ -x "$candidate" ]; then exe="$candidate"; break; fi
  done
fi
if [ -z "$exe" ] || [ ! -x "$exe" ]; then
  echo "taldor-xvfb-check: no Taldor executable found; build build/release first or pass its path" >&2
  exit 2
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
out="$(mkdir -p "${2:-build/xvfb-check}" && cd "${2:-build/xvfb-check}" && pwd)"
label="$(dirname "$exe")/product_label.svg"
preview=0
case "$(basename "$exe")" in *preview*) preview=1 ;; esac

# Keep an earlier label aside so that only a file written by this click counts.
if [ -e "$label" ]; then mv -f "$label" "$out/product_label.previous.svg"; fi
rm -f "$out/window.png" "$out/after-click.png" "$out/product_label.svg"

echo "taldor-xvfb-check: starting $exe"
status=0
TALDOR_EXE="$exe" TALDOR_OUT="$out" TALDOR_LABEL="$label" \
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$TALDOR_EXE" >"$TALDOR_OUT/taldor.log" 2>&1 &
  pid=$!
  stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Generate dynamic svg files" | head -n 1)
  if [ -z "$wid" ]; then
    echo "taldor-xvfb-check: FAIL: the window did not appear within 20 s" >&2
    stop; exit 3
  fi
  echo "taldor-xvfb-check: window $wid: $(xdotool getwindowname "$wid")"
  xdotool getwindowgeometry "$wid"
  sleep 1
  import -window root "$TALDOR_OUT/window.png"
  # The middle of the generate button, in window coordinates.
  xdotool mousemove --window "$wid" 531 345 click 1
  for _ in $(seq 1 50); do
    [ -s "$TALDOR_LABEL" ] && break
    sleep 0.2
  done
  sleep 1
  import -window root "$TALDOR_OUT/after-click.png"
  stop
  exit 0
' || status=$?

if [ "$status" -ne 0 ]; then
  echo "taldor-xvfb-check: the check could not run (status $status); see $out/taldor.log" >&2
  exit 2
fi
echo "taldor-xvfb-check: screenshots: $out/window.png, $out/after-click.png"

if [ -s "$label" ]; then
  cp "$label" "$out/product_label.svg"
  echo "taldor-xvfb-check: PASS: the click wrote $label ($(stat -c %s "$label") bytes)"
  exit 0
fi
echo "taldor-xvfb-check: FAIL: the click wrote no $label"
if [ "$preview" -eq 1 ]; then
  echo "taldor-xvfb-check: this is the preview build: the label builder is not there yet, so the"
  echo "taldor-xvfb-check: click shows a message instead of writing the file (see after-click.png)."
fi
exit 1
