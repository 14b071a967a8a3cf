#!/usr/bin/env bash
# Builds the Debian package as packaging/build-deb.sh makes it, in a folder inside the build
# directory, and checks that build (the program alone, no tests or benchmarks), the package's
# name and control fields, its dependencies (each once), its files, that its version is the
# changelog's and the AppStream description's, that its copyright file holds LICENSE, and that
# lintian finds neither errors nor warnings in it.
#
# usage: check_deb.sh <cpack> <build dir>
set -uo pipefail

cpack_command=$1
build=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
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
give_up() {
    fail "$1"
    echo "$passed passed, $failed failed"
    exit 1
}

for tool in dpkg-deb:dpkg dpkg:dpkg dpkg-parsechangelog:dpkg-dev lintian:lintian; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || give_up "${tool%%:*} is missing (Debian package ${tool#*:})"
done

out=$(mktemp -d "$build/deb-check.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The package build compiles beside the other suites, so it yields to them and takes few jobs.
if ! deb=$(CMAKE=$(dirname "$cpack_command")/cmake CMAKE_BUILD_PARALLEL_LEVEL=4 \
    nice -n 10 bash "$src/packaging/build-deb.sh" "$out/build" 2>"$out/build.log"); then
    cat "$out/build.log"
    give_up "packaging/build-deb.sh"
fi
ok "packaging/build-deb.sh made $(basename "$deb")"

programs=$(find "$out/build" -type f -executable \( -name 'tst_*' -o -name 'bench_*' -o -name '*_test' \))
check "the package build compiled no test or benchmark" test -z "$programs" -a ! -e "$out/build/tests"
check "the package build has no tests" grep -q '^Total Tests: 0$' <("$(dirname "$cpack_command")/ctest" --test-dir "$out/build" -N 2>/dev/null)

field() { dpkg-deb -f "$deb" "$1"; }
extract() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "$1"; }

# The version is the newest entry of the changelog and the newest release of the description.
extract ./usr/share/doc/lumirett/changelog.gz | gzip -dc >"$out/changelog"
version=$(dpkg-parsechangelog -l "$out/changelog" -S Version 2>/dev/null)
release=$(extract ./usr/share/metainfo/$app_id.metainfo.xml | sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -n 1)
check "the changelog's version ($version) is the description's newest release ($release)" \
    test -n "$version" -a "$version" = "$release"
check "Version: $version" test "$(field Version)" = "$version"
check "package file lumirett_${version}_$(dpkg --print-architecture).deb" \
    test "$(basename "$deb")" = "lumirett_${version}_$(dpkg --print-architecture).deb"
check "Package: lumirett" test "$(field Package)" = lumirett
check "Section: utils" test "$(field Section)" = utils
check "Maintainer names DRAL Software" grep -q '^DRAL Software <' <<<"$(field Maintainer)"
check "a description with an extended part" test "$(field Description | wc -l)" -gt 3

# Each dependency on a line of its own, so that an alternative stays one line; a wanted name
# without a version matches the name with any version.
dependencies=$(field Depends | sed 's/, /\n/g')
echo "Depends: $(field Depends)"
dependency_count() {
    local line count=0
    while IFS= read -r line; do
        [[ $line == "$1" || ${line%% (*} == "$1" ]] && count=$((count + 1))
    done <<<"$dependencies"
    echo "$count"
}
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins \
    qt6-translations-l10n "fonts-liberation2 | fonts-dejavu-core"; do
    check "depends on $needed once" test "$(dependency_count "$needed")" -eq 1
done
repeated=$(sed 's/ (.*//' <<<"$dependencies" | sort | uniq -d)
check "no package named twice${repeated:+ ($repeated)}" test -z "$repeated"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/lumirett ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/lumirett.svg \
    ./usr/share/man/man1/lumirett.1.gz ./usr/share/doc/lumirett/copyright \
    ./usr/share/doc/lumirett/changelog.gz; do
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
read -r -a sizes <"$out/build/packaging/icon-sizes.txt"
check "the icon sizes of the install rules" test "${#sizes[@]}" -gt 0
for size in "${sizes[@]}"; do
    path=./usr/share/icons/hicolor/${size}x${size}/apps/lumirett.png
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
check "installs under /usr only" test -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents")"

# The copyright file's holder and license text are LICENSE's, line for line.
extract ./usr/share/doc/lumirett/copyright >"$out/copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$src/LICENSE")
check "copyright holder: $holder" grep -qxF "Copyright: $holder" "$out/copyright"
sed -n '/^Copyright (c) /,$p' "$src/LICENSE" | sed '1,2d' >"$out/license-text"
sed -n '/^License: MIT$/,/^[^ ]/{/^ /p}' "$out/copyright" | sed 's/^ //; s/^\.$//' >"$out/copyright-text"
check "the copyright file's MIT text is LICENSE's" diff -u "$out/license-text" "$out/copyright-text"

# lintian as the root user says so on its error stream, which is no finding.
lintian --fail-on error,warning --pedantic --display-info "$deb" >"$out/lintian.log" 2>"$out/lintian.err"
status=$?
cat "$out/lintian.log"
grep -v 'running with root privileges is not recommended' "$out/lintian.err"
check "lintian --fail-on error,warning" test "$status" -eq 0

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
