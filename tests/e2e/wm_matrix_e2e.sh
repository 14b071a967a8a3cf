#!/usr/bin/env bash
# End to end over a table of real window managers: each row a manager in a display of its own, all
# rows at once, each column a check of the monitor under it: the start at the bottom-right corner,
# "&Unten rechts" putting it back there to the pixel, "&Oben links", staying above a newer window,
# every workspace, the actions and caption buttons the manager offers, the info window centred,
# a close by the manager, and a shrinking screen. A summary table ends the report.
# usage: wm_matrix_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
source "$here/wm_rows.sh"

TITLE="Lumirett 1.0"
INFO="Info zu Lumirett"
COLUMNS=(start u=start oben above desks actions buttons info close shrink)

# What each manager does, where the program cannot change it:
# - offers: the actions among minimize and maximize that it offers for the monitor although the
#   window asks for neither ("-": none; openbox ignores the Motif function hints by design, KWin
#   their minimize function, and honours only a window type the program does not take, as the
#   README says), or n.a. where it publishes no allowed actions;
# - caption: the buttons among close, maximize and minimize its caption shows (close: only
#   close; minimize: close and minimize, as KWin draws them; all: openbox draws all three), or
#   n.a. where no picture of the screen can be taken;
#   after a colon, how many of them a window with every function shows (weston: no minimize);
# - above: how staying above shows: pixel (a picture of the screen), stack (the manager's
#   stacking order, where no picture can be taken), or under (weston keeps no X11 window above
#   the others, as the README says);
# - desks, shrink: yes, or n.a. where the manager has no workspaces or the screen cannot shrink.
# - starts: how many starts are checked; weston places a window only when it maps it, and the
#   program may have to make it anew, so several starts show that each ends at the corner.
MATRIX=(
    # manager    offers    caption  above  desks  shrink  starts
    "openbox      MINIMIZE  all      pixel  yes    yes     1"
    "metacity     -         close    pixel  yes    yes     1"
    "xfwm4        -         close    pixel  yes    yes     1"
    "mutter       -         close    pixel  yes    yes     1"
    "kwin_x11     MINIMIZE  minimize pixel  yes    yes     1"
    "icewm        -         close    pixel  yes    yes     1"
    "fluxbox      -         close    pixel  yes    yes     1"
    "weston       n.a.      close:2  under  n.a.   n.a.    6"
    "kwin_wayland MINIMIZE  n.a.     stack  yes    n.a.    1"
)

# --- one row ----------------------------------------------------------------------------------------

row_start() {
    local i ok
    for ((i = 1; i <= STARTS; ++i)); do
        if ! launch; then
            verdict start "start $i: the window appears, framed" false
            return 1
        fi
        wait_for 5 at_bottom_right
        at_bottom_right
        ok=$?
        verdict start "start $i: the outer frame at the bottom-right ($FIGURES)" test $ok -eq 0
        ((i < STARTS)) && stop_app
    done
    return 0
}

row_corners() {
    local start_x start_y ok
    read -r start_x start_y < <(outer_place)
    menu_command o
    wait_for 5 at_top_left
    at_top_left
    ok=$?
    verdict oben "&Oben links: the outer frame at the screen's top-left corner ($FIGURES)" test $ok -eq 0
    menu_command u
    wait_for 5 outer_at "$start_x" "$start_y"
    outer_at "$start_x" "$start_y"
    ok=$?
    local where=$FIGURES
    at_bottom_right
    verdict u=start "&Unten rechts: where the start put it ($where; bottom-right: $FIGURES)" \
        test $ok -eq 0
}

# cover_over_monitor <colour>: a newer window in that colour laid over the monitor's centre; its
# pid in COVER, its id in COVER_ID.
cover_over_monitor() {
    local mx my sw sh x y
    read -r mx my < <(centre_of "$(monitor)")
    screen_size
    x=$((mx - 250)) y=$((my - 200))
    ((x > sw - 560)) && x=$((sw - 560))
    ((y > sh - 480)) && y=$((sh - 480))
    open_xmessage lumirett-cover 500x400+$x+$y -bg "$1" "Darüber" || return 1
    COVER=$OPENED_PID COVER_ID=$OPENED_ID
}

# covers <x> <y>: the cover's client area holds that root position.
covers() {
    local x y w h
    read -r x y w h < <(client_geometry "$COVER_ID")
    (($1 >= x && $1 < x + w && $2 >= y && $2 < y + h))
}

row_above() {
    local mx my kx ky seen
    check_state() { xprop -id "$(monitor)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
    [[ $ABOVE == under ]] || verdict above "the manager gives the monitor the above state" check_state
    cover_over_monitor '#0000ff' || { verdict above "a newer window opens" false; return; }
    read -r mx my < <(centre_of "$(monitor)")
    # Weston's picture shows where the cover is; the X server may not know.
    [[ $ABOVE == under ]] ||
        verdict above "the newer window lies over the monitor's centre $mx,$my" covers "$mx" "$my"
    case $ABOVE in
    stack)
        stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ','; }
        above_cover() {
            awk -v a="$(printf '0x%x' "$(monitor)")" -v b="$(printf '0x%x' "$COVER_ID")" '{
                for (i = 1; i <= NF; ++i) { if ($i == a) pa = i; if ($i == b) pb = i }
                exit !(pa > pb && pb > 0) }' <<<"$(stacking)"
        }
        not_applicable above "no picture of a Wayland compositor's screen here: the manager's stacking order instead"
        verdict above "the manager stacks the monitor above the newer window" wait_for 5 above_cover
        ;;
    pixel)
        # A point of the cover away from the monitor shows once the cover is drawn.
        read -r kx ky _ < <(client_geometry "$COVER_ID")
        kx=$((kx + 10)) ky=$((ky + 10))
        cover_drawn() {
            screen_shot "$E2E_TMP/covered.png" && [[ $(shot_pixel "$E2E_TMP/covered.png" "$kx" "$ky") == 0,0,255 ]]
        }
        verdict above "a picture of the screen shows the newer window" wait_for 10 cover_drawn
        seen=$(shot_pixel "$E2E_TMP/covered.png" "$mx" "$my")
        verdict above "the monitor shows above the newer window ($seen at $mx,$my)" \
            test "$seen" != "0,0,255"
        ;;
    under)
        not_applicable above "weston keeps no X11 window above the others (README)"
        centre_covered() {
            screen_shot "$E2E_TMP/covered.png" && [[ $(shot_pixel "$E2E_TMP/covered.png" "$mx" "$my") == 0,0,255 ]]
        }
        verdict above "as the README says, the newer window covers the monitor's centre $mx,$my" \
            wait_for 10 centre_covered
        ;;
    esac
    kill "$COVER" 2>/dev/null
    wait "$COVER" 2>/dev/null
}

desktop_of() { xprop -id "$1" _NET_WM_DESKTOP | sed -n 's/.* = //p'; }
desktops() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }

# patch <picture> <x> <y>: a summary of the picture's 4 x 4 pixels there.
patch() { convert "$1" -crop "4x4+$2+$3" +repage -format '%#' info:; }

row_desks() {
    local win place mx my rx ry ref_before mon_before
    if [[ $DESKS == n.a. ]]; then
        verdict desks "the manager has no workspaces" not supported _NET_NUMBER_OF_DESKTOPS
        not_applicable desks "no workspaces (no _NET_NUMBER_OF_DESKTOPS)"
        return
    fi
    # KWin starts with one workspace; a pager may ask for more.
    if (($(desktops) < 2)); then
        wmctrl -n 2
        verdict desks "the manager makes a second workspace" wait_for 5 test_eq 2 desktops
    fi
    win=$(monitor)
    verdict desks "the monitor is on every workspace ($(desktop_of "$win"))" \
        test_eq 4294967295 desktop_of "$win"
    place=$(outer_place)
    # What shows of both windows, from a corner of the monitor's client area (its background)
    # and from the middle of the other program's window.
    read -r mx my _ < <(client_geometry "$win")
    read -r rx ry < <(centre_of "$REFERENCE")
    if [[ $ABOVE == pixel ]]; then
        screen_shot "$E2E_TMP/desk1.png"
        ref_before=$(patch "$E2E_TMP/desk1.png" "$rx" "$ry")
        mon_before=$(patch "$E2E_TMP/desk1.png" $((mx + 1)) $((my + 1)))
    fi
    wmctrl -s 1
    verdict desks "the manager shows workspace 2" wait_for 5 test_eq 1 current_desktop
    if [[ $ABOVE == pixel ]]; then
        other_gone() {
            screen_shot "$E2E_TMP/desk2.png" &&
                [[ $(patch "$E2E_TMP/desk2.png" "$rx" "$ry") != "$ref_before" ]]
        }
        verdict desks "another program's window is not shown on workspace 2" wait_for 5 other_gone
        verdict desks "the monitor is shown on workspace 2" \
            test "$(patch "$E2E_TMP/desk2.png" $((mx + 1)) $((my + 1)))" = "$mon_before"
    else
        not_applicable desks "no picture of a Wayland compositor's screen here: the desktop number only"
    fi
    verdict desks "at the same place ($place)" test_eq "$place" outer_place
    wmctrl -s 0
    wait_for 5 test_eq 0 current_desktop
}

row_actions() {
    local win action offered list
    if [[ $OFFERS == n.a. ]]; then
        verdict actions "the manager publishes no allowed actions" not supported _NET_WM_ALLOWED_ACTIONS
        not_applicable actions "no _NET_WM_ALLOWED_ACTIONS"
        return
    fi
    win=$(monitor)
    verdict actions "a window that has them may be minimized and maximized" \
        sh -c "xprop -id $REFERENCE _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE &&
               xprop -id $REFERENCE _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ"
    verdict actions "the monitor may be closed and moved" \
        sh -c "xprop -id $win _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE &&
               xprop -id $win _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE"
    list=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p' | sed 's/_NET_WM_ACTION_//g')
    for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
        offered=no
        [[ " $OFFERS " == *" $action "* ]] && offered=yes
        if [[ $offered == yes ]]; then
            verdict actions "as by design, $action offered for the monitor ($list)" allowed "$win" "$action"
        else
            verdict actions "no $action for the monitor ($list)" not allowed "$win" "$action"
        fi
    done
}

# bar_above_green <picture> <id>: "x y width height" of the caption bar above the window's green
# client area in the picture, as high as its measured frame's top is higher than its sides.
bar_above_green() {
    local box w h x y cx cy cw ch ox oy ow oh cap
    box=$(convert "$1" -fill black +opaque '#00ff00' -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    frame_of "$2" || return 1
    echo "$x" $((y - cap + cx - ox)) "$w" $((cap - cx + ox))
}

# activate_by_caption <id> <bar x> <y> <width> <height>: a click in the middle of the window's
# caption bar, until the manager says the window is active.
activate_by_caption() {
    pointer_to $(($2 + $4 / 2)) $(($3 + $5 / 2))
    xdotool click 1
    [[ $ROW == weston ]] || wait_for 5 active "$1"
}

row_buttons() {
    local win seen rx ry rw rh mx my mw mh count=3
    [[ $CAPTION == *:* ]] && count=${CAPTION#*:}
    if [[ $CAPTION == n.a. ]]; then
        not_applicable buttons "no picture of a Wayland compositor's screen here"
        return
    fi
    win=$(monitor)
    # Each caption bar is taken while its window is active, in one picture: a click on the
    # caption activates it (weston keeps no X11 window active).
    read -r mx my mw mh < <(title_bar "$win")
    if [[ $ROW == weston ]]; then
        # Weston leaves another program's window now and then where the X server made it and
        # shows it elsewhere: its caption is found in weston's picture, above its green.
        steady_shot "$E2E_TMP/reference.png" "${mw}x${mh}+${mx}+${my}"
        read -r rx ry rw rh < <(bar_above_green "$E2E_TMP/reference.png" "$REFERENCE")
    else
        read -r rx ry rw rh < <(title_bar "$REFERENCE")
        activate_by_caption "$REFERENCE" "$rx" "$ry" "$rw" "$rh"
        steady_shot "$E2E_TMP/reference.png" "${rw}x${rh}+${rx}+${ry}"
    fi
    activate_by_caption "$win" "$mx" "$my" "$mw" "$mh"
    steady_shot "$E2E_TMP/monitor.png" "${mw}x${mh}+${mx}+${my}"
    convert "$E2E_TMP/monitor.png" \( "$E2E_TMP/reference.png" -crop "${rw}x${rh}+${rx}+${ry}" \) \
        -geometry "+${rx}+${ry}" -composite "$E2E_TMP/bars.png"
    seen=$(buttons "$E2E_TMP/bars.png" "$rx $ry $rw $rh" "$mx $my $mw $mh" "$count")
    verdict buttons "the monitor's caption shows the close button ($seen)" grep -q "close=yes" <<<"$seen"
    if [[ $CAPTION == all ]]; then
        verdict buttons "as by design, and the maximize and minimize buttons too" \
            grep -q "maximize=yes minimize=yes" <<<"$seen"
    elif [[ $CAPTION == minimize ]]; then
        verdict buttons "as the README says, the minimize button but not the maximize button" \
            grep -q "maximize=no minimize=yes" <<<"$seen"
    else
        verdict buttons "and neither the maximize nor the minimize button" \
            not grep -q "maximize=yes\|minimize=yes" <<<"$seen"
    fi
    # Both caption bars in one picture, kept beside the suite when the cell fails.
    [[ ${CELL[buttons]} == fail ]] && cp "$E2E_TMP/bars.png" "$PWD/wm_matrix-$ROW-captions.png"
}

# centred <id>: the window's outer frame centred on the screen, within a pixel.
centred() {
    local cx cy cw ch ox oy ow oh cap sw sh
    frame_of "$1" || { FIGURES="no framed info window"; return 1; }
    screen_size
    local dx=$((2 * ox + ow - sw)) dy=$((2 * oy + oh - sh))
    FIGURES="outer $ox,$oy ${ow}x$oh, centre off by $((dx / 2)),$((dy / 2)) on ${sw}x$sh"
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}

row_info() {
    local id ok
    menu_command d
    verdict info "&DRAL-Info opens the info window" wait_for 10 has_window "$INFO" || return
    id=$(window_id "$INFO")
    wait_for 5 centred "$id"
    centred "$id"
    ok=$?
    verdict info "the info window is centred on the screen ($FIGURES)" test $ok -eq 0
    focus "$id"
    xdotool key Escape
    verdict info "Escape closes it" wait_for 5 not has_window "$INFO"
}

# close_by_manager <id>: what the manager's close button does: _NET_CLOSE_WINDOW where it
# supports it (wmctrl), else the manager's own message to the window, WM_DELETE_WINDOW.
close_by_manager() {
    if supported _NET_CLOSE_WINDOW; then
        wmctrl -i -c "$1"
    else
        delete_window "$1"
    fi
}

# delete_window <id>: sends the window WM_DELETE_WINDOW, as a window manager does.
delete_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1], 0)
event = ClientMessage(type=33, window=window, format=32,
                      message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
EOF
}

# info_then_end <how>: the info window shows first and the program waits for it; Return closes
# it and the program ends with exit code 0.
info_then_end() {
    local id
    verdict close "$1 shows the info window first" wait_for 10 has_window "$INFO"
    verdict close "$1: the program waits for it" running
    id=$(window_id "$INFO")
    [[ -n $id ]] && focus "$id"
    xdotool key Return
    if verdict close "$1: the program ends once the info window is closed" wait_for 10 ended; then
        wait "$APP_PID"
        verdict close "$1: exit code 0" test "$?" -eq 0
    else
        stop_app
    fi
}

row_close() {
    close_by_manager "$(monitor)"
    info_then_end "a close by the manager"
}

# row_end: "&Ende" from the menu, the last thing a row does with the program.
row_end() {
    if ! running && ! launch; then
        verdict close "the monitor starts again" false
        return
    fi
    menu_command e
    info_then_end "&Ende"
}

# screen_mode <WxH>: the X screen at that size, a mode of that size added to its output first.
screen_mode() {
    local output
    output=$(xrandr | awk '/ connected/{print $1; exit}')
    if ! xrandr | grep -q "^   $1 "; then
        xrandr --newmode "$1" 40 "${1%x*}" 0 0 0 "${1#*x}" 0 0 0 >/dev/null 2>&1
        xrandr --addmode "$output" "$1" 2>&1 || return 1
    fi
    xrandr --output "$output" --mode "$1" 2>&1
}

# screen_is <WxH>: the root window and the manager's work area both fit the screen of that size.
screen_is() {
    local sw sh ax ay aw ah
    work_area
    [[ "${sw}x$sh" == "$1" ]] &&
        [[ $(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ',' |
            awk -v w="${1%x*}" -v h="${1#*x}" '{print ($1 + $3 <= w && $2 + $4 <= h) ? "fits" : "no"}') != no ]]
}

row_shrink() {
    local refused
    if [[ $SHRINK == n.a. ]]; then
        refused=$(screen_mode 800x600)
        verdict shrink "the X server refuses a smaller screen ($(tr '\n' ' ' <<<"$refused" | cut -c1-80))" \
            not screen_is 800x600
        not_applicable shrink "XWayland refuses to change the screen's size (RRSetScreenSize: BadMatch); the compositor's output keeps its size"
        return
    fi
    if ! launch; then
        verdict shrink "the monitor starts again" false
        return
    fi
    wait_for 5 at_bottom_right
    screen_mode 800x600 >/dev/null
    verdict shrink "the screen shrinks to 800x600" wait_for 10 screen_is 800x600
    wait_for 5 at_bottom_right
    at_bottom_right
    verdict shrink "the window comes back at the new bottom-right ($FIGURES)" test $? -eq 0
    screen_mode 1280x1024 >/dev/null
    wait_for 10 screen_is 1280x1024
    drag_caption "$(monitor)" 300 200
    outer_at 300 200
    verdict shrink "the user drags it to 300,200 ($FIGURES)" test $? -eq 0
    # Some managers move windows themselves when the screen changes (mutter keeps their place
    # in proportion to the screen, icewm puts some at the top-left corner): another program's
    # window dragged to the same place shows where the manager may leave a window. The monitor
    # must stay at one of the two places, wholly on the screen, and not go back to its corner.
    drag_caption "$REFERENCE" 300 200
    screen_mode 800x600 >/dev/null
    wait_for 10 screen_is 800x600
    # The program has seen the change once it answers a right-click that came after it.
    menu_command Escape
    local left kept=1 cx cy cw ch ox oy ow oh cap ax ay aw ah sw sh
    left=$(
        frame_of "$REFERENCE"
        echo "$ox $oy"
    )
    outer_at $left && kept=0
    outer_at 300 200 && kept=0
    work_area
    frame_of "$(monitor)" && inside_work_area || kept=1
    verdict shrink "a window wholly on the smaller screen stays where it was dragged ($FIGURES; another program's window at $left)" \
        test $kept -eq 0
    screen_mode 1280x1024 >/dev/null
    wait_for 10 screen_is 1280x1024
}

row_main() {
    ROW=$1 APP=$2
    local cells=$3 line t0=$SECONDS
    for line in "${MATRIX[@]}"; do
        [[ $line == "$ROW "* ]] && read -r _ OFFERS CAPTION ABOVE DESKS SHRINK STARTS <<<"$line"
    done
    OFFERS=${OFFERS//-/}
    WORK="$E2E_TMP/run"
    mkdir -p "$WORK"
    if ! start_session "$ROW"; then
        verdict start "$ROW starts here" false
        tail -n 20 "$E2E_TMP/manager.log"
        write_cells "$cells"
        exit 1
    fi
    echo "      $ROW: $(manager_name) on $DISPLAY after $((SECONDS - t0)) s"
    if row_start; then
        # A window that has every function, to compare the monitor's actions and caption with;
        # opened once the monitor is there, as weston leaves the first windows unplaced.
        open_xmessage lumirett-reference 300x80+400+300 -bg '#00ff00' "Alle Knöpfe" ||
            verdict start "another program's window opens" false
        REFERENCE=$OPENED_ID
        # The captions are compared before a menu or a newer window has been over the monitor:
        # weston's picture may go on showing a window that has gone, a closed menu among them.
        row_buttons
        row_corners
        row_above
        row_desks
        row_actions
        row_info
        row_close
        row_shrink
        row_end
    fi
    stop_session
    write_cells "$cells"
    echo "      $ROW: the row took $((SECONDS - t0)) s"
    e2e_finish
}

# --- the table --------------------------------------------------------------------------------------

table_main() {
    local app=$1 line row rc passed failed column result reason note notes
    e2e_require python3:python3 xmessage:x11-utils xrandr:x11-xserver-utils wmctrl:wmctrl \
        dbus-daemon:dbus-daemon gsettings:libglib2.0-bin metacity:metacity xfwm4:xfwm4 mutter:mutter \
        kwin_x11:kwin-x11 kwin_wayland:kwin-wayland icewm:icewm fluxbox:fluxbox weston:weston \
        Xwayland:xwayland weston-screenshooter:weston
    if [[ $(dpkg-query -W -f='${Status}' kwin-style-breeze 2>/dev/null) != "install ok installed" ]]; then
        echo "SKIP: KWin's Breeze frames are missing (Debian package kwin-style-breeze)"
        exit 77
    fi

    declare -A ROW_PID=()
    for line in "${MATRIX[@]}"; do
        read -r row _ <<<"$line"
        timeout -k 5 170 bash "$0" --row "$row" "$app" "$E2E_TMP/$row.cells" \
            >"$E2E_TMP/$row.out" 2>"$E2E_TMP/$row.err" &
        ROW_PID[$row]=$!
    done

    for line in "${MATRIX[@]}"; do
        read -r row _ <<<"$line"
        wait "${ROW_PID[$row]}"
        rc=$?
        echo "=== $row"
        grep -v '^[0-9]* passed, [0-9]* failed$' "$E2E_TMP/$row.out"
        passed=$(grep -c '^PASS: ' "$E2E_TMP/$row.out")
        failed=$(grep -c '^FAIL: ' "$E2E_TMP/$row.out")
        E2E_PASSED=$((E2E_PASSED + passed))
        E2E_FAILED=$((E2E_FAILED + failed))
        if ((rc != 0 && failed == 0)) || [[ ! -s $E2E_TMP/$row.cells ]]; then
            E2E_FAILED=$((E2E_FAILED + 1))
            echo "FAIL: $row ended with exit code $rc"
            tail -n 20 "$E2E_TMP/$row.err"
        fi
    done

    echo
    echo "Summary (pass, FAIL, n.a.):"
    printf '%-13s' manager
    printf ' %-8s' "${COLUMNS[@]}"
    echo
    notes=()
    for line in "${MATRIX[@]}"; do
        read -r row _ <<<"$line"
        printf '%-13s' "$row"
        for column in "${COLUMNS[@]}"; do
            result=$(awk -F'\t' -v c="$column" '$1 == c {print $2; exit}' "$E2E_TMP/$row.cells" 2>/dev/null)
            reason=$(awk -F'\t' -v c="$column" '$1 == c {print $3; exit}' "$E2E_TMP/$row.cells" 2>/dev/null)
            [[ $result == fail || -z $result ]] && result=FAIL
            printf ' %-8s' "$result"
            [[ -n $reason ]] && notes+=("$row $column: $reason")
        done
        echo
    done
    for note in "${notes[@]}"; do echo "  $note"; done
    e2e_finish
}

# The last command of the script: an error that ends a row's checks early ends the script too.
if [[ ${1:-} == --row ]]; then row_main "$2" "$3" "$4"; else table_main "$1"; fi
