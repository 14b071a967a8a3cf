#!/usr/bin/env bash
# Checks the Debian package: that the build packaging/build-deb.sh makes it from (configured by
# packaging/deb.cmake) holds the program alone, no tests or benchmarks; and, packing this build
# directory with CPack, the package's name and control fields, its dependencies (each once), its
# files, that its version is the changelog's and the AppStream description's, that its copyright
# file holds LICENSE, and that lintian finds neither errors nor warnings in it. The package build
# is configured but not compiled here: compiling beside the end-to-end suites would change the
# free memory that they watch.
#
# usage: check_deb.sh <cpack> <build dir>
set -uo pipefail

cpack_command=$1
build=$2
tools=$(dirname "$cpack_command")
src=$(cd "$(dirname "$0")/../.." && pwd)
app_id=io.lumirett.lumirett

# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"

for tool in dpkg-deb:dpkg dpkg:dpkg dpkg-parsechangelog:dpkg-dev lintian:lintian; do
    need_tool "${tool%%:*}" "${tool#*:}" || finish
done

out=$(mktemp -d "$build/deb-check.XXXXXX")
trap 'rm -rf "$out"' EXIT

if ! "$tools/cmake" -C "$src/packaging/deb.cmake" -S "$src" -B "$out/package-build" \
    >"$out/configure.log" 2>&1; then
    cat "$out/configure.log"
    give_up "configuring the package build with packaging/deb.cmake"
fi
ok "configuring the package build with packaging/deb.cmake"
targets=$("$tools/cmake" --build "$out/package-build" --target help 2>/dev/null | grep -cE 'tst_|bench_|fuzz_|_test\b')
check "the package build has no test, benchmark or fuzz programs ($targets targets)" test "$targets" -eq 0
check "the package build has no tests" \
    grep -q '^Total Tests: 0$' <("$tools/ctest" --test-dir "$out/package-build" -N 2>/dev/null)
check "the package build makes the program" \
    grep -qw lumirett <("$tools/cmake" --build "$out/package-build" --target help 2>/dev/null)
if command -v dpkg-buildflags >/dev/null 2>&1; then
    debian_flags=$(cd "$src" && echo "$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)")
    check "the package build compiles with Debian's build flags" \
        grep -qxF "CMAKE_CXX_FLAGS:STRING=$debian_flags" "$out/package-build/CMakeCache.txt"
fi

if ! "$cpack_command" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    give_up "cpack -G DEB"
fi
ok "cpack -G DEB"
deb=$(ls "$out"/lumirett_*.deb 2>/dev/null | head -n 1)
[[ -f $deb ]] || give_up "cpack made no lumirett_*.deb"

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
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-randr0 libc6 libstdc++6 \
    qt6-qpa-plugins qt6-translations-l10n "fonts-liberation2 | fonts-dejavu-core"; do
    check "depends on $needed once" test "$(dependency_count "$needed")" -eq 1
done
# Qt's public interface only: any build of the Qt libraries the package depends on serves.
check "bound to no one Qt build (qt6-base-abi)" test "$(dependency_count qt6-base-abi)" -eq 0
repeated=$(sed 's/ (.*//' <<<"$dependencies" | sort | uniq -d)
check "no package named twice${repeated:+ ($repeated)}" test -z "$repeated"
# Qt's Wayland platform, which the program falls back to in a Wayland session without XWayland.
check "recommends qt6-wayland" test "$(field Recommends)" = qt6-wayland

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/lumirett ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/lumirett.svg \
    ./usr/share/man/man1/lumirett.1.gz ./usr/share/doc/lumirett/copyright \
    ./usr/share/doc/lumirett/changelog.gz; do
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
read -r -a sizes <"$build/packaging/icon-sizes.txt"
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

finish
