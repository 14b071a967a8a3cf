#!/usr/bin/env bash
# End to end under window managers that honour the window's function hints, unlike openbox: the
# monitor may be closed and moved but neither minimized nor maximized, so its frame shows neither
# button and the window manager offers neither action; and it stays above other windows there.
# usage: wm_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require python3:python3 xmessage:x11-utils dbus-run-session:dbus-daemon gsettings:libglib2.0-bin \
    metacity:metacity xfwm4:xfwm4
app=$1
title="Lumirett 1.0"

start_x 1280x1024
work="$E2E_TMP/run"
mkdir -p "$work"
# Metacity shows only the close button unless told otherwise; its settings come from a file here.
export GSETTINGS_BACKEND=keyfile
gsettings set org.gnome.desktop.wm.preferences button-layout ':minimize,maximize,close'

# start_wm <name>: replaces the running window manager, each with the session bus it asks for.
start_wm() {
    case $1 in
    metacity) dbus-run-session -- metacity --replace ;;
    xfwm4) dbus-run-session -- xfwm4 --replace --compositor=off ;;
    openbox) openbox --replace --sm-disable ;;
    esac >"$E2E_TMP/$1.log" 2>&1 &
    E2E_PIDS+=($!)
    wm_is() {
        local check
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
        [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi "\"$1\""
    }
    wait_for 15 wm_is "$1"
}

# allowed <id> <action>: the window manager offers the action for the window.
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\b"; }

# title_bar <id>: "x y width height" of the caption bar the window manager drew above the client.
title_bar() {
    local cx cy cw ch l r t b
    read -r cx cy cw ch < <(client_geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo $((cx - l)) $((cy - t)) $((cw + l + r)) "$t"
}

# buttons <picture> <reference bar> <bar>: which of the reference window's last three caption
# buttons (from the right: close, maximize, minimize) appear in the other window's caption bar,
# as "close=yes maximize=no minimize=no". Each button is cut out of the reference as its glyph
# with a blank edge round it and searched in the other bar; both bars are taken as masks of the
# pixels that stand out from the background of their row.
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

def glyphs(bar):
    # Runs of columns holding glyph pixels, from the right; the bar's edges (its border, its
    # rounded corners) are left out.
    middle = bar[len(bar) // 4:len(bar) - len(bar) // 8]
    width = len(bar[0])
    filled = [3 <= c < width - 3 and any(row[c] for row in middle) for c in range(width)]
    runs, start = [], None
    for c, f in enumerate(filled + [False]):
        if f and start is None:
            start = c
        elif not f and start is not None:
            runs.append((start, c))
            start = None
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
        for x in range(len(bar[0]) - w + 1):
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
names = ["close", "maximize", "minimize"]
runs = glyphs(reference)[:3]
print(" ".join(f"{name}={'yes' if found(bar, cut(reference, run)) else 'no'}"
               for name, run in zip(names, runs)))
EOF
}

# --- each window manager ---------------------------------------------------------------------
# <window manager> <whether it honours the function hints>. Openbox, already running, ignores them
# by design; its scene shows that the caption check finds the buttons where they are drawn.
scenes=("openbox no" "metacity yes" "xfwm4 yes")
for scene in "${scenes[@]}"; do
    read -r wm honours <<<"$scene"
    [[ $wm == openbox ]] || check "$wm runs" start_wm "$wm"
    # A window with every function, whose caption shows the window manager's buttons.
    xmessage -geometry 300x80+100+100 "Alle Knöpfe" >/dev/null 2>&1 &
    reference_pid=$!
    E2E_PIDS+=($reference_pid)
    wait_for 10 has_window xmessage
    reference=$(window_id xmessage)
    wait_for 5 sh -c "xprop -id $reference _NET_FRAME_EXTENTS | grep -q ="

    start_app "$app" "$work"
    check "$wm: the monitor appears" wait_for 15 has_window "$title"
    win=$(window_id "$title")
    wait_for 5 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q ="
    sleep 0.5

    check "$wm offers minimize and maximize for a window that has them" \
        sh -c "xprop -id $reference _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE &&
               xprop -id $reference _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ"
    check "$wm: the monitor can be closed and moved" sh -c \
        "xprop -id $win _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE &&
         xprop -id $win _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE"
    if [[ $honours == yes ]]; then
        for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
            check "$wm: no $action action for the monitor" not allowed "$win" "$action"
        done
    else
        check "$wm ignores the function hints: it offers to minimize the monitor" \
            allowed "$win" MINIMIZE
    fi

    # The caption bars in one picture, each window active when its bar is taken.
    xdotool windowactivate --sync "$reference" 2>/dev/null
    sleep 0.3
    import -window root "$E2E_TMP/reference.png"
    xdotool windowactivate --sync "$win" 2>/dev/null
    sleep 0.3
    import -window root "$E2E_TMP/monitor.png"
    read -r rx ry rw rh < <(title_bar "$reference")
    convert "$E2E_TMP/monitor.png" \( "$E2E_TMP/reference.png" -crop "${rw}x${rh}+${rx}+${ry}" \) \
        -geometry "+${rx}+${ry}" -composite "$E2E_TMP/bars.png"
    seen=$(buttons "$E2E_TMP/bars.png" "$(title_bar "$reference")" "$(title_bar "$win")")
    check "$wm: the monitor's caption shows the close button ($seen)" \
        grep -q "close=yes" <<<"$seen"
    if [[ $honours == yes ]]; then
        check "$wm: and neither the maximize nor the minimize button" \
            grep -q "maximize=no minimize=no" <<<"$seen"
    else
        check "$wm: and the maximize and minimize buttons too" \
            grep -q "maximize=yes minimize=yes" <<<"$seen"
    fi

    # Above a newer window laid over it.
    check "$wm keeps the monitor above others" \
        sh -c "xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    read -r cx cy cw ch < <(client_geometry "$win")
    xmessage -geometry 500x400+$((cx - 200))+$((cy - 200)) -bg '#0000ff' "Darüber" \
        >/dev/null 2>&1 &
    cover=$!
    E2E_PIDS+=($cover)
    covering() { [[ $(xdotool search --onlyvisible --name '^xmessage$' | wc -l) -ge 2 ]]; }
    wait_for 10 covering
    sleep 0.5
    import -window root "$E2E_TMP/covered.png"
    centre=$(convert "$E2E_TMP/covered.png" -format \
        "%[fx:int(255*p{$((cx + cw / 2)),$((cy + ch / 2))}.r)],%[fx:int(255*p{$((cx + cw / 2)),$((cy + ch / 2))}.g)],%[fx:int(255*p{$((cx + cw / 2)),$((cy + ch / 2))}.b)]" info:)
    check "$wm: the monitor shows above a newer window laid over it ($centre)" \
        test "$centre" != "0,0,255"

    for pid in "$APP_PID" "$reference_pid" "$cover"; do kill "$pid" 2>/dev/null; done
    for pid in "$APP_PID" "$reference_pid" "$cover"; do wait "$pid" 2>/dev/null; done
done
# Replaced, the last window manager ends by itself before the X server does.
start_wm openbox

e2e_finish
