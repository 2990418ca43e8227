#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and testing ringwave needs on Debian 12; given a configure preset of
# CMakePresets.json, then configures and builds it. RINGWAVE_CMAKE_ARGS holds further arguments
# for the configure step, split at spaces.
# Usage: scripts/setup.sh [preset [configure-argument...]]
set -euo pipefail

# Each job's packages are a list of its own in scripts/packages/, one package a line, so that
# lists from several branches merge.
packages=()
for list in "$(dirname "$0")"/packages/*.list; do
  while read -r package _; do
    [[ -z $package || $package == \#* ]] || packages+=("$package")
  done <"$list"
done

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
