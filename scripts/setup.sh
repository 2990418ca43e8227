#!/usr/bin/env bash
# Installs what building and testing ringwave needs on Debian 12, then configures and builds.
# Usage: scripts/setup.sh [build-dir]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libxcb-shm0-dev
  # the paint box's own buffers on Wayland: the client library and Qt's platform interface
  libwayland-dev qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libgif-dev
  # the capture tool's videos
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  xvfb xauth x11-utils xdotool python3 python3-xlib
  fonts-dejavu-core
  # real-window tests
  libx11-dev libxtst-dev
  # real-window tests on Wayland: a headless compositor, screenshots, keys, Qt's Wayland platform
  sway grim wtype qt6-wayland
  # desktop integration checks and the Debian package
  desktop-file-utils appstream dpkg-dev
  # the manual pages, and the Debian package checked by lintian
  help2man lintian
  # the start-up error on a Wayland display that refuses
  qt6-wayland
  # performance figures
  linux-perf stress-ng
  # the Windows program, cross-built, and its tests under Wine (GoogleTest built from its sources)
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${RINGWAVE_CMAKE_ARGS:-}
cmake --build "$build" --parallel
