#!/usr/bin/env bash
# End to end: the layout on a 96 dpi screen to the pixel, and scaled by two on a 192 dpi screen
# (Qt's scale factor, and the X server's Xft.dpi), where the red label block still reads.
# usage: hidpi_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
app=$1
title="Lumirett 1.0"
info="Info zu Lumirett"

shot() { import -window "$1" "$2" 2>/dev/null; }
colour_at() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# count <picture> <WxH+X+Y> <fx condition>: pixels of the area that meet the condition.
count() {
    convert "$1" -crop "$2" +repage -fx "($3) ? 1 : 0" -format "%[fx:int(mean*w*h+0.5)]" info:
}
red='r > 0.95 && g < 0.05 && b < 0.05'
white='r > 0.95 && g > 0.95 && b > 0.95'

# begin <run> <WxH> <dpi> [Xft.dpi]: an X server of its own for one run, telling its clients the
# Xft.dpi if given, and the monitor started on it at the current QT_SCALE_FACTOR. The runs begin
# together, so that their first readouts come at the same time.
declare -A displays pids
begin() {
    start_x "$2" "$3"
    [[ -z ${4:-} ]] ||
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$4")"
    mkdir -p "$E2E_TMP/run-$1"
    start_app "$app" "$E2E_TMP/run-$1"
    displays[$1]=$DISPLAY pids[$1]=$APP_PID
}

# launch <run> <label> <scale>: turns to the run's X server and waits until the window manager has
# framed the monitor and it has painted its first readout, at that scale.
launch() {
    export DISPLAY=${displays[$1]}
    APP_PID=${pids[$1]}
    wait_for 15 has_window "$title" || return 1
    win=$(window_id "$title")
    wait_for 10 framed "$win"
    check "$2: the first readout shows" wait_for 15 readout_shown "$win" "$3"
}

open_info() {
    popup_command "$win" d has_window "$info" && info_id=$(window_id "$info")
}

stop_app() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
}

# The 96 dpi screen, the same screen with Qt's scale factor 2, and an X server at 192 dpi that tells
# its clients so.
begin 96 1280x1024 96
export QT_SCALE_FACTOR=2
begin scale2 1280x1024 96
export QT_SCALE_FACTOR=1
begin dpi192 2560x2048 192 192

# --- 96 dpi: exact ---------------------------------------------------------------------------------
launch 96 "96 dpi" 1
read -r _ _ cw ch < <(client_geometry "$win")
check "96 dpi: client area 162 x 94" test "$cw x $ch" = "162 x 94"
shot "$win" "$E2E_TMP/main96.png"
# The red block of the three labels covers (92, 36) to (151, 83) exactly.
check "96 dpi: the red block starts at (92, 36)" test_eq "255,0,0" colour_at "$E2E_TMP/main96.png" 92 36
check "96 dpi: and ends at (151, 83)" test_eq "255,0,0" colour_at "$E2E_TMP/main96.png" 151 83
check "96 dpi: nothing red left of it" not test_eq "255,0,0" colour_at "$E2E_TMP/main96.png" 91 36
check "96 dpi: nothing red right of it" not test_eq "255,0,0" colour_at "$E2E_TMP/main96.png" 152 83
check "96 dpi: nothing red below it" not test_eq "255,0,0" colour_at "$E2E_TMP/main96.png" 92 84
open_info
read -r _ _ iw ih < <(client_geometry "$info_id")
check "96 dpi: info window 381 x 218" test "$iw x $ih" = "381 x 218"
shot "$info_id" "$E2E_TMP/info96.png"
face=$(colour_at "$E2E_TMP/info96.png" 2 2)
# Panel1 at (5, 4): its lowered outer bevel is dark at the top-left corner.
check "96 dpi: Panel1's bevel begins at (5, 4)" not test_eq "$face" colour_at "$E2E_TMP/info96.png" 5 4
check "96 dpi: and not a pixel earlier" test_eq "$face" colour_at "$E2E_TMP/info96.png" 4 4
check "96 dpi: FREEWARE in red" test "$(count "$E2E_TMP/info96.png" 167x13+183+66 "$red")" -gt 40
stop_app

# scaled_checks <label>: the layout scaled by two, with the red block readable.
scaled_checks() {
    read -r _ _ cw ch < <(client_geometry "$win")
    check "$1: client area 324 x 188 device pixels" test "$cw x $ch" = "324 x 188"
    shot "$win" "$E2E_TMP/main-$1.png"
    local block=120x96+184+72
    local reds whites
    reds=$(count "$E2E_TMP/main-$1.png" "$block" "$red")
    whites=$(count "$E2E_TMP/main-$1.png" "$block" "$white")
    check "$1: the red block is there ($reds red pixels)" test "$reds" -gt 6000
    check "$1: its text reads in white ($whites white pixels)" test "$whites" -gt 300
    check "$1: the block starts at (184, 72)" test_eq "255,0,0" colour_at "$E2E_TMP/main-$1.png" 184 72
    check "$1: and ends at (303, 167)" test_eq "255,0,0" colour_at "$E2E_TMP/main-$1.png" 303 167
    check "$1: nothing red before it" not test_eq "255,0,0" colour_at "$E2E_TMP/main-$1.png" 183 72
    open_info
    read -r _ _ iw ih < <(client_geometry "$info_id")
    check "$1: info window 762 x 436 device pixels" test "$iw x $ih" = "762 x 436"
    shot "$info_id" "$E2E_TMP/info-$1.png"
    check "$1: FREEWARE in red" \
        test "$(count "$E2E_TMP/info-$1.png" 334x26+366+132 "$red")" -gt 160
}

# --- Qt's scale factor 2 ---------------------------------------------------------------------------
launch scale2 "scale 2" 2
scaled_checks "scale 2"
stop_app

# --- an X server at 192 dpi that tells its clients so --------------------------------------------
launch dpi192 "192 dpi" 2
scaled_checks "192 dpi"
stop_app

e2e_finish
