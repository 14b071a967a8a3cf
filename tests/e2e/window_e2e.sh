#!/usr/bin/env bash
# End to end: the built monitor in a real X server with a real window manager, driven by xdotool.
# usage: window_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require python3:python3
app=$1
title="Lumirett 1.0"

start_x 1280x1024

# --- start-up without a settings file -------------------------------------------------------
work="$E2E_TMP/run1"
mkdir -p "$work"
start_app "$app" "$work"
check "the window appears with its title" wait_for 15 has_window "$title"
win=$(window_id "$title")
# The corner is redone once the window manager has framed the window; wait for it to settle.
wait_for 5 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q ="
sleep 0.5

read -r cx cy cw ch < <(client_geometry "$win")
read -r fl fr ft fb < <(frame_extents "$win")
check "client area is 162 x 94" test "$cw x $ch" = "162 x 94"
check "window stays on top" sh -c "xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
check "fixed size (min = max size hints)" sh -c \
    "xprop -id $win WM_NORMAL_HINTS | grep -q 'program specified minimum size: 162 by 94' &&
     xprop -id $win WM_NORMAL_HINTS | grep -q 'program specified maximum size: 162 by 94'"
# Bottom-right: the outer frame's right edge 20 px left of the screen's, its bottom edge one
# caption height above the screen's bottom.
frame_right=$((cx + cw + fr))
frame_bottom=$((cy + ch + fb))
check "bottom-right: right edge 20 px left of the screen edge ($frame_right)" \
    test "$frame_right" -eq $((1280 - 20))
check "bottom-right: bottom edge a caption height above the screen bottom ($frame_bottom, caption $ft)" \
    test "$frame_bottom" -eq $((1024 - ft))
check "no settings file is written at start-up" test ! -e "$work/lumirett.ini"

# --- the popup menu and its access letters --------------------------------------------------
open_menu() {
    xdotool mousemove --window "$win" 40 60 click 3
    sleep 0.4
}
open_menu
xdotool key o
check "&Oben links puts the frame at the screen's top-left corner" \
    wait_for 5 sh -c "xwininfo -id $win | grep -q 'Absolute upper-left X:  $fl\$' &&
                      xwininfo -id $win | grep -q 'Absolute upper-left Y:  $ft\$'"
open_menu
xdotool key u
check "&Unten rechts puts it back" wait_for 5 sh -c \
    "xwininfo -id $win | grep -q 'Absolute upper-left X:  $((1280 - 20 - fr - cw))\$'"

# --- Escape resets the reference value -------------------------------------------------------
# Panel6 turns red on a loss against the reference. With 400 MB held after a reset taken while
# nothing was held, the panel must show a loss; without the reset it would show a gain of 400 MB,
# because the monitor was started while 800 MB were held.
# hold <MB>: another process takes that much memory and keeps it; its pid is in HELD.
hold() {
    python3 -c "import time; b=b'x'*($1<<20); open('$E2E_TMP/held$1','w').write('ok'); time.sleep(600)" &
    HELD=$!
    E2E_PIDS+=($HELD)
    wait_for 20 test -s "$E2E_TMP/held$1"
}
release() { kill "$1"; wait "$1" 2>/dev/null; }
panel6_red() { [[ $(pixel "$win" 86 6) == "255,0,0" ]]; }
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null
hold 800
HOLD800=$HELD
start_app "$app" "$work"
wait_for 15 has_window "$title"
win=$(window_id "$title")
release "$HOLD800"
# The first readout has filled the panel (dark text on it) and shows the gain on the button face.
panel6_text() {
    import -window "$win" "$E2E_TMP/shot6.png" 2>/dev/null
    [[ $(convert "$E2E_TMP/shot6.png" -crop 71x19+85+5 +repage -colorspace gray -threshold 40% \
        -format '%[fx:minima.r]' info:) == 0 ]]
}
check "a readout fills the change panel" wait_for 6 panel6_text
check "a gain shows on the button face" not panel6_red
focus_monitor() { xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"; }
focus_monitor
xdotool key Escape
hold 400
HOLD400=$HELD
check "after Escape a loss shows in red" wait_for 6 panel6_red
release "$HOLD400"

# --- Shift+Escape resets as well --------------------------------------------------------------
# Reset while 300 MB are held, then hold 150 MB instead: a gain of 150 MB against the reset, but a
# loss of 150 MB against the reference of the Escape above.
hold 300
HOLD300=$HELD
check "holding 300 MB shows a loss" wait_for 6 panel6_red
focus_monitor
xdotool key shift+Escape
hold 150
HOLD150=$HELD
release "$HOLD300"
check "after Shift+Escape less memory held shows as a gain" wait_for 6 not panel6_red
release "$HOLD150"

# --- the colour dialog -------------------------------------------------------------------------
open_menu
xdotool key f
check "&Farbe opens the colour dialog" wait_for 10 sh -c \
    "xdotool search --onlyvisible --name '^Farbauswahl$' | grep -q ."
sleep 0.5
xdotool key Return
settings_hex() { od -An -tx1 "$1/lumirett.ini" 2>/dev/null | tr -d ' \n'; }
check "OK on the dialog writes 0 CR LF" wait_for 5 test_eq 300d0a settings_hex "$work"
window_black() { [[ $(pixel "$win" 1 1) == "0,0,0" ]]; }
check "the window takes the colour" wait_for 5 window_black
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null

# --- a bad settings line ----------------------------------------------------------------------
bad="$E2E_TMP/bad"
mkdir -p "$bad"
printf 'abc\r\n' >"$bad/lumirett.ini"
start_app "$app" "$bad"
check "the message box comes first, titled after the program" wait_for 15 has_window lumirett
check "the monitor window is not shown yet" sh -c "! xdotool search --onlyvisible --name '^$title\$' | grep -q ."
box=$(window_id lumirett)
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key Return
check "after the message the window appears" wait_for 10 has_window "$title"
win=$(window_id "$title")
sleep 0.5
read -r cx cy cw ch < <(client_geometry "$win")
check "at the window manager's place, not the bottom-right corner" test $((cx + cw)) -lt $((1280 - 20 - 10))
check "the settings file is left as it was" test "$(cat "$bad/lumirett.ini")" = $'abc\r'
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null

e2e_finish
