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
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev libqpdf-dev libgif-dev libzip-dev zipcmp zipmerge ziptool libsqlite3-dev
  # Fonts the measurement maps to, and faces for the world's scripts (Arabic, Hebrew, Devanagari
  # and Thai in the core Noto set; Chinese, Japanese and Korean; colour emoji), and the URW faces,
  # whose families come both as OpenType and as Type 1 files (ghostscript's fonts on many desktops)
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-urw-base35
  # Tools the tests call (the browsers and Inkscape render SVG files headless)
  libxml2-utils librsvg2-bin zxing-cpp-tools zint poppler-utils imagemagick xvfb xauth xdotool xclip python3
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

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
if [ "$mode" = "--check" ]; then
  echo "install-deps: missing ${missing[*]}"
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
