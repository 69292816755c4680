#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need, and nothing twice:
# packages already present are skipped, so running it again is cheap.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
  nlohmann-json3-dev libpcre2-dev libcurl4-openssl-dev libpugixml-dev
  libfreetype-dev libfontconfig-dev libgif-dev libzip-dev zipcmp zipmerge ziptool libsqlite3-dev
  fonts-liberation2 fonts-dejavu-core
  libxml2-utils librsvg2-bin zxing-cpp-tools zint poppler-utils imagemagick xvfb xauth xdotool
  libqrencode-dev libzint-dev libzxing-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run as root" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
