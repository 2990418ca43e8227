#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the release of the commit checked out: both Debian packages, the Windows ZIP, the web ZIP
# and the commit's source archive, into OUTPUT-DIR (dist/) with their SHA256SUMS. Everything is
# built from that source archive, unpacked in WORK-DIR (build-dist/), so that nothing but the
# commit goes in; any run on one commit, in any folder and at any time, makes the same bytes
# (docs/packaging.md tells how to check a release). --builds packs three trees already built
# instead, the Linux one (release or ci preset), the Windows one and the web one: the reproducible
# tier compares CI's own builds, packed so, with a release made here.
# Usage: scripts/release.sh [--work WORK-DIR] [--builds LINUX,WINDOWS,WEB] [OUTPUT-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: scripts/release.sh [--work WORK-DIR] [--builds LINUX,WINDOWS,WEB] [OUTPUT-DIR]" >&2
  exit 2
}

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

work=$root/build-dist
builds=()
while (($#)); do
  case $1 in
    --work)
      (($# >= 2)) || usage
      work=$2
      shift 2
      ;;
    --builds)
      (($# >= 2)) || usage
      IFS=, read -r -a builds <<<"$2"
      ((${#builds[@]} == 3)) || fail "--builds needs three build trees, the Linux, Windows and web ones"
      shift 2
      ;;
    -*) usage ;;
    *) break ;;
  esac
done
(($# <= 1)) || usage
output=$(realpath -m -- "${1:-$root/dist}")
work=$(realpath -m -- "$work")
for index in "${!builds[@]}"; do
  [[ -f ${builds[index]}/CPackConfig.cmake ]] || fail "${builds[index]} is no configured build tree"
  builds[index]=$(realpath -- "${builds[index]}")
done
cd "$root"

# The files of an earlier release in OUTPUT-DIR: SHA256SUMS and every file it lists, when the folder
# holds those and nothing else; the release replaces them. Any other folder that is not empty is
# refused, so that SHA256SUMS always lists exactly what the folder holds, and nothing of anyone
# else's is removed or left beside the release.
earlier_release=()
if [[ -e $output || -L $output ]]; then
  [[ -d $output ]] || fail "$output is no folder"
  mapfile -d '' present < <(find "$output" -mindepth 1 -maxdepth 1 -printf '%P\0')
  if ((${#present[@]})); then
    [[ -f $output/SHA256SUMS ]] ||
      fail "$output holds files and no SHA256SUMS of an earlier release: give a new or empty folder"
    mapfile -t listed < <(sed -n 's/^[0-9a-f]\{64\}  //p' "$output/SHA256SUMS")
    for file in "${present[@]}"; do
      [[ $file == SHA256SUMS ]] && continue
      found=false
      for name in "${listed[@]}"; do [[ $name == "$file" ]] && found=true; done
      [[ $found == true && -f $output/$file && ! -L $output/$file ]] ||
        fail "$output holds $file, which is no file of the release its SHA256SUMS lists: give a new or empty folder"
    done
    earlier_release=("${present[@]}")
  fi
fi

"$root/scripts/setup.sh" --lists program,reproducible
git rev-parse --verify -q HEAD >/dev/null || fail "$root is no git checkout with a commit"
# Without it the ZIPs would carry the builder's user and group (cmake/ZipPackage.cmake).
command -v strip-nondeterminism >/dev/null ||
  fail "strip-nondeterminism is not installed (scripts/packages/reproducible.list)"
[[ -z $(git status --porcelain --untracked-files=no) ]] ||
  fail "the tree has changes that are not committed; a release is made of one commit"
version=$(sed -n 's/^project(ringwave VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || fail "no version in CMakeLists.txt's project()"
name=ringwave-$version

# The builds read no locale, umask or time zone of whoever runs them.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022
# The work directory is made anew; one that this script did not make is left alone.
if [[ -e $work ]]; then
  [[ -f $work/.ringwave-release ]] || fail "$work exists and is no work directory of a release"
  rm -rf "$work"
fi
mkdir -p "$work/dist"
touch "$work/.ringwave-release"
git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$work/dist/$name.tar.gz"
if ((${#builds[@]} == 0)); then
  tar -xzf "$work/dist/$name.tar.gz" -C "$work"
  source=$work/$name
fi

# preset|configure arguments|CPack generator|package file name ending
presets=(
  "release||DEB|.deb"
  "windows|-DBUILD_TESTING=OFF|ZIP|.zip"
  "web|-DBUILD_TESTING=OFF|ZIP|.zip")
for index in "${!presets[@]}"; do
  IFS='|' read -r preset arguments generator ending <<<"${presets[index]}"
  if ((${#builds[@]})); then
    binary=${builds[index]}
  else
    echo "release.sh: building $preset"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$source" && cmake --preset "$preset" $arguments && cmake --build --preset "$preset")
    binary=$source/build-$preset
  fi
  (cd "$binary" && cpack -G "$generator" -B "$work/packages-$preset")
  find "$work/packages-$preset" -maxdepth 1 -type f -name "*$ending" -exec mv -t "$work/dist" {} +
done

(cd "$work/dist" && sha256sum -- * >SHA256SUMS)
# The checksums last, so that they never list what is not there yet.
mkdir -p "$output"
for file in "${earlier_release[@]}"; do rm -f -- "${output:?}/$file"; done
find "$work/dist" -maxdepth 1 -type f ! -name SHA256SUMS -exec cp -t "$output" {} +
cp "$work/dist/SHA256SUMS" "$output/"
echo "release.sh: $name in $output:"
cat "$output/SHA256SUMS"
