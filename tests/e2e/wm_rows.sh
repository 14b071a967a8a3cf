# Sourced by wm_matrix_e2e.sh after xsession.sh: how each window manager of the matrix starts here,
# what the monitor's frame, corner and work area are under it, and how a row's checks are reported:
# each line leads with the row's name and column, and each check counts for its cell of the table.

# --- the session of one row -----------------------------------------------------------------------

# bare_x [WxH]: an X server of its own on a free display, without a window manager.
bare_x() {
    local size=${1:-1280x1024} fd
    exec {fd}>"$E2E_TMP/display"
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -dpi 96 -nolisten tcp -noreset \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$E2E_TMP/display" || return 1
    exec {fd}>&-
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# session_env: the variables every row's programs share: a home and a settings folder of the row's
# own, no accessibility bus (the GTK managers would start one that outlives the row), and the
# GNOME settings in a file there.
session_env() {
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=keyfile QT_SCALE_FACTOR=1
    unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
}

# session_bus: a D-Bus session bus of the row's own, for the managers that want one; the services
# it starts end with it.
session_bus() {
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
    export DBUS_SESSION_BUS_ADDRESS=${out%%$'\n'*}
    E2E_PIDS+=("${out##*$'\n'}")
}

# manager_name: the name the running window manager gives its check window.
manager_name() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
    [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed -n 's/.* = "\(.*\)"/\1/p'
}

manager_is() { manager_name | grep -qi "^$1"; }

# start_kwin_wayland: KWin's Wayland compositor on a virtual output, with XWayland. Debian's binary
# carries a file capability that a container refuses to execute; a copy has none. KWin starts
# the given program once XWayland listens, which leaves the X display's name in a file.
start_kwin_wayland() {
    mkdir -p "$E2E_TMP/bin"
    cp "$(command -v kwin_wayland)" "$E2E_TMP/bin/" || return 1
    session_bus || return 1
    KDE_DEBUG=1 "$E2E_TMP/bin/kwin_wayland" --virtual --xwayland --socket wayland-e2e \
        --width 1280 --height 1024 --no-lockscreen --no-global-shortcuts --no-kactivities \
        "sh -c 'echo \$DISPLAY >$E2E_TMP/xwayland'" >"$E2E_TMP/manager.log" 2>&1 &
    MANAGER_PID=$!
    E2E_PIDS+=($MANAGER_PID)
    wait_for 20 test -s "$E2E_TMP/xwayland" || return 1
    export DISPLAY=$(cat "$E2E_TMP/xwayland") WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland
}

# start_session <manager>: the manager of the row in a display of its own; fails when it does not
# come up. The GNOME managers show the buttons that the caption check compares with
# (minimize, maximize, close), as the other managers do by default. KCrash restarting KWin when it
# ends with its X server would bring it into whichever server takes that display next: KDE_DEBUG
# turns that off.
start_session() {
    session_env
    case $1 in
    weston)
        # start_weston ends the row when weston does not come up.
        start_weston 1280x1024
        MANAGER_PID=${E2E_PIDS[-1]}
        ;;
    kwin_wayland)
        start_kwin_wayland || return 1
        ;;
    *)
        bare_x 1280x1024 || return 1
        export QT_QPA_PLATFORM=xcb
        gsettings set org.gnome.desktop.wm.preferences button-layout ':minimize,maximize,close'
        case $1 in
        metacity | xfwm4 | mutter | kwin_x11) session_bus || return 1 ;;
        esac
        case $1 in
        openbox) openbox --sm-disable ;;
        metacity) metacity --replace ;;
        xfwm4) xfwm4 --replace --compositor=off ;;
        mutter) mutter --x11 --replace ;;
        kwin_x11) KDE_DEBUG=1 kwin_x11 --replace ;;
        icewm) icewm ;;
        fluxbox) fluxbox_style && fluxbox ;;
        esac >"$E2E_TMP/manager.log" 2>&1 &
        MANAGER_PID=$!
        E2E_PIDS+=($MANAGER_PID)
        ;;
    esac
    wait_for 20 manager_is "${MANAGER_NAMES[$1]}"
}

# fluxbox_style: fluxbox in a style that draws its caption buttons as glyphs (Debian's default
# style draws them as plain squares, which the caption check cannot tell apart), moving a
# window while it is dragged and without pulling it to the screen's edges, as a drag expects.
fluxbox_style() {
    mkdir -p "$HOME/.fluxbox"
    printf '%s\n' "session.styleFile: /usr/share/fluxbox/styles/Emerge" \
        "session.screen0.opaqueMove: true" "session.screen0.edgeSnapThreshold: 0" \
        >"$HOME/.fluxbox/init"
}

# stop_session: the manager first, then its X server: a manager that outlives its server is
# left without a display.
stop_session() {
    [[ -n ${MANAGER_PID:-} ]] || return 0
    kill "$MANAGER_PID" 2>/dev/null
    wait "$MANAGER_PID" 2>/dev/null
}

# The names the managers give their check windows, at their start.
declare -A MANAGER_NAMES=([openbox]=Openbox [metacity]=Metacity [xfwm4]=Xfwm4 [mutter]=Mutter
    [kwin_x11]=KWin [icewm]=IceWM [fluxbox]=Fluxbox [weston]="Weston WM" [kwin_wayland]=KWin)

# --- reports and cells ----------------------------------------------------------------------------

declare -A CELL=()   # column -> pass, fail or n.a.
declare -A REASON=() # column -> why the column does not apply

# verdict <column> <description> <command...>: a check of the row, counted for its cell; succeeds
# when the check passed.
verdict() {
    local column=$1 what=$2 failed=$E2E_FAILED
    shift 2
    check "$ROW [$column] $what" "$@"
    if ((E2E_FAILED > failed)); then
        CELL[$column]=fail
        return 1
    fi
    [[ ${CELL[$column]:-} == fail ]] || CELL[$column]=pass
}

# not_applicable <column> <reason>: the column does not apply to the row's manager; the reason
# goes into the table's notes. A check of the column that fails still fails the cell.
not_applicable() {
    echo "N/A:  $ROW [$1] $2"
    [[ ${CELL[$1]:-} == fail ]] || CELL[$1]=n.a.
    REASON[$1]=$2
}

# write_cells <file>: the row's cells, a line each: column, result, reason.
write_cells() {
    local column
    for column in "${COLUMNS[@]}"; do
        printf '%s\t%s\t%s\n' "$column" "${CELL[$column]:-fail}" "${REASON[$column]:-}"
    done >"$1"
}

# --- the monitor's frame and place ----------------------------------------------------------------

# monitor: the monitor window's id, looked up afresh: under weston the program makes the window
# anew when weston has put it elsewhere.
monitor() { window_id "$TITLE"; }

# frame_of <id>: the client area (cx cy cw ch), the outer frame (ox oy ow oh) and the caption
# height (cap) into the caller's variables: from _NET_FRAME_EXTENTS where the manager gives it, else
# from the window tree (the window just below the root holding the client); fails while the window
# is unframed.
frame_of() {
    local l r t b fx fy fw fh
    [[ -n $1 ]] || return 1
    read -r l r t b < <(frame_extents "$1")
    if [[ -n $b ]]; then
        read -r cx cy cw ch < <(client_geometry "$1")
        ox=$((cx - l)) oy=$((cy - t)) ow=$((cw + l + r)) oh=$((ch + t + b)) cap=$t
        return 0
    fi
    read -r cx cy cw ch fx fy fw fh < <(framing "$1")
    [[ -n $fh ]] && ((fw > cw)) || return 1
    ox=$fx oy=$fy ow=$fw oh=$fh cap=$((cy - fy))
}

# screen_size: the root window's size (the one screen here) into sw sh.
screen_size() {
    read -r sw sh < <(xwininfo -root | awk '/^  Width/{w=$NF} /^  Height/{h=$NF} END{print w, h}')
}

# work_area: the primary screen's available geometry into ax ay aw ah: the manager's
# _NET_WORKAREA (its first desktop's, as Qt reads it) within the screen, or the whole screen.
work_area() {
    local values
    screen_size
    values=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    read -r ax ay aw ah _ <<<"$values"
    if [[ -z $ah ]]; then
        ax=0 ay=0 aw=$sw ah=$sh
    fi
    ((ax + aw > sw)) && aw=$((sw - ax))
    ((ay + ah > sh)) && ah=$((sh - ay))
    return 0
}

# FIGURES: what the last placement check saw, for its report line.
FIGURES=

# at_bottom_right: the monitor's outer frame where the program puts it for the bottom-right
# corner: its top B - C - oh, its left R - ow - 20, from the work area's right and bottom edges
# (R, B), the caption height C and the outer size; and wholly inside the work area.
at_bottom_right() {
    local cx cy cw ch ox oy ow oh cap ax ay aw ah sw sh
    frame_of "$(monitor)" || { FIGURES="no framed monitor window"; return 1; }
    work_area
    local want_x=$((ax + aw - ow - 20)) want_y=$((ay + ah - cap - oh))
    FIGURES="outer $ox,$oy ${ow}x$oh, caption $cap; wanted $want_x,$want_y in work area $ax,$ay ${aw}x$ah"
    ((ox == want_x && oy == want_y)) && inside_work_area
}

# inside_work_area: the outer frame seen last (ox oy ow oh) lies wholly in the work area.
inside_work_area() {
    ((ox >= ax && oy >= ay && ox + ow <= ax + aw && oy + oh <= ay + ah))
}

# at_top_left: the monitor's outer top-left corner at the screen's.
at_top_left() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$(monitor)" || { FIGURES="no framed monitor window"; return 1; }
    FIGURES="outer $ox,$oy ${ow}x$oh; wanted 0,0"
    ((ox == 0 && oy == 0))
}

# outer_at <x> <y>: the monitor's outer frame at that place.
outer_at() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$(monitor)" || { FIGURES="no framed monitor window"; return 1; }
    FIGURES="outer $ox,$oy ${ow}x$oh; wanted $1,$2"
    ((ox == $1 && oy == $2))
}

# outer_place: "x y" of the monitor's outer frame.
outer_place() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$(monitor)" && echo "$ox $oy"
}

# --- driving the program --------------------------------------------------------------------------

# centre_of <id>: the root position of the middle of a window's client area.
centre_of() {
    local x y w h
    [[ -n $1 ]] || return 1 # xwininfo without an id would wait for a click
    read -r x y w h < <(client_geometry "$1")
    echo $((x + w / 2)) $((y + h / 2))
}

# menu_shown: a popup window of the program (one the manager does not frame), large enough to be
# its menu.
menu_shown() {
    local id
    for id in $(xdotool search --onlyvisible --class lumirett 2>/dev/null); do
        xwininfo -id "$id" | awk '/^  Width/{w=$NF} /^  Height/{h=$NF}
            /Override Redirect State/{o=$NF} END{exit !(o == "yes" && w > 50 && h > 50)}' && return 0
    done
    return 1
}

# menu_command <key>: the menu by a right-click in the monitor, then a key: one of its access
# letters, or Escape. Right after the screen has changed, a first right-click sometimes opens no
# menu under every X11 manager here; the report says so, and a second one must.
menu_command() {
    local at
    at=$(centre_of "$(monitor)") || return 1
    pointer_to $at
    xdotool click 3
    if ! wait_for 3 menu_shown; then
        echo "NOTE: $ROW: a right-click at $at opened no menu; a second one"
        xdotool click 3
        wait_for 5 menu_shown || return 1
    fi
    xdotool key "$1"
    wait_for 5 not menu_shown
}

running() { kill -0 "$APP_PID" 2>/dev/null; }
ended() { ! running; }

stop_app() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
}

# framed <id>: the window has its frame.
framed() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$1"
}

monitor_framed() { framed "$(monitor)"; }

# launch: starts the monitor and waits until its window is there and framed.
launch() {
    start_app "$APP" "$WORK"
    wait_for 15 has_window "$TITLE" && wait_for 10 monitor_framed
}

# pointer_at <x> <y>: the pointer to a root position: by relative motion under weston, whose
# XWayland does not survive a warp (pointer_to), else directly, as relative motion may be
# accelerated.
pointer_at() {
    if [[ $ROW == weston ]]; then
        pointer_to "$1" "$2"
    else
        xdotool mousemove "$1" "$2"
    fi
}

# window_at <id> <x> <y>: the window's outer frame at that place.
window_at() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$1" && ((ox == $2 && oy == $3))
}

# drag_caption <id> <x> <y>: the user drags a window by its caption until its outer frame's
# top-left corner is at that place: the button is let go once the window is there. Fluxbox takes
# the first motion of a drag, not the press, as where the drag starts: that first motion is one
# pixel, and the pointer goes one pixel further at the end.
drag_caption() {
    local cx cy cw ch ox oy ow oh cap px py lag=0
    [[ $ROW == fluxbox ]] && lag=1
    frame_of "$1" || return 1
    px=$((cx + cw / 2)) py=$((oy + cap / 2))
    pointer_at "$px" "$py"
    xdotool mousedown 1
    pointer_at $((px + 1)) $((py + 1))
    pointer_at $((px + ($2 - ox) / 2)) $((py + ($3 - oy) / 2))
    pointer_at $((px + $2 - ox + lag)) $((py + $3 - oy + lag))
    wait_for 3 window_at "$1" "$2" "$3"
    xdotool mouseup 1
    window_at "$1" "$2" "$3"
}

# open_xmessage <name> <geometry> <xmessage options...>: a window of another program, framed; its
# pid goes into OPENED_PID, its id into OPENED_ID.
open_xmessage() {
    local name=$1 geometry=$2
    shift 2
    found() {
        OPENED_ID=$(xdotool search --onlyvisible --classname "^$name\$" 2>/dev/null | head -n1)
        [[ -n $OPENED_ID ]]
    }
    xmessage -name "$name" -geometry "$geometry" "$@" >/dev/null 2>&1 &
    OPENED_PID=$!
    E2E_PIDS+=($OPENED_PID)
    wait_for 10 found && wait_for 10 framed "$OPENED_ID"
}

# focus <id>: the window gets the keyboard. Weston gives the X11 keyboard to the window under the
# pointer and keeps no active window; the other managers activate a window when asked.
focus() {
    local at
    at=$(centre_of "$1") && pointer_to $at
    if [[ $ROW == weston ]]; then
        # Weston gives a window the keyboard when it maps it, or when it is clicked.
        wait_for 5 has_focus "$1" && return 0
        xdotool click 1
        wait_for 5 has_focus "$1"
        return 0
    fi
    xdotool windowactivate "$1" 2>/dev/null
    wait_for 5 active "$1" || xdotool windowfocus "$1"
}

# --- pictures -------------------------------------------------------------------------------------

# screen_shot <file>: the screen as the user sees it, from the X server or from weston.
screen_shot() {
    if [[ $ROW == weston ]]; then
        weston_shot "$1"
    else
        import -window root "$1" 2>/dev/null
    fi
}

# steady_shot <file> <WxH+X+Y>: a picture of the screen once that part of it stays the same in two
# pictures taken one after the other: a manager redraws a caption a moment after it activates
# the window.
steady_shot() {
    local before=
    steady() {
        screen_shot "$1" || return 1
        local now
        now=$(convert "$1" -crop "$2" +repage -format '%#' info: 2>/dev/null)
        [[ -n $now && $now == "$before" ]] && return 0
        before=$now
        return 1
    }
    wait_for 5 steady "$1" "$2"
}

# active <id>: the manager says the window is the active one.
active() {
    [[ $(($(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'))) == "$(($1))" ]]
}

# allowed <id> <action>: the manager offers the action for the window.
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\b"; }

# supported <atom>: the manager lists the atom in _NET_SUPPORTED.
supported() { xprop -root _NET_SUPPORTED | grep -q "\b$1\b"; }

# title_bar <id>: "x y width height" of the caption bar the manager drew above the client, as
# wide as the client area: the frame's sides are no buttons. Where the frame is measured, it
# includes a shadow as wide as the frame's sides: the bar is taken as high as the top is higher
# than the sides.
title_bar() {
    local cx cy cw ch ox oy ow oh cap
    frame_of "$1" || return 1
    if [[ -n $(frame_extents "$1") ]]; then
        echo "$cx" "$oy" "$cw" "$cap"
    else
        echo "$cx" $((cy - cap + cx - ox)) "$cw" $((cap - cx + ox))
    fi
}

# buttons <picture> <reference bar> <bar> <count>: which of the reference window's last <count>
# caption buttons (from the right: close, maximize, minimize) appear in the right half of the
# other window's caption bar, where every manager here puts them, as
# "close=yes maximize=no minimize=no". Each button is cut out of the reference as its glyph with
# a blank edge round it and searched in the other bar; both bars are taken as masks of the pixels
# that stand out from the background of their row.
buttons() {
    python3 - "$@" <<'EOF'
import subprocess, sys
from collections import Counter

def mask(picture, x, y, w, h):
    pgm = subprocess.run(["convert", picture, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-colorspace", "gray", "-depth", "8", "-compress", "none", "pgm:-"],
                         check=True, capture_output=True, text=True).stdout.split()
    width, height = int(pgm[1]), int(pgm[2])
    values = [int(v) for v in pgm[4:]]
    rows = [values[r * width:(r + 1) * width] for r in range(height)]
    # Each row against its own background: captions are often shaded from top to bottom.
    return [[abs(v - Counter(row).most_common(1)[0][0]) > 40 for v in row] for row in rows]

def runs_of(filled, offset=0):
    runs, start = [], None
    for c, f in enumerate(filled + [False]):
        if f and start is None:
            start = c
        elif not f and start is not None:
            runs.append((offset + start, offset + c))
            start = None
    return runs

def glyphs(bar):
    # Runs of columns holding glyph pixels, from the right; the bar's edges (its border, its
    # rounded corners) are left out. A run much wider than the bar is high holds buttons joined
    # by a line (fluxbox draws one under them): it is split where a column holds one pixel.
    middle = bar[len(bar) // 4:len(bar) - len(bar) // 8]
    width = len(bar[0])
    counts = [sum(row[c] for row in middle) for c in range(width)]
    runs = []
    for start, end in runs_of([3 <= c < width - 3 and counts[c] > 0 for c in range(width)]):
        if end - start > 3 * len(bar) // 2:
            runs += runs_of([counts[c] > 1 for c in range(start, end)], start)
        else:
            runs.append((start, end))
    return runs[::-1]

def cut(bar, run, edge=2):
    rows = [r for r, row in enumerate(bar) if any(row[run[0]:run[1]])]
    top, bottom = max(rows[0] - edge, 0), min(rows[-1] + edge + 1, len(bar))
    left, right = max(run[0] - edge, 0), min(run[1] + edge, len(bar[0]))
    return [row[left:right] for row in bar[top:bottom]]

def found(bar, glyph):
    h, w = len(glyph), len(glyph[0])
    allowed = h * w // 30
    for y in range(len(bar) - h + 1):
        for x in range(len(bar[0]) // 2, len(bar[0]) - w + 1):
            wrong = 0
            for r in range(h):
                row, want = bar[y + r], glyph[r]
                wrong += sum(row[x + c] != want[c] for c in range(w))
                if wrong > allowed:
                    break
            if wrong <= allowed:
                return True
    return False

picture = sys.argv[1]
reference = mask(picture, *map(int, sys.argv[2].split()))
bar = mask(picture, *map(int, sys.argv[3].split()))
names = ["close", "maximize", "minimize"][:int(sys.argv[4])]
runs = glyphs(reference)[:len(names)]
print(" ".join(f"{name}={'yes' if found(bar, cut(reference, run)) else 'no'}"
               for name, run in zip(names, runs)))
EOF
}
