#!/usr/bin/env bash
# Builds the Debian package the Debian way, from the source package in debian/: copies the source
# tree (the files git knows, or without git everything but build folders) into the build folder,
# runs dpkg-buildpackage there, and prints the path of the package made. The build folder then
# holds lumirett_<version>_<arch>.deb, its -dbgsym package and the .changes and .buildinfo files.
#
# usage: packaging/build-deb.sh [build dir]    (default: build-deb in the source tree)
# DEB_BUILD_OPTIONS is passed on; without a parallel= in it, the build uses every processor.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-deb}
mkdir -p "$build"
build=$(cd "$build" && pwd)
tree=$build/lumirett

rm -rf "$tree" "$build"/lumirett_* "$build"/lumirett-dbgsym_*
mkdir -p "$tree"
if [[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) == "$src" ]]; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -I{} sh -c 'test -e "{}" && printf "%s\0" "{}"' |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    tar -C "$src" --exclude=./.git --exclude='./build' --exclude='./build-*' -cf - . |
        tar -xf - -C "$tree"
fi

options=${DEB_BUILD_OPTIONS:-}
[[ $options == *parallel=* ]] || options="${options:+$options }parallel=$(nproc)"
(cd "$tree" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) >&2
ls "$build"/lumirett_*.deb
