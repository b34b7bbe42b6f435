#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the demo and the tests need; quick when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format lld
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6svg6-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  poppler-utils xvfb xauth xdotool
  libreoffice-calc-nogui libreoffice-writer-nogui
  libxlsxwriter-dev unzip chromium
  libssl-dev openssl
  libzint-dev zbar-tools
  libnetcdf-dev netcdf-bin
  cups cups-client printer-driver-cups-pdf
  dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run this as root (or with sudo)" >&2
    exit 1
  fi
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
