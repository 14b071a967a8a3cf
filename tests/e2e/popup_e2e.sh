#!/usr/bin/env bash
# End to end: what the popup menu and the colour dialog leave once closed. Closing a popup menu or
# a dialog destroys its X window; once the monitor has handled the closing (its event loop idle),
# it has as many X windows as before the first opening, however the menu was closed.
# usage: popup_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
app=$1
title="Lumirett 1.0"

start_x 1280x1024
work="$E2E_TMP/work"
mkdir -p "$work"
start_app "$app" "$work"
check "the window appears" wait_for 15 has_window "$title"
win=$(window_id "$title")

# The main thread blocked in poll (x86-64 call 7, or ppoll 271) with a timeout that is not zero:
# nothing is waiting in the monitor's event loop, so what a closing posted to it has run.
idle() {
    local call _fd _n timeout
    read -r call _fd _n timeout _ <"/proc/$APP_PID/task/$APP_PID/syscall" || return 1
    [[ ($call == 7 || $call == 271) && $timeout != 0x0 ]]
}
# The X windows of the monitor's process, mapped or not.
x_windows() { x_search --all --pid "$APP_PID" | sort -n | tr '\n' ' '; }
# The menu: the monitor's mapped window without a name.
menu_shown() { x_search --all --onlyvisible --pid "$APP_PID" --name '^$' | grep -q .; }
dialog_shown() { has_window Farbauswahl; }
# Each opening clicks at the other of two places, so that two quick clicks make no double click.
place=0
open_menu() {
    place=$((1 - place))
    xdotool mousemove --window "$win" $((40 + 80 * place)) 60 click 3
    wait_for 10 menu_shown
}
# close_menu <key>: the key that closes the open menu, then the monitor idle again.
close_menu() {
    xdotool key "$1"
    wait_for 10 not menu_shown && wait_for 10 idle
}
# use_dialog <key>: the colour dialog opened from the menu and closed by the key.
use_dialog() {
    open_menu && xdotool key f && wait_for 10 dialog_shown || return 1
    xdotool key "$1"
    wait_for 10 not dialog_shown && wait_for 10 idle
}

wait_for 10 idle
before=$(x_windows)
check "the monitor has X windows before the menu opens" test -n "$before"

menu_by_escape() {
    local use
    for ((use = 1; use <= 3; use++)); do
        open_menu && close_menu Escape || return 1
    done
}
check "the menu opens and closes by Escape three times" menu_by_escape
check "then the monitor has the X windows it had before ($before)" test_eq "$before" x_windows

menu_by_command() { open_menu && close_menu u; }
check "the menu opens and closes by its command Unten rechts" menu_by_command
check "then the monitor has the X windows it had before" test_eq "$before" x_windows

check "the colour dialog opens from the menu, and closes by Escape" use_dialog Escape
check "it opens again, and closes by Return" use_dialog Return
check "then the monitor has the X windows it had before" test_eq "$before" x_windows

e2e_finish
