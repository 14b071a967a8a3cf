#!/usr/bin/env bash
# Builds the Debian package into a folder inside the build directory and checks its name, its
# control fields with the declared run-time dependencies, and the files it installs.
#
# usage: check_deb.sh <cpack> <build dir>
set -uo pipefail

cpack_command=$1
build=$2
app_id=io.lumirett.lumirett

passed=0
failed=0
ok() { echo "ok   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
check() {
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

for tool in dpkg-deb dpkg; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL $tool is missing (Debian package dpkg)"
        echo "0 passed, 1 failed"
        exit 1
    fi
done

out=$(mktemp -d "$build/deb-check.XXXXXX")
trap 'rm -rf "$out"' EXIT

if ! "$cpack_command" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL cpack -G DEB"
    echo "0 passed, 1 failed"
    exit 1
fi
ok "cpack -G DEB"

deb=$out/lumirett_1.0.0_$(dpkg --print-architecture).deb
check "package file $(basename "$deb")" test -f "$deb"
[[ -f $deb ]] || { echo "$passed passed, $failed failed"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
check "Package: lumirett" test "$(field Package)" = lumirett
check "Version: 1.0.0" test "$(field Version)" = 1.0.0
check "Section: utils" test "$(field Section)" = utils
check "Maintainer names DRAL Software" grep -q '^DRAL Software <' <<<"$(field Maintainer)"
check "a description with an extended part" test "$(field Description | wc -l)" -gt 3

# Each dependency on a line of its own, so that an alternative stays one line; a wanted name
# without a version matches the name with any version.
dependencies=$(field Depends | sed 's/, /\n/g')
echo "Depends: $(field Depends)"
has_dependency() {
    local line
    while IFS= read -r line; do
        [[ $line == "$1" || ${line%% (*} == "$1" ]] && return 0
    done <<<"$dependencies"
    return 1
}
for needed in "libqt6widgets6 (>= 6.4)" libqt6gui6 libqt6core6 qt6-qpa-plugins \
    qt6-translations-l10n "fonts-liberation2 | fonts-dejavu-core"; do
    check "depends on $needed" has_dependency "$needed"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/lumirett ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/lumirett.svg; do
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
read -r -a sizes <"$build/packaging/icon-sizes.txt"
check "the icon sizes of the install rules" test "${#sizes[@]}" -gt 0
for size in "${sizes[@]}"; do
    path=./usr/share/icons/hicolor/${size}x${size}/apps/lumirett.png
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
check "installs under /usr only" test -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents")"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
