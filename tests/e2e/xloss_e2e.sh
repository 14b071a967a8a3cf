#!/usr/bin/env bash
# End to end: the X server goes away under the running monitor, while it is idle, while its colour
# dialog is open and while its info window is open. Each time the program ends with status 1,
# leaves the settings file as it was and nothing beside it, and (under the sanitizers) reports
# nothing.
# usage: xloss_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
app=$1
title="Lumirett 1.0"

running() { kill -0 "$APP_PID" 2>/dev/null; }
ended() { ! running; }

# scene <name> <letter or "">: the monitor on a fresh X server, in a folder with a settings file;
# the menu item of that letter is taken and the window it opens awaited, then the X server is
# killed.
scene() {
    local name=$1 letter=$2 opens=$3 work=$E2E_TMP/$1
    local before=${#E2E_PIDS[@]}
    start_x
    local xvfb_pid=${E2E_PIDS[$before]}
    mkdir -p "$work"
    printf '65280\r\n' >"$work/lumirett.ini"
    start_app "$app" "$work"
    if ! check "$name: the window appears" wait_for 15 has_window "$title"; then
        kill "$APP_PID" 2>/dev/null
        return
    fi
    local win
    win=$(window_id "$title")
    if [[ -n $letter ]]; then
        choose_from_menu "$win" "$APP_PID" "$letter"
        check "$name: the window \"$opens\" opens" wait_for 10 has_window "$opens"
    fi
    local start=$EPOCHREALTIME
    kill -KILL "$xvfb_pid"
    # The server is gone once reaped; the shell's notice of its end is not wanted.
    { wait "$xvfb_pid"; } 2>/dev/null
    if check "$name: the program ends" wait_for 10 ended; then
        # For the record only: the wait polls every 0.1 s, and no time decides the check.
        echo "     ended within $(((${EPOCHREALTIME/./} - ${start/./}) / 1000)) ms of the kill"
        wait "$APP_PID"
        check "$name: exit status 1" test "$?" -eq 1
    else
        kill "$APP_PID" 2>/dev/null
    fi

    check "$name: the settings file is unchanged" test_eq 36353238300d0a settings_bytes "$work"
    check "$name: nothing else is left in its folder" test_eq lumirett.ini ls -A "$work"
}

scene idle "" ""
scene "colour dialog" f Farbauswahl
scene "info window" d "Info zu Lumirett"

e2e_finish
