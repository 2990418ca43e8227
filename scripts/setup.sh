#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what a job needs on Debian 12; given a configure preset of CMakePresets.json, then
# configures it. RINGWAVE_CMAKE_ARGS holds further arguments for the configure step, split at
# spaces.
# Usage: scripts/setup.sh [--lists NAME[,NAME...]] [preset [configure-argument...]]
# Each job's packages are a list of its own, scripts/packages/NAME.list, one package a line, so that
# lists from several branches merge; a test tier's list is named after its label. --lists names the
# lists to install (a name without a list is no error: that tier needs nothing of its own); without
# it every list is installed.
set -euo pipefail
lists_directory="$(cd "$(dirname "$0")" && pwd)/packages"

lists=()
if [[ ${1:-} == --lists ]]; then
  (($# >= 2)) || { echo "setup.sh: --lists needs a name" >&2; exit 2; }
  IFS=, read -r -a names <<<"$2"
  shift 2
  for name in "${names[@]}"; do
    [[ -f $lists_directory/$name.list ]] && lists+=("$lists_directory/$name.list")
  done
else
  lists=("$lists_directory"/*.list)
fi

packages=()
for list in "${lists[@]}"; do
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
