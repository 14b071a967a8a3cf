#!/usr/bin/env bash
# Takes the README's screenshots under a private X server and window manager, so they can be
# made again after a change: the monitor with each face, the report mid-scroll, the info window.
# Builds nothing.
# usage: scripts/screenshots.sh [lumirett binary] [face helper]
#   lumirett binary  default build-ci/lumirett, the build of scripts/test.sh, or else
#                    build/lumirett
#   face helper      default tests/info/lumirett_shots beside the binary: the monitor under a
#                    fake system with a chosen face (built with the tests), since the real
#                    program shows whichever face this machine's resources decide
# Writes docs/screenshots/{monitor-gruen,monitor-gelb,monitor-rot,report,info}.png.
root=$(cd "$(dirname "$0")/.." && pwd)
default_app=$root/build-ci/lumirett
[[ -x $default_app ]] || default_app=$root/build/lumirett
app=$(realpath "${1:-$default_app}")
shots=${2:-$(dirname "$app")/tests/info/lumirett_shots}
out="$root/docs/screenshots"
title="Lumirett 1.0"
info="Info zu Lumirett"

[[ -x $app ]] || { echo "no program at $app; build it first (bash scripts/test.sh)" >&2; exit 1; }
source "$root/tests/e2e/xsession.sh"
mkdir -p "$out"

start_x 1024x768 96
work="$E2E_TMP/run"
mkdir -p "$work"

# frame_shot <client window id> <file>: the window with its frame, cut from the screen.
frame_shot() {
    local x y w h
    read -r x y w h < <(outer_frame "$1")
    import -window root -crop "${w}x$h+$x+$y" +repage "$2"
    echo "wrote $2"
}

# show <command...>: starts a program that shows the monitor and waits until it is framed.
show() {
    (cd "$work" && exec "$@") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    E2E_PIDS+=($APP_PID)
    wait_for 15 has_window "$title" || { echo "the monitor did not appear" >&2; cat "$E2E_TMP/app.log"; exit 1; }
    win=$(window_id "$title")
    wait_for 5 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q ="
    # The mouse would show a hint over the window.
    xdotool mousemove 0 0
}

# stop: ends the program shown. Its status is the signal's (143), which is no failure: as the
# script's last command it would otherwise become the script's status.
stop() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null || true
}

open_menu_item() {
    xdotool mousemove --window "$win" 40 60 click 3
    sleep 0.4
    xdotool key "$1"
    xdotool mousemove 0 0
}

# --- the three faces ---------------------------------------------------------------------------------
if [[ -x $shots ]]; then
    for face in gruen gelb rot; do
        show "$shots" "$face"
        sleep 0.5
        frame_shot "$win" "$out/monitor-$face.png"
        stop
    done
else
    echo "no face helper at $shots (built with the tests): the faces are skipped" >&2
fi

# --- the report mid-scroll and the info window, from the program itself ------------------------------
show "$app"
# The first readout puts a face under the report's place, two seconds after start.
sleep 2.5
open_menu_item s
# About a third of the way through its pass.
sleep 4
frame_shot "$win" "$out/report.png"

# The info window opens over the monitor, whose report goes on scrolling behind it.
open_menu_item d
wait_for 10 has_window "$info" || { echo "the info window did not appear" >&2; exit 1; }
sleep 0.5
frame_shot "$(window_id "$info")" "$out/info.png"
stop
echo "the screenshots are in $out"
