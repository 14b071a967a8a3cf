#!/usr/bin/env bash
# End to end: every way of closing the monitor shows the info window first, and the program ends
# with exit code 0 once that window is closed; the info window's own keys close only itself. A
# close of the monitor while an info window is open opens a second one over it, and the two close
# one after the other.
# usage: close_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require wmctrl:wmctrl
app=$1
title="Lumirett 1.0"
info="Info zu Lumirett"
screen_w=1280
screen_h=1024

start_x ${screen_w}x${screen_h}
work="$E2E_TMP/run"
mkdir -p "$work"

running() { kill -0 "$APP_PID" 2>/dev/null; }
ended() { ! running; }

# launch: starts the monitor and waits until the window manager has framed it.
launch() {
    start_app "$app" "$work"
    wait_for 15 has_window "$title" || return 1
    win=$(window_id "$title")
    wait_for 10 framed "$win"
}


# info_window_first <how>: the info window is up, above the monitor, and the program still runs.
info_window_first() {
    check "$1: the info window opens" wait_for 10 has_window "$info"
    check "$1: the program waits for it" running
    check "$1: the monitor window is still there" has_window "$title"
}

# close_info_and_expect_exit <how> <key>: closes the info window by a key; the program ends with 0.
close_info_and_expect_exit() {
    local id
    id=$(window_id "$info")
    activate "$id"
    xdotool key "$2"
    if check "$1: the program ends once the info window is closed" wait_for 10 ended; then
        wait "$APP_PID"
        check "$1: exit code 0" test "$?" -eq 0
    else
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
    fi
}

# --- the info window itself ----------------------------------------------------------------------
launch
check "the monitor starts" test -n "$win"
check "&DRAL-Info opens the info window" popup_command "$win" d has_window "$info"
id=$(window_id "$info")
read -r ix iy iw ih < <(client_geometry "$id")
read -r fl fr ft fb < <(frame_extents "$id")
check "its client area is 381 x 218" test "$iw x $ih" = "381 x 218"
frame_cx=$(( (ix - fl) * 2 + fl + iw + fr ))
frame_cy=$(( (iy - ft) * 2 + ft + ih + fb ))
check "it is centred on the screen (frame centre x2 = $frame_cx, $frame_cy)" \
    sh -c "[ \$(( $frame_cx - $screen_w )) -ge -1 ] && [ \$(( $frame_cx - $screen_w )) -le 1 ] &&
           [ \$(( $frame_cy - $screen_h )) -ge -1 ] && [ \$(( $frame_cy - $screen_h )) -le 1 ]"
check "it stays on top as the monitor does" \
    sh -c "xprop -id $id _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
# A dialog of all the program's windows: transient for their group, the monitor's client leader.
leader=$(xprop -id "$win" WM_CLIENT_LEADER | sed -n 's/.*# //p')
check "it belongs to the program's windows ($leader)" \
    sh -c "[ -n '$leader' ] && xprop -id $id WM_TRANSIENT_FOR | grep -q '# $leader\$'"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',')
above=$(awk -v a="$(printf '0x%x' "$win")" -v b="$(printf '0x%x' "$id")" '{
    for (i = 1; i <= NF; ++i) { if ($i == a) pa = i; if ($i == b) pb = i }
    print (pb > pa) ? "yes" : "no" }' <<<"$stacking")
check "it lies above the monitor window" test "$above" = yes
activate "$id"
xdotool key Escape
check "Escape closes it" wait_for 5 not has_window "$info"
check "the program goes on" running

popup_command "$win" d has_window "$info"
id=$(window_id "$info")
activate "$id"
xdotool key shift+Escape
check "Shift+Escape closes it" wait_for 5 not has_window "$info"

popup_command "$win" d has_window "$info"
id=$(window_id "$info")
activate "$id"
xdotool key space
check "Space on the OK button closes it" wait_for 5 not has_window "$info"

popup_command "$win" d has_window "$info"
wmctrl -c "$info"
check "the window manager's close closes it" wait_for 5 not has_window "$info"
check "the program still goes on" running
check "and shows its window" has_window "$title"

# --- &Ende ----------------------------------------------------------------------------------------
popup_command "$win" e
info_window_first "&Ende"
close_info_and_expect_exit "&Ende" Return

# --- closing from a task list: WM_DELETE_WINDOW from outside --------------------------------------
launch
wmctrl -c "$title"
info_window_first "wmctrl -c"
close_info_and_expect_exit "wmctrl -c" Return

# --- Alt+F4 under openbox -------------------------------------------------------------------------
launch
activate "$win"
xdotool key alt+F4
info_window_first "Alt+F4"
close_info_and_expect_exit "Alt+F4" Escape

# --- a second close while an info window is open -------------------------------------------------
# info_count: how many info windows are on the screen.
info_count() { x_search --onlyvisible --name "^$info\$" | wc -l; }

# second_close <how> <command>: the command opens the first info window; then the window manager
# closes the monitor (as a task list does): a second info window opens over the first while the
# monitor stays; closed, it takes the monitor with it, and the program ends with 0 once the first
# is closed as well.
# stop_app: ends a monitor that a failed check left running, with whatever windows it has open.
stop_app() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
}

second_close() {
    local how=$1 first second
    launch
    "$2"
    check "$how: the info window opens" wait_for 10 test_eq 1 info_count || { stop_app; return; }
    first=$(window_id "$info")
    wmctrl -i -c "$(printf 0x%x "$win")"
    check "$how, then the window manager's close: a second info window opens" \
        wait_for 10 test_eq 2 info_count || { stop_app; return; }
    check "$how: the monitor window stays meanwhile" has_window "$title"
    second=$(x_search --onlyvisible --name "^$info\$" | grep -vx "$first" | head -n1)
    activate "$second"
    xdotool key Escape
    check "$how: the second info window closes by itself" wait_for 10 test_eq 1 info_count
    check "$how: the first stays" test "$(window_id "$info")" = "$first"
    check "$how: the monitor window goes with the close the second allowed" \
        wait_for 10 not has_window "$title"
    check "$how: the program waits for the first" running
    close_info_and_expect_exit "$how, both closed" Return
}

# The first info window, opened on the monitor just launched.
by_info_command() { popup_command "$win" d; }
by_end_command() { popup_command "$win" e; }
by_alt_f4() { activate "$win" && xdotool key alt+F4; }
second_close "&DRAL-Info" by_info_command
second_close "&Ende" by_end_command
second_close "Alt+F4" by_alt_f4

e2e_finish
