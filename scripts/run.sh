#!/usr/bin/env bash
# Builds the monitor and starts it in the current directory, which keeps its colour file.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/deps.sh" run
cmake -S "$src" --preset default >/dev/null
cmake --build "$src/build" -j"$(nproc)" --target lumirett
exec "$src/build/lumirett"
