#!/usr/bin/env bash
# Checks the Debian package as packaging/build-deb.sh builds it from debian/ with
# dpkg-buildpackage: that the build holds the program alone, no tests or benchmarks, compiled
# with Debian's build flags; the package's name and control fields, its dependencies (each once,
# the fonts of its looks among them), its files, that its version is the changelog's and the
# AppStream description's, that its copyright file holds LICENSE; that its program is hardened
# (immediate binding), has no run path and is stripped, with its debugging data in the -dbgsym
# package; that lintian finds nothing in the .changes beyond its classification tags; and that a
# second build an hour later (faketime) from sources with other file times gives the same bytes.
# The package is left in <build dir>/deb-package for the clean-install test.
#
# usage: check_deb.sh <build dir>
set -uo pipefail

build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
app_id=io.lumirett.lumirett

# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"

for tool in dpkg-buildpackage:dpkg-dev dh:debhelper dpkg-deb:dpkg dpkg:dpkg \
    dpkg-parsechangelog:dpkg-dev lintian:lintian faketime:faketime readelf:binutils; do
    need_tool "${tool%%:*}" "${tool#*:}" || finish
done

out=$(mktemp -d "$build/deb-check.XXXXXX")
trap 'rm -rf "$out"' EXIT
packages=$build/deb-package
# The builds share the machine with the other suites: at most six compilers at a time.
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

# build_package <log> [command before the build...]: the package built into $packages.
build_package() {
    local log=$1
    shift
    DEB_BUILD_OPTIONS="parallel=$jobs" "$@" bash "$tree_src/packaging/build-deb.sh" "$packages" \
        >"$log" 2>&1
}

# The first build from the sources as they are.
tree_src=$src
if ! build_package "$out/build-1.log"; then
    tail -n 60 "$out/build-1.log"
    give_up "dpkg-buildpackage -us -uc -b (packaging/build-deb.sh)"
fi
ok "dpkg-buildpackage -us -uc -b (packaging/build-deb.sh)"
arch=$(dpkg --print-architecture)
deb=$packages/lumirett_$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)_$arch.deb
[[ -f $deb ]] || give_up "the build made $(basename "$deb")"
dbgsym=${deb/lumirett_/lumirett-dbgsym_}
changes=${deb%.deb}.changes
cp "$deb" "$out/first.deb"
cp "$dbgsym" "$out/first-dbgsym.deb" 2>/dev/null

# The build of the program alone, in Debian's flags and with every hardening feature.
obj=$(ls -d "$packages"/lumirett/obj-* 2>/dev/null | head -n 1)
check "the package build has no tests (BUILD_TESTING off)" \
    grep -qxF BUILD_TESTING:BOOL=OFF "$obj/CMakeCache.txt"
check "the package build made no test, benchmark or fuzz programs" \
    test -z "$(find "$obj" -type f -executable \( -name 'tst_*' -o -name 'bench_*' -o -name 'fuzz_*' \))"
debian_flags=$(cd "$packages/lumirett" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
check "compiled with Debian's build flags ($debian_flags)" \
    grep -qF "CMAKE_CXX_FLAGS:STRING=$debian_flags" "$obj/CMakeCache.txt"

field() { dpkg-deb -f "$deb" "$1"; }
extract() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "$1"; }

# The version is the newest entry of the changelog and the newest release of the description.
extract ./usr/share/doc/lumirett/changelog.gz | gzip -dc >"$out/changelog"
version=$(dpkg-parsechangelog -l "$out/changelog" -S Version 2>/dev/null)
release=$(extract ./usr/share/metainfo/$app_id.metainfo.xml | sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -n 1)
check "the changelog's version ($version) is the description's newest release ($release)" \
    test -n "$version" -a "$version" = "$release"
check "the installed changelog is debian/changelog" cmp -s "$out/changelog" "$src/debian/changelog"
check "Version: $version" test "$(field Version)" = "$version"
check "package file lumirett_${version}_$arch.deb" \
    test "$(basename "$deb")" = "lumirett_${version}_$arch.deb"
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
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-randr0 libxcb-shape0 libc6 libstdc++6 \
    qt6-qpa-plugins qt6-translations-l10n fonts-liberation2; do
    check "depends on $needed once" test "$(dependency_count "$needed")" -eq 1
done
# The window's looks are drawn in Liberation Sans: a font that can stand in for it is no choice.
check "fonts-liberation2 is no alternative" test -z "$(grep '|' <<<"$dependencies")"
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
for size in 16 22 24 32 48 64 128 256; do
    path=./usr/share/icons/hicolor/${size}x${size}/apps/lumirett.png
    check "contains $path" grep -qxF "$path" <<<"$contents"
done
check "installs under /usr only" test -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents")"
stamps=$(dpkg-deb -c "$deb" | awk '{print $4, $5}' | sort -u)
changelog_date=$(date -u -d "@$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)" '+%Y-%m-%d %H:%M')
check "every file dated by the changelog ($changelog_date), none by the build" \
    test "$stamps" = "$changelog_date"

# The copyright file is debian/copyright, machine-readable, and its holder and license text are
# LICENSE's, line for line.
extract ./usr/share/doc/lumirett/copyright >"$out/copyright"
check "the installed copyright file is debian/copyright" cmp -s "$out/copyright" "$src/debian/copyright"
check "copyright in the machine-readable format" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$out/copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$src/LICENSE")
check "copyright holder: $holder" grep -qxF "Copyright: $holder" "$out/copyright"
sed -n '/^Copyright (c) /,$p' "$src/LICENSE" | sed '1,2d' >"$out/license-text"
# The text of the stand-alone license paragraph: the lines after the last "License: MIT".
awk '/^License: MIT$/ {text = ""; next} /^ / {text = text $0 "\n"; next} {if (text != "") kept = text; text = ""}
    END {if (text != "") kept = text; printf "%s", kept}' "$out/copyright" |
    sed 's/^ //; s/^\.$//' >"$out/copyright-text"
check "the copyright file's MIT text is LICENSE's" diff -u "$out/license-text" "$out/copyright-text"

# The program as built: hardened, without a run path, stripped, its debugging data apart.
dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/lumirett
dynamic=$(readelf -d "$program")
sections=$(readelf -S -W "$program")
check "the program binds immediately (BIND_NOW, lintian's hardening-no-bindnow)" \
    grep -q 'FLAGS_1.*NOW' <<<"$dynamic"
check "the program is position-independent" grep -q 'FLAGS_1.*PIE' <<<"$dynamic"
check "the program has no run path (RUNPATH, RPATH)" not_matching 'RUNPATH|RPATH' "$dynamic"
check "the program is stripped (no .symtab, no .debug_*)" not_matching '\.symtab|\.debug_' "$sections"
check "the program has no .comment section" not_matching '\.comment' "$sections"
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
check "the debugging data is in lumirett-dbgsym (.build-id/${build_id:0:2}/${build_id:2}.debug)" \
    grep -qxF "./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" \
    <(dpkg-deb -c "$dbgsym" 2>/dev/null | awk '{print $NF}')

# lintian as the root user says so on its error stream, which is no finding; the classification
# tags (C:) show only when asked for, so any line is a finding.
lintian --pedantic -I "$changes" >"$out/lintian.log" 2>"$out/lintian.err"
status=$?
cat "$out/lintian.log"
grep -v 'running with root privileges is not recommended' "$out/lintian.err"
check "lintian --pedantic -I on the .changes finds nothing (status $status)" \
    test "$status" -eq 0 -a ! -s "$out/lintian.log"

# The same bytes from a second build an hour later, from a copy of the sources whose files all
# carry another time, in the same folder.
tree_src=$out/sources
mkdir -p "$tree_src"
(cd "$src" && git ls-files -z --cached --others --exclude-standard 2>/dev/null | xargs -0 -I{} sh -c 'test -e "{}" && printf "%s\0" "{}"' |
    tar --null -T - -cf -) | tar -xf - -C "$tree_src"
[[ -f $tree_src/debian/rules ]] || tar -C "$src" --exclude=./.git --exclude='./build' \
    --exclude='./build-*' -cf - . | tar -xf - -C "$tree_src"
find "$tree_src" -exec touch -h -d '2026-12-31 23:00' {} +
if ! build_package "$out/build-2.log" faketime -f +1h; then
    tail -n 60 "$out/build-2.log"
    give_up "the second build, an hour later (faketime +1h)"
fi
check "the second build ran an hour later" \
    test "$(($(date -d "$(sed -n 's/^Build-Date: //p' "$packages"/lumirett_*.buildinfo)" +%s) - $(date +%s)))" -gt 3000
check "two builds give byte-identical $(basename "$deb")" cmp "$out/first.deb" "$deb"
check "two builds give byte-identical $(basename "$dbgsym")" cmp "$out/first-dbgsym.deb" "$dbgsym"

finish
