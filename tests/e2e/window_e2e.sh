#!/usr/bin/env bash
# End to end: the built monitor in a real X server with a real window manager, driven by xdotool.
# usage: window_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
app=$1
title="Lumirett 1.0"

# The monitor runs in a memory cgroup of its own: the room under its limit is the free memory
# it reads, so each change of the limit below is a gain or a loss of that size, whatever other
# programs do with the machine's memory meanwhile.
cgroup_start 600
start_x 1280x1024

# --- start-up without a settings file -------------------------------------------------------
# The monitor starts under a limit of 600 MB, raised to 1000 MB once its window is there, for the
# reset below; its first readouts come while the start-up and the menu are checked.
work="$E2E_TMP/run1"
mkdir -p "$work"
start_app "$app" "$work"
check "the window appears with its title" wait_for 15 has_window "$title"
win=$(window_id "$title")
cgroup_limit 1000
# The corner is redone once the window manager has framed the window; wait until the outer frame is
# there: its right edge 20 px left of the screen's, its bottom edge one caption height above the
# screen's bottom.
at_start_corner() {
    local cx cy cw ch fl fr ft fb
    read -r cx cy cw ch < <(client_geometry "$win")
    read -r fl fr ft fb < <(frame_extents "$win")
    ((cx + cw + fr == 1280 - 20 && cy + ch + fb == 1024 - ft))
}
wait_for 10 framed "$win"
wait_for 10 at_start_corner

read -r cx cy cw ch < <(client_geometry "$win")
read -r fl fr ft fb < <(frame_extents "$win")
check "client area is 162 x 94" test "$cw x $ch" = "162 x 94"
check "window stays on top" sh -c "xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
check "fixed size (min = max size hints)" sh -c \
    "xprop -id $win WM_NORMAL_HINTS | grep -q 'program specified minimum size: 162 by 94' &&
     xprop -id $win WM_NORMAL_HINTS | grep -q 'program specified maximum size: 162 by 94'"
frame_right=$((cx + cw + fr))
frame_bottom=$((cy + ch + fb))
check "bottom-right: right edge 20 px left of the screen edge ($frame_right)" \
    test "$frame_right" -eq $((1280 - 20))
check "bottom-right: bottom edge a caption height above the screen bottom ($frame_bottom, caption $ft)" \
    test "$frame_bottom" -eq $((1024 - ft))
check "no settings file is written at start-up" test ! -e "$work/lumirett.ini"

# --- the popup menu and its access letters --------------------------------------------------
check "&Oben links puts the frame at the screen's top-left corner" \
    popup_command "$win" o client_at "$win" "$fl" "$ft"
check "&Unten rechts puts it back" \
    popup_command "$win" u client_at "$win" $((1280 - 20 - fr - cw)) "$cy"

# --- Escape resets the reference value -------------------------------------------------------
# Panel6 turns red on a loss against the reference. With the limit lowered from 1000 to 800 MB
# after a reset, the panel must show a loss; without the reset it would show a gain of 200 MB,
# because the monitor was started under 600 MB.
panel6_red() { [[ $(pixel "$win" 86 6) == "255,0,0" ]]; }
# A readout has filled the panel (dark text on it) and shows the gain on the button face. The
# first readout may come before the raise of the limit and show the monitor's own start-up as a
# loss; the next shows the raise.
gain_shown() { readout_shown "$win" && not panel6_red; }
check "a readout fills the change panel" wait_for 15 readout_shown "$win"
check "a gain shows on the button face" wait_for 10 gain_shown
activate "$win"
xdotool key Escape
input_handled "$win"
cgroup_limit 800
check "after Escape a loss shows in red" wait_for 10 panel6_red

# --- Shift+Escape resets as well --------------------------------------------------------------
# Reset under 800 MB, then a limit of 900 MB: a gain of 100 MB against the reset, but a loss of
# 100 MB against the reference of the Escape above.
check "the limit of 800 MB still shows a loss" panel6_red
activate "$win"
xdotool key shift+Escape
input_handled "$win"
cgroup_limit 900
check "after Shift+Escape the raise shows as a gain" wait_for 10 not panel6_red

# --- the colour dialog -------------------------------------------------------------------------
check "&Farbe opens the colour dialog" popup_command "$win" f has_window Farbauswahl
# Return goes to the dialog once it has the focus.
wait_for 10 has_focus "$(window_id Farbauswahl)"
xdotool key Return
settings_hex() { od -An -tx1 "$1/lumirett.ini" 2>/dev/null | tr -d ' \n'; }
check "OK on the dialog writes 0 CR LF" wait_for 10 test_eq 300d0a settings_hex "$work"
window_black() { [[ $(pixel "$win" 1 1) == "0,0,0" ]]; }
check "the window takes the colour" wait_for 10 window_black
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null

# --- a bad settings line ----------------------------------------------------------------------
bad="$E2E_TMP/bad"
mkdir -p "$bad"
printf 'abc\r\n' >"$bad/lumirett.ini"
start_app "$app" "$bad"
check "the message box comes first, titled after the program" wait_for 15 has_window lumirett
check "the monitor window is not shown yet" not has_window "$title"
box=$(window_id lumirett)
activate "$box"
xdotool key Return
check "after the message the window appears" wait_for 10 has_window "$title"
win=$(window_id "$title")
# Where the window stays: the window manager has framed it and the monitor has painted itself in
# its frame, after any move of its own.
wait_for 10 framed "$win"
wait_for 10 painted "$win"
read -r cx cy cw ch < <(client_geometry "$win")
check "at the window manager's place, not the bottom-right corner" test $((cx + cw)) -lt $((1280 - 20 - 10))
check "the settings file is left as it was" test "$(cat "$bad/lumirett.ini")" = $'abc\r'
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null

e2e_finish
