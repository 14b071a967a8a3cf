#!/usr/bin/env bash
# End to end under a Wayland compositor: the monitor through XWayland in weston, whose window
# manager reports no frame and honours no move of a mapped window. Every start must end with the
# whole window on screen at the bottom-right; the menu, a corner command and the end must work.
# usage: weston_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require xmessage:x11-utils
app=$1
title="Lumirett 1.0"
info="Info zu Lumirett"
screen_w=1280
screen_h=1024
starts=6

start_weston ${screen_w}x${screen_h}
work="$E2E_TMP/run"
mkdir -p "$work"

# The window is made anew when the compositor has put it elsewhere, so its id is looked up afresh.
monitor() { window_id "$title"; }

# on_screen <x> <y> <width> <height>
on_screen() { (($1 >= 0 && $2 >= 0 && $1 + $3 <= screen_w && $2 + $4 <= screen_h)); }

# monitor_framing: the monitor's client area and frame into the caller's cx cy cw ch fx fy fw fh,
# and into PLACE for the report; fails while the window is not there.
monitor_framing() {
    local win
    win=$(monitor)
    [[ -n $win ]] || return 1
    read -r cx cy cw ch fx fy fw fh < <(framing "$win")
    PLACE="client $cx,$cy ${cw}x$ch, frame $fx,$fy ${fw}x$fh"
}

# at_bottom_right: the frame's right edge 20 px left of the screen's, its bottom edge at most a
# caption height above the screen's bottom, frame and client area wholly on screen.
at_bottom_right() {
    local cx cy cw ch fx fy fw fh
    monitor_framing || return 1
    ((fw > cw && fx + fw == screen_w - 20)) &&
        ((fy + fh <= screen_h && fy + fh >= screen_h - (cy - fy))) &&
        on_screen "$cx" "$cy" "$cw" "$ch" && on_screen "$fx" "$fy" "$fw" "$fh"
}

# at_top_left: the frame's top-left corner at the screen's, the client area within the frame.
at_top_left() {
    local cx cy cw ch fx fy fw fh
    monitor_framing || return 1
    ((fw > cw && fx == 0 && fy == 0)) && on_screen "$cx" "$cy" "$cw" "$ch"
}

# centre_of <id>: the root position of the middle of a window's client area.
centre_of() {
    local x y w h
    [[ -n $1 ]] || return 1 # xwininfo without an id would wait for a click
    read -r x y w h < <(client_geometry "$1")
    echo $((x + w / 2)) $((y + h / 2))
}

# menu_shown: a window of the program besides the monitor, large enough to be its menu.
menu_shown() {
    local id w h main
    main=$(monitor)
    for id in $(xdotool search --onlyvisible --class lumirett 2>/dev/null); do
        [[ $id == "$main" ]] && continue
        read -r _ _ w h < <(client_geometry "$id")
        ((w > 50 && h > 50)) && return 0
    done
    return 1
}

open_menu() {
    local at
    at=$(centre_of "$(monitor)") || return 1
    pointer_to $at
    xdotool click 3
    wait_for 5 menu_shown
}

# settled <id>: the window stays where it is for half a second; weston places a new window a moment
# after it is mapped.
settled() {
    local before
    before=$(client_geometry "$1")
    sleep 0.5
    [[ $(client_geometry "$1") == "$before" ]]
}

running() { kill -0 "$APP_PID" 2>/dev/null; }
ended() { ! running; }

# --- every start ends at the bottom-right ------------------------------------------------------
# Weston puts a window where it was made, frame included, but the frame is unknown until then:
# the window first lands a caption height too low, and is placed again once weston has mapped it.
for ((i = 1; i <= starts; ++i)); do
    start_app "$app" "$work"
    check "start $i: the window appears" wait_for 15 has_window "$title"
    PLACE=
    check "start $i: whole window on screen at the bottom-right" wait_for 15 at_bottom_right
    echo "      $PLACE"
    ((i == starts)) && break
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null
done

# --- the menu, a corner command, and back --------------------------------------------------------
check "a right-click opens the menu" open_menu
xdotool key o
check "&Oben links puts the frame at the screen's top-left corner" wait_for 15 at_top_left
echo "      $PLACE"
check "the menu opens there" open_menu
xdotool key u
check "&Unten rechts puts it back" wait_for 15 at_bottom_right
echo "      $PLACE"

# --- staying on top ----------------------------------------------------------------------------
# Weston's X11 window manager has no above state: a newer window covering the monitor hides it.
# The README says so; this shows it in weston's own picture of the screen.
xmessage -geometry $((screen_w - 40))x$((screen_h - 44)) -bg '#0000ff' "Fenster darüber" \
    >/dev/null 2>&1 &
cover=$!
E2E_PIDS+=($cover)
covering() { has_window xmessage; }
wait_for 10 covering
sleep 1
read -r mx my < <(centre_of "$(monitor)")
if check "weston takes a picture of its screen" weston_shot "$E2E_TMP/covered.png"; then
    seen=$(shot_pixel "$E2E_TMP/covered.png" "$mx" "$my")
    check "as the README says, weston keeps the monitor under a newer window ($seen at $mx,$my)" \
        test "$seen" = "0,0,255"
fi
kill "$cover"
wait "$cover" 2>/dev/null
wait_for 5 not covering

# --- the end -----------------------------------------------------------------------------------
check "the menu opens for the end" open_menu
xdotool key e
check "&Ende shows the info window first" wait_for 10 has_window "$info"
check "the program waits for it" running
box=$(window_id "$info")
[[ -n $box ]] && wait_for 10 settled "$box"
at=$(centre_of "$box") && pointer_to $at
xdotool key Return
if check "the program ends once the info window is closed" wait_for 10 ended; then
    wait "$APP_PID"
    check "exit code 0" test "$?" -eq 0
fi

e2e_finish
