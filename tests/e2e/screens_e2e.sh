#!/usr/bin/env bash
# End to end: two monitors side by side on one X screen, the primary on the right and then on the
# left, each also with Qt's scale factors mixed between them. Both corner commands put the whole
# window, caption and frame included, on the primary monitor: "&Oben links" its outer top-left
# corner at the primary's top-left corner, "&Unten rechts" its outer bottom-right corner at the
# primary's bottom-right, less the gap and the caption bar. Then the workspaces: the window
# shows on every workspace, from the hints it gives the window manager.
# usage: screens_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require xrandr:x11-xserver-utils wmctrl:wmctrl xmessage:x11-utils
app=$1
title="Lumirett 1.0"
gap=20 # between the window's right edge and the client area's right edge, in window pixels

# two_monitors <left|right>: splits the 2560 x 1024 screen into two monitors of 1280 x 1024, the
# one named primary; prim_x, prim_y, prim_w, prim_h then hold the primary's rectangle.
two_monitors() {
    local primary=$1 other=left at=1280 other_at=0
    [[ $primary == left ]] && other=right at=0 other_at=1280
    # The primary takes over the screen's output, so its own monitor of the whole screen goes.
    xrandr --setmonitor "*$primary" "1280/338x1024/270+$at+0" screen >/dev/null &&
        xrandr --setmonitor "$other" "1280/338x1024/270+$other_at+0" none >/dev/null ||
        { echo "xrandr could not set the monitors"; exit 1; }
    prim_x=$at prim_y=0 prim_w=1280 prim_h=1024
    other_x=$other_at
}

# outer <id>: "left top right bottom" of the outer frame, right and bottom exclusive.
outer() {
    local x y w h
    read -r x y w h < <(outer_frame "$1")
    echo "$x $y $((x + w)) $((y + h))"
}

# on_primary <id>: the whole outer frame lies on the primary monitor.
on_primary() {
    local l t r b
    read -r l t r b < <(outer "$1")
    ((l >= prim_x && t >= prim_y && r <= prim_x + prim_w && b <= prim_y + prim_h))
}

# at_top_left <id>: the outer top-left corner is the primary's top-left corner.
at_top_left() {
    local l t r b
    read -r l t r b < <(outer "$1")
    ((l == prim_x && t == prim_y))
}

# at_bottom_right <id> <scale>: the outer right edge is the gap left of the primary's right edge
# and the outer bottom edge a caption bar above its bottom edge; at a scale above 1 the frame's
# margins round to whole window pixels, so each edge may fall up to 2 pixels short per step of
# scale, never beyond.
at_bottom_right() {
    local l t r b fl fr ft fb
    read -r l t r b < <(outer "$1")
    read -r fl fr ft fb < <(frame_extents "$1")
    local right=$((prim_x + prim_w - gap * $2)) bottom=$((prim_y + prim_h - ft))
    local slack=$((2 * ($2 - 1)))
    ((r <= right && r >= right - slack && b <= bottom && b >= bottom - slack))
}

# scaled_size <id> <scale>: the client area is the layout's 162 x 94 at that scale.
scaled_size() {
    local x y w h
    read -r x y w h < <(client_geometry "$1")
    [[ "$w $h" == "$((162 * $2)) $((94 * $2))" ]]
}

where() { echo "    outer frame (left top right bottom): $(outer "$1")"; }

# command <letter>: the popup menu on the window, then the access letter of one of its items; the
# caller waits for the item's effect.
command() { popup_command "$win" "$1"; }

# to_other_monitor: the user drags the window onto the monitor that is not the primary, and the
# window manager has put it there.
to_other_monitor() {
    xdotool windowmove "$win" $((other_x + 300)) 300
    wait_for 10 on_other "$win"
}

# on_other <id>: the whole outer frame lies on the monitor that is not the primary.
on_other() {
    local l t r b
    read -r l t r b < <(outer "$1")
    ((l >= other_x && t >= prim_y && r <= other_x + prim_w && b <= prim_y + prim_h))
}

stop_app() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
}

# corners <label> <primary's scale> <other's scale>: start-up and both commands, each from the
# other monitor too.
corners() {
    local label=$1 scale=$2 other_scale=$3
    work="$E2E_TMP/run-${label// /-}"
    mkdir -p "$work"
    start_app "$app" "$work"
    wait_for 15 has_window "$title" || { check "$label: the window appears" false; return; }
    win=$(window_id "$title")
    # The start puts the window at the corner again once the window manager has framed it.
    wait_for 10 framed "$win"
    check "$label: starts at the primary's bottom-right" \
        wait_for 10 at_bottom_right "$win" "$scale" || where "$win"
    check "$label: whole window on the primary at start" on_primary "$win"
    check "$label: drawn at the primary's scale" scaled_size "$win" "$scale"
    command o
    check "$label: \"Oben links\" at the primary's top-left" wait_for 10 at_top_left "$win" ||
        where "$win"
    check "$label: whole window on the primary there" on_primary "$win"
    command u
    check "$label: \"Unten rechts\" at the primary's bottom-right" \
        wait_for 10 at_bottom_right "$win" "$scale" || where "$win"
    check "$label: whole window on the primary there" on_primary "$win"
    to_other_monitor
    check "$label: moved off the primary" not on_primary "$win"
    check "$label: drawn at the other monitor's scale there" \
        wait_for 10 scaled_size "$win" "$other_scale"
    command o
    check "$label: from the other monitor, \"Oben links\" at the primary's top-left" \
        wait_for 10 at_top_left "$win" || where "$win"
    to_other_monitor
    command u
    check "$label: from the other monitor, \"Unten rechts\" at the primary's bottom-right" \
        wait_for 10 at_bottom_right "$win" "$scale" || where "$win"
    check "$label: whole window on the primary there" on_primary "$win"
    stop_app
}

# Qt lists the primary monitor first, so the first scale factor is the primary's.
for primary in right left; do
    export QT_SCALE_FACTOR=1
    start_x 2560x1024
    two_monitors "$primary"
    unset QT_SCREEN_SCALE_FACTORS
    corners "primary $primary" 1 1
    export QT_SCREEN_SCALE_FACTORS="2;1"
    corners "primary $primary at 2, other at 1" 2 1
    export QT_SCREEN_SCALE_FACTORS="1;2"
    corners "primary $primary at 1, other at 2" 1 2
    unset QT_SCREEN_SCALE_FACTORS
done

# --- workspaces ----------------------------------------------------------------------------------
desktop_of() { xprop -id "$1" _NET_WM_DESKTOP | sed -n 's/.* = //p'; }
states_of() { xprop -id "$1" _NET_WM_STATE | sed -n 's/.* = //p'; }
has_state() { [[ ", $(states_of "$1"), " == *", $2, "* ]]; }
viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }
position_of() { client_geometry "$1" | cut -d' ' -f1,2; }

start_x 1280x1024
prim_x=0 prim_y=0 prim_w=1280 prim_h=1024
openbox_pid=${E2E_PIDS[-1]}
# First without a window manager: the hints are the window's own, as any manager finds them.
kill "$openbox_pid"
wait "$openbox_pid" 2>/dev/null
work="$E2E_TMP/run-workspaces"
mkdir -p "$work"
start_app "$app" "$work"
check "without a window manager the window appears" wait_for 15 has_window "$title"
win=$(window_id "$title")
check "it asks for every desktop (0xFFFFFFFF)" test_eq 4294967295 desktop_of "$win"
check "it asks for the sticky state" has_state "$win" _NET_WM_STATE_STICKY
check "and still to stay above the others" has_state "$win" _NET_WM_STATE_ABOVE

# Openbox, started now, takes the window on with its hints.
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "openbox did not start again"; exit 1; }
check "openbox frames the window" wait_for 10 framed "$win"
# Openbox keeps a window on all desktops by the desktop number; it has no sticky state of its own
# (it is not among the states it supports) and drops the hint.
check "openbox keeps desktop 0xFFFFFFFF" test_eq 4294967295 desktop_of "$win"
check "openbox supports no sticky state" \
    not sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_STICKY'
stop_app

# Then as users start it: the window manager is there first.
start_app "$app" "$work"
check "under openbox the window appears" wait_for 15 has_window "$title"
win=$(window_id "$title")
wait_for 10 framed "$win"
# Its place on every workspace is the start's, once the start has put it at the corner.
check "it starts at the bottom-right" wait_for 10 at_bottom_right "$win" 1
check "openbox puts it on every desktop" test_eq 4294967295 desktop_of "$win"
check "openbox keeps it above the others" has_state "$win" _NET_WM_STATE_ABOVE
place=$(position_of "$win")
# A window of another program stays on the workspace it was opened on.
xmessage -name lumirett-e2e-other "another window" >/dev/null 2>&1 &
E2E_PIDS+=($!)
other_id() { x_search --onlyvisible --classname "^lumirett-e2e-other$" | head -n1; }
other_shown() { [[ -n $(other_id) ]]; }
wait_for 10 other_shown
other=$(other_id)
for desktop in 1 2 3 0; do
    wmctrl -s "$desktop"
    wait_for 5 sh -c "wmctrl -d | grep -q '^$desktop  \*'"
    check "on workspace $((desktop + 1)) the window is shown" viewable "$win"
    check "on workspace $((desktop + 1)) it stays where it was" test_eq "$place" position_of "$win"
    if ((desktop == 0)); then
        check "the other program's window is back on workspace 1" viewable "$other"
    else
        check "the other program's window is not on workspace $((desktop + 1))" \
            not viewable "$other"
    fi
done
command o
check "a corner command puts it at the top-left" wait_for 10 at_top_left "$win"
check "after a corner command the window is still on every desktop" \
    test_eq 4294967295 desktop_of "$win"
stop_app

e2e_finish
