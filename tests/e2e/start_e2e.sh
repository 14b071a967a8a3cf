#!/usr/bin/env bash
# End to end: the installed menu entry started by the desktops' launchers (GTK's, GLib's, dex,
# Xfce's exo-open and KDE's kioclient and kstart), and at login, copied into the user's autostart
# folder, by an autostart runner (dex -a), each in an X session of its own: the monitor runs in
# its settings folder, made with mode 0700, and a colour saved lands there. And the
# program started with its standard descriptors closed: they are /dev/null, and it runs and saves.
# usage: start_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require cmake:cmake gtk-launch:libgtk-3-bin gio:libglib2.0-bin dex:dex exo-open:exo-utils \
    kioclient:kde-cli-tools kstart:kde-cli-tools
app=$(realpath "$1")
build=$(dirname "$app")
title="Lumirett 1.0"
app_id=io.lumirett.lumirett

# The build installed as a package would be: the program on the PATH, its menu entry where the
# launchers look for entries.
prefix=$E2E_TMP/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1; then
    cat "$E2E_TMP/install.log"
    echo "FAIL: cmake --install $build"
    exit 1
fi
entry=$prefix/share/applications/$app_id.desktop
export PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share"
launched_from=$E2E_TMP/launcher
mkdir -p "$launched_from"

# session: a fresh X server and window manager; the one before, with what ran on it, ends.
session() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    local before=${#E2E_PIDS[@]}
    start_x
    xvfb_pid=${E2E_PIDS[$before]}
}

# runs_in <pid> <folder>
runs_in() { [[ $(readlink "/proc/$1/cwd" 2>/dev/null) == "$2" ]]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# launch_with <name> <command...>: in a fresh X session, the launcher starts the menu entry from
# a folder of its own; the monitor runs in its settings folder and saves its colour there.
launch_with() {
    local name=$1 win pid
    shift
    session
    export XDG_CONFIG_HOME="$E2E_TMP/config-$name" XDG_DATA_HOME="$E2E_TMP/data-$name"
    local folder=$XDG_CONFIG_HOME/lumirett
    (cd "$launched_from" && exec "$@") >"$E2E_TMP/$name.log" 2>&1 &
    E2E_PIDS+=($!)
    if ! check "$name: the monitor's window appears" wait_for 30 has_window "$title"; then
        cat "$E2E_TMP/$name.log"
        return
    fi
    win=$(window_id "$title")
    pid=$(window_pid "$win")
    check "$name: it runs in its settings folder" runs_in "$pid" "$folder"
    check "$name: which it made with mode 0700" test "$(stat -c %a "$folder")" = 700
    save_black "$win" "$pid"
    check "$name: a colour saved lands there" wait_for 10 test_eq 300d0a settings_bytes "$folder"
    check "$name: and not where the launcher ran" test ! -e "$launched_from/lumirett.ini"
    kill "$pid"
    wait_for 10 gone "$pid"
}

launch_with gtk-launch gtk-launch "$app_id"
launch_with gio gio launch "$entry"
launch_with dex dex "$entry"
launch_with exo-open exo-open "$entry"
launch_with kioclient kioclient exec "$entry"
launch_with kstart kstart --application "$app_id"

# At login, as the README says: the menu entry copied into $XDG_CONFIG_HOME/autostart, which the
# desktop's autostart runner starts. The system's own autostart folders stay out of it.
no_system_autostart=$E2E_TMP/xdg-config-dirs
mkdir -p "$no_system_autostart"
launch_with autostart env XDG_CONFIG_DIRS="$no_system_autostart" bash -c \
    'mkdir -p "$XDG_CONFIG_HOME/autostart" && cp "$1" "$XDG_CONFIG_HOME/autostart/" && exec dex -a -v' \
    autostart "$entry"
check "autostart: dex started the entry of the autostart folder" \
    grep -qx "Autostart file: $E2E_TMP/config-autostart/autostart/$app_id.desktop" "$E2E_TMP/autostart.log"

# --- started with the standard descriptors closed ------------------------------------------------
session
work=$E2E_TMP/closed
mkdir -p "$work"
(cd "$work" && exec "$app" <&- >&- 2>&-) &
APP_PID=$!
E2E_PIDS+=($APP_PID)
check "closed descriptors: the window appears" wait_for 15 has_window "$title"
win=$(window_id "$title")
for fd in 0 1 2; do
    check "closed descriptors: $fd is /dev/null" test "$(readlink "/proc/$APP_PID/fd/$fd")" = /dev/null
done
save_black "$win" "$APP_PID"
check "closed descriptors: the colour is saved" wait_for 10 test_eq 300d0a settings_bytes "$work"
check "closed descriptors: the monitor still runs" kill -0 "$APP_PID"

e2e_finish
