#!/usr/bin/env bash
# Builds the Debian package from a build of the program alone, configured by packaging/deb.cmake
# (no tests, no benchmarks, Debian's build flags), and prints the package's path.
#
# usage: packaging/build-deb.sh [build dir]    (default: build-deb in the source tree)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-deb}

cmake -C "$src/packaging/deb.cmake" -S "$src" -B "$build" >&2
rm -f "$build"/lumirett_*.deb
cmake --build "$build" --parallel "$(nproc)" --target package >&2
ls "$(cd "$build" && pwd)"/lumirett_*.deb
