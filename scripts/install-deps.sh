#!/usr/bin/env bash
# Installs the Debian packages Embervale builds, tests and plays with, only those missing.
# Runs apt-get update only when something has to be installed; does nothing otherwise.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev
  libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev
  fonts-dejavu-core fonts-ipafont-gothic zlib1g-dev
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libtomlplusplus-dev libcli11-dev
  libcpp-httplib-dev libssl-dev libboost1.81-dev wrk curl
  postgresql libpq-dev haproxy
  openjdk-17-jdk-headless
  xvfb xauth xdotool x11-utils imagemagick libx11-dev
  desktop-file-utils appstream dpkg-dev debootstrap
  xdg-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
