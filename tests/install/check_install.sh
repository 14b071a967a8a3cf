#!/usr/bin/env bash
# Installs the built program into a staging folder inside the build directory and checks that
# the tree is a complete desktop program: the binary, the menu entry, the software-centre
# description, the icon at every size, the manual page and the copyright and changelog, each
# valid and each naming the others rightly; and that the menu entry, started by a desktop
# launcher (GLib's gio), has the program run in the user's settings folder for it.
#
# usage: check_install.sh <cmake> <build dir>
set -uo pipefail

cmake_command=$1
build=$2
app_id=io.lumirett.lumirett

stage=$(mktemp -d "$build/install-check.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# DESTDIR keeps even an absolute install destination inside the staging folder.
root=$stage/root
usr=$root/usr

# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"

# A PNG's width and height from its header, or nothing when the file is no PNG.
png_size() {
    local bytes
    bytes=$(od -An -tu1 -N24 "$1" | tr -s ' \n' ' ')
    read -r -a b <<<"$bytes"
    [[ ${#b[@]} -eq 24 && ${b[0]} -eq 137 && ${b[1]} -eq 80 && ${b[2]} -eq 78 && ${b[3]} -eq 71 ]] || return 1
    echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

desktop_key() {
    sed -n "s/^$1=//p" "$2" | head -n 1
}

if ! DESTDIR=$root "$cmake_command" --install "$build" --prefix /usr >"$stage/install.log" 2>&1; then
    cat "$stage/install.log"
    give_up "cmake --install into a staging folder"
fi
ok "cmake --install into a staging folder"

# The icon sizes the install rules install, as the build wrote them down.
if ! read -r -a sizes <"$build/packaging/icon-sizes.txt" || [[ ${#sizes[@]} -eq 0 ]]; then
    give_up "the icon sizes in $build/packaging/icon-sizes.txt"
fi

outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
check "nothing installed outside the prefix" test -z "$outside"
check "binary usr/bin/lumirett is executable" test -f "$usr/bin/lumirett" -a -x "$usr/bin/lumirett"

desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
check "menu entry usr/share/applications/$app_id.desktop" test -f "$desktop"
check "description usr/share/metainfo/$app_id.metainfo.xml" test -f "$metainfo"

for size in "${sizes[@]}"; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/lumirett.png
    check "icon ${size}x${size} is a ${size} x ${size} PNG" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done
installed_sizes=$(cd "$usr/share/icons/hicolor" && ls -d [0-9]*x[0-9]* | sed 's/x.*//' | sort -n | xargs)
check "only the icon sizes of the install rules ($installed_sizes)" \
    test "$installed_sizes" = "$(printf '%s\n' "${sizes[@]}" | sort -n | xargs)"
check "scalable icon" grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/lumirett.svg"

manual=$usr/share/man/man1/lumirett.1.gz
check "manual page usr/share/man/man1/lumirett.1.gz, compressed, titled LUMIRETT(1)" \
    grep -q '^\.TH LUMIRETT 1 ' <(gzip -dc "$manual" 2>/dev/null)
check "the manual page ends with SEE ALSO" \
    test "$(gzip -dc "$manual" 2>/dev/null | grep '^\.SH ' | tail -n 1)" = ".SH SEE ALSO"
check "copyright usr/share/doc/lumirett/copyright" \
    grep -q '^Copyright: ' "$usr/share/doc/lumirett/copyright"
check "changelog usr/share/doc/lumirett/changelog.gz, compressed" \
    grep -q '^lumirett (' <(gzip -dc "$usr/share/doc/lumirett/changelog.gz" 2>/dev/null)

if [[ -f $desktop ]]; then
    try_name=$(desktop_key TryExec "$desktop")
    check "TryExec=$try_name is the installed binary" test -n "$try_name" -a -x "$usr/bin/$try_name"
    check "StartupWMClass=lumirett, the window's class" test "$(desktop_key StartupWMClass "$desktop")" = lumirett
    icon_name=$(desktop_key Icon "$desktop")
    check "Icon=$icon_name is in the icon theme" test -n "$icon_name" \
        -a -f "$usr/share/icons/hicolor/32x32/apps/$icon_name.png"
    check "German name and comment" grep -q '^Comment\[de\]=..' "$desktop"
    if need_tool desktop-file-validate desktop-file-utils; then
        report=$(desktop-file-validate "$desktop" 2>&1)
        status=$?
        [[ -n $report ]] && echo "$report"
        check "desktop-file-validate without errors or warnings" test "$status" -eq 0 -a -z "$report"
    fi
fi

if [[ -f $metainfo ]]; then
    check "the description launches $app_id.desktop" \
        grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
    check "the description's file is named after its id" grep -q "<id>$app_id</id>" "$metainfo"
    if need_tool appstreamcli appstream; then
        check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
        check "appstreamcli validate-tree (entry, icon and description together)" \
            appstreamcli validate-tree --no-net "$root"
    fi
fi

# The menu entry started as a desktop launcher starts it: the installed program, on the offscreen
# platform, through a stand-in earlier on the PATH that writes down its process id and arguments
# and then becomes the program. Each case: the settings, the folder the launcher runs in, and the
# folder the program must run in.
launch_home="$stage/home of a user"
launcher_folder=$stage/launcher
stand_in=$stage/stand-in
mkdir -p "$launch_home" "$launcher_folder" "$stand_in"
cat >"$stand_in/lumirett" <<'STAND_IN'
#!/bin/sh
echo "$$ $*" >"$LUMIRETT_STARTED.part" && mv "$LUMIRETT_STARTED.part" "$LUMIRETT_STARTED"
exec "$LUMIRETT_PROGRAM" "$@"
STAND_IN
chmod +x "$stand_in/lumirett"

# wait_until <command...>: polls the command for up to 10 seconds until it succeeds.
wait_until() {
    local tries=0
    until "$@"; do
        [[ $tries -lt 100 ]] || return 1
        sleep 0.1
        tries=$((tries + 1))
    done
}
runs_in() { [[ $(readlink "/proc/$1/cwd" 2>/dev/null) == "$2" ]]; }

# launch_entry <what> <XDG_CONFIG_HOME or "unset"> <expected folder>
launch_entry() {
    local what=$1 config_home=$2 expected=$3 record=$stage/started log=$stage/gio.log
    rm -f "$record"
    local settings=(HOME="$launch_home" PATH="$stand_in:$PATH" LUMIRETT_STARTED="$record"
        LUMIRETT_PROGRAM="$usr/bin/lumirett" QT_QPA_PLATFORM=offscreen)
    [[ $config_home == unset ]] || settings+=(XDG_CONFIG_HOME="$config_home")
    (cd "$launcher_folder" && env -i "${settings[@]}" gio launch "$desktop") >"$log" 2>&1
    # gio returns once the program is started; the stand-in writes its line right after.
    wait_until test -f "$record"
    local pid arguments
    read -r pid arguments <"$record" 2>/dev/null
    check "menu entry, $what: the program is started with --use-settings-folder alone" \
        test "$arguments" = --use-settings-folder
    # The program enters its folder, or says on standard error why it stays, before its window.
    if [[ $expected == "$launcher_folder" ]]; then
        wait_until grep -q 'staying in' "$log"
    else
        wait_until runs_in "$pid" "$expected"
    fi
    local started_in
    started_in=$(readlink "/proc/$pid/cwd" 2>/dev/null)
    [[ -s $log ]] && cat "$log"
    [[ $started_in == "$expected" ]] || echo "     runs in '${started_in:-(not running)}', wanted '$expected'"
    check "menu entry, $what: runs in ${expected#"$stage"/}" test "$started_in" = "$expected"
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
}

if [[ -f $desktop ]] && need_tool gio libglib2.0-bin; then
    launch_entry "XDG_CONFIG_HOME unset" unset "$launch_home/.config/lumirett"
    check "the settings folder has mode 0700" \
        test "$(stat -c %a "$launch_home/.config/lumirett")" = 700
    launch_entry "XDG_CONFIG_HOME absolute" "$stage/config home" "$stage/config home/lumirett"
    launch_entry "XDG_CONFIG_HOME relative" "relative/config" "$launch_home/.config/lumirett"
    check "the relative XDG_CONFIG_HOME made no folder" test ! -e "$launcher_folder/relative"
    # A .config that is a file: the folder cannot be made, the program still starts.
    rm -rf "$launch_home/.config"
    touch "$launch_home/.config"
    launch_entry "settings folder impossible" unset "$launcher_folder"
    check "the program says why it stays, in one line" \
        test "$(grep -c 'lumirett: cannot make the settings folder' "$stage/gio.log")" -eq 1
fi

finish
