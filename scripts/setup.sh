#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and testing ringwave needs on Debian 12; given a configure preset of
# CMakePresets.json, then configures and builds it. RINGWAVE_CMAKE_ARGS holds further arguments
# for the configure step, split at spaces.
# Usage: scripts/setup.sh [preset [configure-argument...]]
set -euo pipefail

# One package or group a line, so that lists from several branches merge.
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
  # performance figures
  linux-perf stress-ng
  # the Windows program, cross-built, and its tests under Wine (GoogleTest built from its sources)
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine
  # CI's checks of the scripts and of the C++ layout
  shellcheck
  clang-format
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  # sudo starts from a clean environment: the variable goes through env, past it.
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  ((EUID == 0)) || apt=(sudo "${apt[@]}")
  "${apt[@]}" update -q
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

(($#)) || exit 0
preset=$1
shift
extra=()
read -r -a extra <<<"${RINGWAVE_CMAKE_ARGS:-}"
cd "$(dirname "$0")/.."
cmake --preset "$preset" "$@" "${extra[@]}"
cmake --build --preset "$preset"
