#!/usr/bin/env bash
# The Debian package on a clean Debian 12: a minimal system made by debootstrap (once, and kept in
# the build folder for later runs), a fresh copy of it for each run in a temporary folder, the package installed there
# by apt-get with its dependencies alone, and then, run inside that system as an ordinary user:
# --version and --help; the monitor on an X server of this machine, whose picture outside the two
# number panels (the frame of the layout, the face and the red block's text in Liberation Sans)
# equals the reference picture of the face it shows, pixel for pixel; a colour chosen in the
# dialog and saved; and apt-get purge, after which no file of the package is left.
#
# usage: clean_install.sh <build dir>
# It needs root (debootstrap, chroot); without root it is skipped, except under CI=true.
# The package comes from <build dir>/deb-package, where the package check leaves it.
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
src=$(cd "$here/../.." && pwd)

if [[ $(id -u) -ne 0 ]]; then
    if [[ ${CI:-} == true ]]; then
        echo "FAIL: the clean install needs root (debootstrap and chroot), as CI runs"
        exit 1
    fi
    echo "SKIP: the clean install needs root (debootstrap and chroot)"
    exit 77
fi

source "$src/tests/e2e/xsession.sh"
e2e_require debootstrap:debootstrap chroot:coreutils compare:imagemagick \
    dpkg-parsechangelog:dpkg-dev

arch=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb=$build/deb-package/lumirett_${version}_$arch.deb
if [[ ! -f $deb ]]; then
    echo "FAIL: no package at $deb (the deb_package test builds it)"
    exit 1
fi

cache=$build/clean-install
base=$cache/bookworm
# The run's copy, with its /proc mounted, lies outside the source tree, which tools walk.
work=$(mktemp -d "${TMPDIR:-/tmp}/lumirett-clean-install.XXXXXX")
root=$work/root
archives=$cache/archives
mkdir -p "$cache" "$archives"
title="Lumirett 1.0"
user=tester

# The Debian mirror this machine's apt uses for bookworm's main component, from its sources in
# either format; Debian's own where it names none.
host_mirror() {
    local found
    found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk 'BEGIN {RS = ""; FS = "\n"}
        {types = suites = comps = uris = ""
         for (i = 1; i <= NF; i++) {
             split($i, kv, ":[ \t]*"); key = kv[1]; value = substr($i, length(key) + 2)
             sub(/^[ \t]+/, "", value)
             if (key == "Types") types = value; else if (key == "Suites") suites = value
             else if (key == "Components") comps = value; else if (key == "URIs") uris = value
         }
         if ((" " types " ") ~ / deb / && (" " suites " ") ~ / bookworm / && (" " comps " ") ~ / main /) {
             split(uris, u, " "); print u[1]; exit
         }}')
    [[ -z $found ]] && found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed 's/\[[^]]*\]//' | awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}')
    echo "${found:-http://deb.debian.org/debian}"
}

# mounted_under <folder>: whether anything is mounted at or below the folder.
mounted_under() {
    awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 {found = 1} END {exit !found}' \
        /proc/self/mountinfo
}

# The copy's /proc is unmounted before the copy goes; a copy with anything still mounted in it
# is never removed.
release_root() {
    umount "$root/proc" 2>/dev/null
    if mounted_under "$root"; then
        echo "FAIL: something is still mounted under $root; it is left as it is"
        return 1
    fi
    rm -rf --one-file-system "$root"
}

# The run's folder goes too, once its copy has.
release_work() {
    release_root && rm -rf --one-file-system "$work"
}

cleanup() {
    [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
    release_work
    e2e_cleanup
}
trap cleanup EXIT

mirror=$(host_mirror)
started=$SECONDS
if [[ ! -f $base/.lumirett-base ]]; then
    echo "making a Debian 12 minbase from $mirror in $base (kept for later runs)"
    # A debootstrap cut short may have left its /proc and /sys mounted in its folder.
    umount "$base.part/proc" "$base.part/sys" 2>/dev/null
    if mounted_under "$base.part"; then
        echo "FAIL: something is still mounted under $base.part; it is left as it is"
        exit 1
    fi
    rm -rf --one-file-system "$base.part"
    if ! debootstrap --variant=minbase --components=main bookworm "$base.part" "$mirror" \
        >"$E2E_TMP/debootstrap.log" 2>&1; then
        tail -n 30 "$E2E_TMP/debootstrap.log"
        echo "FAIL: debootstrap --variant=minbase bookworm $base"
        exit 1
    fi
    touch "$base.part/.lumirett-base"
    rm -rf --one-file-system "$base"
    mv "$base.part" "$base"
fi
echo "the minbase: $((SECONDS - started)) s"

release_root || exit 1
cp -a "$base" "$root"
mount -t proc proc "$root/proc"
# The system's apt reaches the mirror as this machine's does: the same name service, and the same
# checks of the mirror's dates (a mirror that serves a fixed snapshot has old release files).
cp /etc/resolv.conf "$root/etc/resolv.conf"
apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|http::Proxy|https::Proxy) ' \
    >"$root/etc/apt/apt.conf.d/90host" || true
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
# Packages fetched by an earlier run are offered again, so that a run fetches only what changed.
cp -n "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null
# logged <file> <command...>: runs the command with its output in the file.
logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$deb" "$root/var/tmp/"
package=/var/tmp/$(basename "$deb")
step=$SECONDS
check "apt-get update in the clean system" logged "$E2E_TMP/update.log" in_root apt-get -q update ||
    { cat "$E2E_TMP/update.log"; exit 1; }
if ! check "apt-get install ./$(basename "$deb") with its dependencies alone" \
    logged "$E2E_TMP/install.log" in_root apt-get install -y -q --no-install-recommends "$package"; then
    tail -n 40 "$E2E_TMP/install.log"
    exit 1
fi
echo "installed in $((SECONDS - step)) s: $(grep -c '^Setting up' "$E2E_TMP/install.log") packages"
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null
installed() { [[ $(in_root dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]; }
echo "     fonts installed: $(in_root dpkg-query -W -f='${Package} ' 'fonts-*' 2>/dev/null)"
check "fonts-liberation2 came with it" installed fonts-liberation2
check "no recommended package came with it (qt6-wayland)" not installed qt6-wayland

in_root useradd -m -s /bin/sh "$user"
as_user() { chroot --userspec="$user:$user" "$root" env -i HOME=/home/$user USER=$user \
    PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
check "lumirett --version prints \"$title\"" test_eq "$title" as_user lumirett --version
help=$(as_user lumirett --help)
check "lumirett --help lists the settings folder option" grep -q -- --use-settings-folder <<<"$help"
check "lumirett --help lists Qt's options" grep -q -- -platform <<<"$help"

# The monitor on this machine's X server, which the system reaches by its abstract socket, started
# as the menu entry starts it. Its colour file holds the button face of the reference pictures.
start_x
folder=$root/home/$user/.config/lumirett
# The user's numbers as the clean system gives them, which this machine's user list lacks.
ids=$(in_root id -u "$user"):$(in_root id -g "$user")
install -d -m 0700 -o "${ids%:*}" -g "${ids#*:}" "$root/home/$user/.config" "$folder"
printf '12632256\r\n' >"$folder/lumirett.ini"
chown "$ids" "$folder/lumirett.ini"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/io.lumirett.lumirett.desktop")
read -r -a exec_words <<<"$exec_line"
chroot --userspec="$user:$user" "$root" env -i HOME=/home/$user USER=$user PATH=/usr/bin:/bin \
    LANG=C.UTF-8 DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "${exec_words[@]}" >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
E2E_PIDS+=("$APP_PID")
if ! check "the installed monitor's window appears" wait_for 30 has_window "$title"; then
    cat "$E2E_TMP/app.log"
    exit 1
fi
win=$(window_id "$title")
check "the window is the installed program's" test "$(window_pid "$win")" = "$APP_PID"
check "its client area is 162 x 94" test "$(client_geometry "$win" | cut -d' ' -f3,4)" = "162 94"
check "the first readout is shown" wait_for 15 readout_shown "$win"

# The picture outside the two number panels, whose numbers are this machine's, against the
# reference of the face it shows: the layout's ground, the face, and the red block's lines in
# Liberation Sans, white and bold.
import -window "$win" "$E2E_TMP/monitor.png"
without_panels() {
    convert "$1" -fill black -draw 'rectangle 4,4 80,24' -draw 'rectangle 84,4 156,24' "$2"
}
without_panels "$E2E_TMP/monitor.png" "$E2E_TMP/shown.png"
matched=
for face in gruen gelb rot; do
    without_panels "$src/tests/app/references/monitor-$face.png" "$E2E_TMP/reference-$face.png"
    differing=$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/reference-$face.png" null: 2>&1)
    echo "     against monitor-$face.png: $differing pixels differ"
    [[ $differing == 0 ]] && matched=$face
done
if ! check "the window outside its panels equals a reference picture${matched:+ (monitor-$matched.png)}" \
    test -n "$matched"; then
    cp "$E2E_TMP/monitor.png" "$build/clean-install-monitor.png"
    echo "     the picture taken: $build/clean-install-monitor.png"
fi

save_black "$win" "$APP_PID"
check "a colour chosen is saved in the settings folder (0 CR LF)" \
    wait_for 10 test_eq 300d0a settings_bytes "$folder"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=

# Every file the package brought goes with the purge; a folder stays only where another package
# owns it too.
in_root dpkg -L lumirett >"$E2E_TMP/files"
check "dpkg -L lists the package's files" grep -qx /usr/bin/lumirett "$E2E_TMP/files"
if ! check "apt-get purge lumirett" logged "$E2E_TMP/purge.log" in_root apt-get purge -y -q lumirett; then
    cat "$E2E_TMP/purge.log"
fi
left=()
while IFS= read -r path; do
    [[ -z $path || $path == /. ]] && continue
    [[ -e $root$path || -L $root$path ]] || continue
    [[ -d $root$path && ! -L $root$path ]] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$E2E_TMP/files"
check "no file of the package is left after the purge${left[*]:+ (${left[*]})}" test ${#left[@]} -eq 0
check "the package is gone from dpkg's records" not logged /dev/null in_root dpkg-query -W lumirett

echo "the clean install took $((SECONDS - started)) s"
e2e_finish
