#!/usr/bin/env bash
# Builds with warnings as errors and runs every test, the end-to-end suites under Xvfb and openbox
# included (each suite starts and stops its own X server and window manager). A suite whose tools
# are missing is skipped; under CI=true, where every tool is installed, a skipped suite or QtTest
# function fails.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/deps.sh" test
cd "$src"
# The C++ files as .clang-format lays them out (Debian's clang-format 14).
find app bench controls fuzz info platform resources sysinfo tests \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci
if [[ ${CI:-} == true ]]; then
    python3 scripts/no_skips.py build-ci
fi
