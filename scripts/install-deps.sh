#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build, run and test. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libxcb1-dev libxcb-xinput-dev libxcb-res0-dev libxcb-shape0-dev libxcb-shm0-dev
  nlohmann-json3-dev libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xcompmgr picom tint2 xdotool wmctrl x11-utils x11-apps x11-xserver-utils imagemagick
  desktop-file-utils
  libqt6svg6 qt6-qpa-plugins fonts-dejavu-core dbus-x11 at-spi2-core python3-jeepney
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
