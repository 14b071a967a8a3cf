#!/usr/bin/env bash
# End to end: the system-information report scrolls once through the marquee over the face and the
# labels of the real window, and the marquee is gone again when the pass ends.
# usage: report_e2e.sh <lumirett binary>
# With LUMIRETT_E2E_SHOT=<file.png> set, a picture of the whole screen mid-run is kept there.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
app=$1
title="Lumirett 1.0"

# The monitor reads its memory in a cgroup of its own, far from its limit, so that the face below
# the marquee stays what the first readout showed whatever other programs do meanwhile.
cgroup_start 600
start_x 1280x1024
work="$E2E_TMP/run"
mkdir -p "$work"
start_app "$app" "$work"
check "the window appears" wait_for 15 has_window "$title"
win=$(window_id "$title")
wait_for 10 framed "$win"
# The first readout, two seconds after start, puts a face under the marquee's place.
check "the first readout shows" wait_for 15 readout_shown "$win"

# The area the marquee covers: 153 x 61 pixels at (4, 28) of the client area.
area="153x61+4+28"
shot() { import -window "$win" "$1" 2>/dev/null; }
# count <picture> <fx condition>: pixels of the marquee's area that meet the condition.
count() {
    convert "$1" -crop "$area" +repage -fx "($2) ? 1 : 0" -format "%[fx:int(mean*w*h+0.5)]" info:
}
colour_at() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
red='r > 0.95 && g < 0.05 && b < 0.05'
blue='b > 0.78 && r < 0.47 && g < 0.47'

shot "$E2E_TMP/before.png"
red_before=$(count "$E2E_TMP/before.png" "$red")
# The lowered bevels of Panel4 and of the marquee are drawn in the same colours: its top-left
# corner dark, its interior in the button face (left of Panel4's centred text).
bevel_dark=$(colour_at "$E2E_TMP/before.png" 4 4)
button_face=$(colour_at "$E2E_TMP/before.png" 6 14)
check "before the report the red label block shows ($red_before red pixels)" test "$red_before" -gt 500
check "the marquee's corner is not yet there" test "$(colour_at "$E2E_TMP/before.png" 4 28)" != "$bevel_dark"

marquee_shown() {
    shot "$E2E_TMP/now.png"
    [[ $(colour_at "$E2E_TMP/now.png" 4 28) == "$bevel_dark" &&
       $(colour_at "$E2E_TMP/now.png" 9 60) == "$button_face" &&
       $(count "$E2E_TMP/now.png" "$red") -eq 0 ]]
}
marquee_gone() {
    shot "$E2E_TMP/now.png"
    [[ $(colour_at "$E2E_TMP/now.png" 94 40) == "255,0,0" &&
       $(colour_at "$E2E_TMP/now.png" 4 28) != "$bevel_dark" ]]
}

# lines_in_view <picture>: the lines of text in the marquee's area, each a band of rows with blue.
lines_in_view() {
    convert "$1" -crop "$area" +repage -fx "($blue) ? 1 : 0" -scale "1x61!" -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { row = $3 > 0; lines += row && !before; before = row }
            END { print lines + 0 }'
}
# four_lines: four lines of the report are in view at once, some three seconds into the pass.
four_lines() {
    shot "$E2E_TMP/mid.png"
    (($(lines_in_view "$E2E_TMP/mid.png") >= 4))
}

# Right button on the face, then the access letter of "&SystemInfo...".
popup_command "$win" s
check "the marquee covers the face and the labels at once" wait_for 10 marquee_shown

check "mid-run: four lines of the report in view" wait_for 20 four_lines
[[ -n ${LUMIRETT_E2E_SHOT:-} ]] && import -window root "$LUMIRETT_E2E_SHOT" 2>/dev/null
blue_mid=$(count "$E2E_TMP/mid.png" "$blue")
check "mid-run: blue lines on the panel ($blue_mid blue pixels)" test "$blue_mid" -gt 100
# The marquee's top bevel right of the face: a readout that changes the face below the marquee
# repaints the face's part of the marquee as a whole repaint does, over the bevel there.
top_mid=$(colour_at "$E2E_TMP/mid.png" 120 28)
check "mid-run: the bevel is still there ($top_mid)" test "$top_mid" = "$bevel_dark"
check "mid-run: no red of the labels shows" test "$(count "$E2E_TMP/mid.png" "$red")" -eq 0

check "when the pass ends the marquee is gone and the red block shows again" wait_for 60 marquee_gone
shot "$E2E_TMP/after.png"
check "nothing of the lines is left" test "$(count "$E2E_TMP/after.png" "$blue")" -eq 0

# The command works again after a pass.
popup_command "$win" s
check "a second command starts a new pass" wait_for 10 marquee_shown
check "which ends as well" wait_for 60 marquee_gone

e2e_finish
