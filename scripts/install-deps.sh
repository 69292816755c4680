#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need, and nothing twice:
# packages already present are skipped, and when every one is present the script makes no apt
# call at all, so running it again is cheap and never meets the dpkg lock.
#
#   bash scripts/install-deps.sh           install what is missing (as root, or through sudo)
#   bash scripts/install-deps.sh --check   report what is missing; exit 0 when nothing is, 1 when
#                                          something is; never calls apt
#   bash scripts/install-deps.sh --list    print the package names, one a line
#
# Every name is a real package (not a virtual name that dpkg never reports as installed).
# After the packages, the PDF readers of the reader matrix test (MuPDF, pdf.js and PDFium, npm
# packages run by the machine's node) go into tests/support/pdf_readers/node_modules from its lock
# file, with `npm ci`, only when that folder is missing or the lock file changed since it was
# filled; without node and npm the script says so and the matrix test is skipped.
# When an install is needed and another one holds the dpkg lock, apt-get waits for it up to
# INSTALL_DEPS_LOCK_WAIT seconds (default 600) instead of failing.
set -euo pipefail

PACKAGES=(
  # Build
  build-essential cmake ninja-build pkg-config git
  # lld links the sanitizer programs several times faster than ld (used when present)
  lld
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  nlohmann-json3-dev libpcre2-dev libcurl4-openssl-dev libpugixml-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev libqpdf-dev libdeflate-dev zlib1g-dev libgif-dev libzip-dev zipcmp zipmerge ziptool libsqlite3-dev
  # libcups: a print job asks the queue's state before it and reads CUPS's answer after it
  libcups2-dev
  # Fonts the measurement maps to, and faces for the world's scripts (Arabic, Hebrew, Devanagari
  # and Thai in the core Noto set; Chinese, Japanese and Korean; colour emoji), and the URW faces,
  # whose families come both as OpenType and as Type 1 files (ghostscript's fonts on many desktops)
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-urw-base35
  # Tools the tests call (the browsers and Inkscape render SVG files headless)
  libxml2-utils librsvg2-bin zxing-cpp-tools zint poppler-utils imagemagick xvfb xauth xdotool xclip python3
  # The PDF reader matrix: qpdf --check on every file, pango-view for cairo's PDF of the same texts
  qpdf pango1.0-tools
  chromium firefox-esr inkscape
  # A CUPS daemon and its lpadmin for the print test through a real queue (started by the test);
  # an XPS reader (xpstopng) for the XPS export's test
  cups-daemon cups-client libgxps-utils
  # Side-by-side benchmarks
  libqrencode-dev libzint-dev libzxing-dev
)

mode="${1:-install}"
case "$mode" in
  install|--check) ;;
  --list) printf '%s\n' "${PACKAGES[@]}"; exit 0 ;;
  *) echo "install-deps: unknown option $mode (use --check or --list)" >&2; exit 2 ;;
esac

# One query for every package (names dpkg does not know print nothing).
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)"
declare -A present=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && present[$name]=1
done <<<"$installed"
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${present[$p]:-}" ] || missing+=("$p")
done

# The npm readers: the stamp in node_modules holds the lock file's hash of the last `npm ci`.
readers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support/pdf_readers"
readers_stamp="$readers_dir/node_modules/.pondari-lock-sha256"
readers_current() {
  # Without node and npm there is nothing to install them with: the matrix test is skipped.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then return 0; fi
  [ -f "$readers_stamp" ] && [ "$(cat "$readers_stamp")" = "$(sha256sum <"$readers_dir/package-lock.json" | cut -d' ' -f1)" ]
}
install_readers() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "install-deps: node and npm not found: the PDF reader matrix test will be skipped" >&2
    return 0
  fi
  if readers_current; then
    echo "install-deps: PDF readers present"
    return 0
  fi
  echo "install-deps: installing the PDF readers (npm ci in tests/support/pdf_readers)"
  rm -f "$readers_stamp"
  (cd "$readers_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  sha256sum <"$readers_dir/package-lock.json" | cut -d' ' -f1 >"$readers_stamp"
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  if [ "$mode" = "--check" ]; then
    readers_current && exit 0
    echo "install-deps: PDF readers missing or older than tests/support/pdf_readers/package-lock.json"
    exit 1
  fi
  install_readers
  exit 0
fi
if [ "$mode" = "--check" ]; then
  echo "install-deps: missing ${missing[*]}"
  readers_current || echo "install-deps: PDF readers missing or older than tests/support/pdf_readers/package-lock.json"
  exit 1
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
  fi
  as_root=(sudo)
fi

wait_s="${INSTALL_DEPS_LOCK_WAIT:-600}"
echo "install-deps: installing ${missing[*]} (waiting up to ${wait_s} s for the dpkg lock)"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get -o DPkg::Lock::Timeout="$wait_s" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get -o DPkg::Lock::Timeout="$wait_s" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
install_readers
