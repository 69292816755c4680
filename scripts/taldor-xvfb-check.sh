#!/usr/bin/env bash
# Starts Taldor in a virtual X server, waits for its window, takes a screenshot, clicks the
# generate button and checks the product_label.svg that the click writes beside the executable:
# well-formed (xmllint), rendered to a PNG (rsvg-convert, 20 pixels per millimetre) and its Code 39
# read back as the initial product code "CA7893P" (ZXingReader). Then it types a company name
# beyond ASCII ("Café Łódź") into the name field and clicks again; then an Arabic name, a Hindi
# address and a Chinese product, and clicks a third time. All three labels go through
# scripts/svg-viewer-check.py: Chromium, Firefox, Inkscape and rsvg-convert render them alike, every
# text on the page, the digits clear of the bars and the code readable in each render.
#
# Each click also asks the desktop to open the label (xdg-open), which in the virtual display would
# start a real SVG editor per click, competing with Taldor for the screen and the screenshots. The
# program runs with a stand-in xdg-open first on its PATH that only records what it was asked to
# open (xdg-open.log); the check expects one request per click, naming the label.
#
#   bash scripts/taldor-xvfb-check.sh [path/to/taldor] [output folder]
#
# Without a path it takes build/release/app/taldor (build it with: cmake -S . -B build/release -G
# Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release, or with scripts/run.sh).
# Everything goes to the output folder (default build/xvfb-check): window.png before the click,
# after-click.png after it, product_label.svg and its rendering product_label.png,
# product_label_cafe.svg from the second click, product_label_scripts.svg from the third,
# xdg-open.log, and the viewers' renders and report in viewers/.
# Exit status: 0 when the file was written and passed the checks, 1 when it was not written or
# failed a check, 2 when the check could not run.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in xvfb-run xdotool import xmllint rsvg-convert ZXingReader python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "taldor-xvfb-check: $tool is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

exe="${1:-}"
if [ -z "$exe" ]; then
  exe=build/release/app/taldor
fi
if [ -z "$exe" ] || [ ! -x "$exe" ]; then
  echo "taldor-xvfb-check: no Taldor executable found; build build/release first or pass its path" >&2
  exit 2
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
out="$(mkdir -p "${2:-build/xvfb-check}" && cd "${2:-build/xvfb-check}" && pwd)"
label="$(dirname "$exe")/product_label.svg"

# Keep an earlier label aside so that only a file written by this click counts.
if [ -e "$label" ]; then mv -f "$label" "$out/product_label.previous.svg"; fi
rm -f "$out/window.png" "$out/after-click.png" "$out/product_label.svg" "$out/product_label.png" \
      "$out/product_label_cafe.svg" "$out/product_label_scripts.svg" "$out/xdg-open.log"

# The stand-in opener: records its arguments, one line per call, and starts nothing.
opener="$out/opener"
mkdir -p "$opener"
cat >"$opener/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$*" >>"$(dirname "$0")/../xdg-open.log"
OPENER
chmod +x "$opener/xdg-open"

echo "taldor-xvfb-check: starting $exe"
status=0
TALDOR_EXE="$exe" TALDOR_OUT="$out" TALDOR_LABEL="$label" TALDOR_OPENER="$opener" \
LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  PATH="$TALDOR_OPENER:$PATH" "$TALDOR_EXE" >"$TALDOR_OUT/taldor.log" 2>&1 &
  pid=$!
  stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  # Clicks the middle of the generate button (window coordinates) and waits for the label.
  generate() {
    xdotool mousemove --window "$wid" 531 345 click 1
    for _ in $(seq 1 50); do
      [ -s "$TALDOR_LABEL" ] && break
      sleep 0.2
    done
    sleep 1
  }
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Generate dynamic svg files" | head -n 1)
  if [ -z "$wid" ]; then
    echo "taldor-xvfb-check: FAIL: the window did not appear within 20 s" >&2
    stop; exit 3
  fi
  echo "taldor-xvfb-check: window $wid: $(xdotool getwindowname "$wid")"
  xdotool getwindowgeometry "$wid"
  sleep 1
  import -window root "$TALDOR_OUT/window.png"
  generate
  import -window root "$TALDOR_OUT/after-click.png"
  # The second click: a company name beyond ASCII, typed into the name field.
  if [ -s "$TALDOR_LABEL" ]; then
    cp "$TALDOR_LABEL" "$TALDOR_OUT/product_label.svg"
    rm -f "$TALDOR_LABEL"
    xdotool mousemove --window "$wid" 550 40 click --repeat 3 1
    xdotool key --window "$wid" ctrl+a
    # xdotool maps each character beyond the keyboard onto a spare key only while it types it; a
    # trailing blank (taken back) gives the window time to read the last one before that ends.
    xdotool type --window "$wid" --delay 100 "Café Łódź "
    sleep 0.5
    xdotool key --window "$wid" BackSpace
    sleep 0.5
    generate
    [ -s "$TALDOR_LABEL" ] && cp "$TALDOR_LABEL" "$TALDOR_OUT/product_label_cafe.svg"
  fi
  # The third click: names in other scripts, an Arabic company, a Hindi address and a Chinese
  # product, typed into their fields.
  if [ -s "$TALDOR_LABEL" ]; then
    rm -f "$TALDOR_LABEL"
    # Through the clipboard: xdotool types characters beyond the keyboard by remapping a spare
    # key for each, which loses characters of long non-Latin texts.
    retype() {
      printf "%s" "$3" | xclip -selection clipboard
      xdotool mousemove --window "$wid" "$1" "$2" click 1
      xdotool key --window "$wid" ctrl+a
      sleep 0.3
      xdotool key --window "$wid" ctrl+v
      sleep 0.5
    }
    retype 550 40 "شركة عربية"
    retype 550 110 "उत्पाद हिन्दी"
    retype 550 192 "中文产品名称"
    generate
    [ -s "$TALDOR_LABEL" ] && cp "$TALDOR_LABEL" "$TALDOR_OUT/product_label_scripts.svg"
  fi
  stop
  exit 0
' || status=$?

if [ "$status" -ne 0 ]; then
  echo "taldor-xvfb-check: the check could not run (status $status); see $out/taldor.log" >&2
  exit 2
fi
echo "taldor-xvfb-check: screenshots: $out/window.png, $out/after-click.png"

if [ ! -s "$out/product_label.svg" ]; then
  echo "taldor-xvfb-check: FAIL: the click wrote no $label (see after-click.png)"
  exit 1
fi
echo "taldor-xvfb-check: the click wrote $label ($(stat -c %s "$out/product_label.svg") bytes)"

fail=0
if ! xmllint --noout "$out/product_label.svg"; then
  echo "taldor-xvfb-check: FAIL: the file is not well-formed XML"; fail=1
fi
# White behind the transparent page; a 0.3 mm module spans 6 pixels.
if ! rsvg-convert -w 2400 -h 1800 -b white -f png -o "$out/product_label.png" "$out/product_label.svg"; then
  echo "taldor-xvfb-check: FAIL: rsvg-convert could not render the file"; fail=1
else
  decoded="$(ZXingReader -noscale -format Code39 "$out/product_label.png" 2>&1 || true)"
  text="$(printf '%s\n' "$decoded" | sed -n 's/^Text: *"\(.*\)"$/\1/p' | head -n 1)"
  if [ "$text" = "CA7893P" ]; then
    echo "taldor-xvfb-check: the barcode reads \"$text\""
  else
    echo "taldor-xvfb-check: FAIL: the barcode did not read as CA7893P:"; printf '%s\n' "$decoded"; fail=1
  fi
fi

# The second click's file holds the typed name.
labels=("$out/product_label.svg")
if [ -s "$out/product_label_cafe.svg" ] && grep -q ">Café Łódź</text>" "$out/product_label_cafe.svg"; then
  echo "taldor-xvfb-check: the second click wrote the name \"Café Łódź\""
  labels+=("$out/product_label_cafe.svg")
else
  echo "taldor-xvfb-check: FAIL: the second click wrote no label with the name \"Café Łódź\""; fail=1
fi

# The third click's file holds the three names as they were typed, in logical order.
scripts_ok=1
for name in "شركة عربية" "उत्पाद हिन्दी" "中文产品名称"; do
  # A text may be cut into positioned pieces: its characters are read with the tags taken out.
  if [ ! -s "$out/product_label_scripts.svg" ] ||
     ! sed -e 's/<[^>]*>//g' "$out/product_label_scripts.svg" | grep -q -F "$name"; then
    echo "taldor-xvfb-check: FAIL: the third click wrote no label with \"$name\""; fail=1; scripts_ok=0
  fi
done
if [ "$scripts_ok" -eq 1 ]; then
  echo "taldor-xvfb-check: the third click wrote the Arabic, Hindi and Chinese names"
  labels+=("$out/product_label_scripts.svg")
fi

# Each click asked once to open its label, and only the stand-in was there to answer.
opened="$(grep -c -F "$(basename "$label")" "$out/xdg-open.log" 2>/dev/null || true)"
if [ "${opened:-0}" = "${#labels[@]}" ]; then
  echo "taldor-xvfb-check: each click asked the stand-in xdg-open to open the label ($opened in xdg-open.log)"
else
  echo "taldor-xvfb-check: FAIL: xdg-open.log holds ${opened:-0} requests to open the label, not ${#labels[@]}"; fail=1
fi

# What the viewers show: the same checks as the golden files' tests.
viewers=0
python3 scripts/svg-viewer-check.py --out "$out/viewers" "${labels[@]}" || viewers=$?
if [ "$viewers" -eq 77 ]; then
  echo "taldor-xvfb-check: the viewers check could not run (a viewer is missing)" >&2
  exit 2
elif [ "$viewers" -ne 0 ]; then
  echo "taldor-xvfb-check: FAIL: the viewers do not show the label alike (see $out/viewers/report.txt)"; fail=1
fi

if [ "$fail" -ne 0 ]; then exit 1; fi
echo "taldor-xvfb-check: PASS: $out/product_label.svg, rendering $out/product_label.png," \
     "$out/product_label_cafe.svg, $out/product_label_scripts.svg, viewers' renders in $out/viewers"
exit 0
