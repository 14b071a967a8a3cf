#!/usr/bin/env bash
# End to end: the installed menu entry started by the desktops' launchers (GTK's, GLib's, dex,
# Xfce's exo-open and KDE's kioclient and kstart), and at login, copied into the user's autostart
# folder, by an autostart runner (dex -a), each in an X session of its own: the monitor runs in
# its settings folder, made with mode 0700, and a colour saved lands there. And the
# program started with its standard descriptors closed: they are /dev/null, and it runs and saves.
# Starts that the display check passes either show the window or end with one line and status 1:
# the place -geometry and -qwindowgeometry name, a visual the server has, a descriptor limit the
# monitor raises; and an X server that resets when its last client leaves, which the check's
# connection keeps from resetting until Qt has connected, over a bounded number of starts.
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

# --- starts that show the window ------------------------------------------------------------------
# shown_with <name> <what> <state> <command...>: in the session, the command starts the monitor;
# its window appears and reaches the state (a command given the window's id and the pid), which
# <what> tells.
shown_with() {
    local name=$1 what=$2 state=$3 win pid
    shift 3
    (cd "$work" && exec "$@") >"$E2E_TMP/shown.log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    if check "$name: the window appears" wait_for 15 has_window "$title"; then
        win=$(window_id "$title")
        check "$name: $what" wait_for 10 "$state" "$win" "$pid"
    else
        cat "$E2E_TMP/shown.log"
    fi
    kill "$pid" 2>/dev/null
    wait_for 10 gone "$pid"
}

# frame_at_100_150 <id> <pid>: the window's outer frame has its top-left corner at (100, 150).
frame_at_100_150() { framed "$1" && [[ $(outer_frame "$1" | cut -d' ' -f1,2) == "100 150" ]]; }
# frame_at_40_60 <id> <pid>
frame_at_40_60() { framed "$1" && [[ $(outer_frame "$1" | cut -d' ' -f1,2) == "40 60" ]]; }
# at_bottom_right <id> <pid>: the start corner, the frame's right edge 20 pixels off the screen's.
at_bottom_right() {
    local x y w h
    framed "$1" || return 1
    read -r x y w h < <(outer_frame "$1")
    ((x + w == 1280 - 20))
}
# descriptors_raised <id> <pid>: the process may open 64 descriptors.
descriptors_raised() { grep -Eq '^Max open files +64 ' "/proc/$2/limits"; }
# runs <id> <pid>
runs() { kill -0 "$2" 2>/dev/null; }

session
default_visual=$(xdpyinfo | awk '/default visual id/ {print $4}')
shown_with "-geometry +100+150" "the frame is there, not in the corner" frame_at_100_150 \
    "$app" -geometry +100+150
shown_with "-qwindowgeometry +40+60" "the frame is there" frame_at_40_60 \
    "$app" -qwindowgeometry +40+60
shown_with "-geometry with a size only" "the start corner stays" at_bottom_right \
    "$app" -geometry 300x200
shown_with "-visual $default_visual (the screen's own)" "the monitor runs" runs \
    "$app" -visual "$default_visual"
# The limit as a shell sets it for a program it starts with the standard descriptors only (the
# suite's own, inherited from its runner, are closed first): the loader has the rest.
shown_with "a soft limit of 4 descriptors" "raised to 64" descriptors_raised \
    bash -c 'for fd in $(ls /proc/$$/fd); do ((fd > 2)) && eval "exec $fd>&-"; done
             exec prlimit --nofile=4:1024 "$@"' - "$app"

# --- an X server without -noreset ------------------------------------------------------------------
# Each start on a fresh Xvfb that resets when its last client leaves, as xvfb-run starts it, with
# the program as its first client; the server's audit log tells the program's connections. The
# check's connection must still stand when Qt connects, and the window must appear.
resetting_starts=20

# connections_overlap <log> <pid>: the program made a second connection while its first stood.
connections_overlap() {
    awk -v pid="$2" '
        / connected from / { c = $0; sub(/.* client /, "", c); sub(/ .*/, "", c)
                             p = $0; sub(/.*pid=/, "", p); sub(/[^0-9].*/, "", p)
                             owner[c] = p
                             if (p == pid) { if (open > 0) overlap = 1; ++open } }
        / disconnected/    { c = $0; sub(/.* client /, "", c); sub(/ .*/, "", c)
                             if (owner[c] == pid) --open; delete owner[c] }
        END { exit !overlap }' "$1"
}
# connected_twice <log> <pid>: the program has made its second connection, or has ended.
connected_twice() {
    (($(grep -c "pid=$2 )" "$1") >= 2)) || ! kill -0 "$2" 2>/dev/null
}

shown=0
held=0
for ((run = 1; run <= resetting_starts; ++run)); do
    exec {fd}>"$E2E_TMP/reset-display"
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -audit 4 \
        >"$E2E_TMP/reset.log" 2>&1 &
    server=$!
    E2E_PIDS+=($server)
    wait_for 10 test -s "$E2E_TMP/reset-display" || { echo "Xvfb did not start"; exit 1; }
    exec {fd}>&-
    DISPLAY=":$(head -n1 "$E2E_TMP/reset-display")" "$app" >"$E2E_TMP/reset-app.log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    # No client of the test's own connects before the program has both of its connections.
    wait_for 15 connected_twice "$E2E_TMP/reset.log" "$pid"
    if DISPLAY=":$(head -n1 "$E2E_TMP/reset-display")" wait_for 15 has_window "$title"; then
        ((++shown))
    else
        echo "start $run: no window; the program says:"
        cat "$E2E_TMP/reset-app.log"
    fi
    connections_overlap "$E2E_TMP/reset.log" "$pid" && ((++held))
    kill "$pid" 2>/dev/null
    wait_for 10 gone "$pid"
    kill "$server" 2>/dev/null
    wait_for 10 gone "$server"
    : >"$E2E_TMP/reset-display"
done
check "a server without -noreset: $shown of $resetting_starts starts show the window" \
    test "$shown" -eq "$resetting_starts"
check "a server without -noreset: the check's connection stood until Qt's in $held of $resetting_starts" \
    test "$held" -eq "$resetting_starts"

e2e_finish
