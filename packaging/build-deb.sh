#!/usr/bin/env bash
# Builds the Debian package from a build of the program alone, without its tests and benchmarks,
# compiled with Debian's build flags where dpkg-dev gives them, and prints the package's path.
#
# usage: packaging/build-deb.sh [build dir]    (default: build-deb in the source tree)
# CMAKE names the cmake to use (default: the one on the PATH); CMAKE_BUILD_PARALLEL_LEVEL the
# number of compile jobs (default: one per processor).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$src/build-deb}" && cd "${1:-$src/build-deb}" && pwd)
cmake=${CMAKE:-cmake}

cxxflags=
ldflags=
if command -v dpkg-buildflags >/dev/null 2>&1; then
    # Run from the source tree, whose path the flags map to "." in the debugging data.
    cxxflags=$(cd "$src" && echo "$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)")
    ldflags=$(cd "$src" && dpkg-buildflags --get LDFLAGS)
fi

"$cmake" -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DLUMIRETT_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
rm -f "$build"/lumirett_*.deb
"$cmake" --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target package >&2
ls "$build"/lumirett_*.deb
