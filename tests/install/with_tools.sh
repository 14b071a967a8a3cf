#!/usr/bin/env bash
# Runs a check only where the tools it needs are installed; otherwise names each missing tool with
# its Debian package and exits with 77, which CTest reports as a skipped test.
#
# usage: with_tools.sh <tool>:<package>... -- <command...>
set -uo pipefail

missing=()
while [[ $# -gt 0 && $1 != -- ]]; do
    command -v "${1%%:*}" >/dev/null 2>&1 || missing+=("$1")
    shift
done
shift
for tool in "${missing[@]}"; do
    echo "SKIP: ${tool%%:*} is missing (Debian package ${tool#*:})"
done
[[ ${#missing[@]} -eq 0 ]] || exit 77
exec "$@"
