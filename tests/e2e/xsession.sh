# Sourced by the end-to-end suites: a private Xvfb with openbox, helpers to wait for and inspect
# windows, and a report of passed and failed checks. Everything started here is stopped on exit.

set -uo pipefail

# e2e_require <tool>:<package>...: exits with 77, which CTest reports as a skipped suite, naming
# each tool that is missing with its Debian package.
e2e_require() {
    local tool missing=0
    for tool in "$@"; do
        command -v "${tool%%:*}" >/dev/null 2>&1 && continue
        echo "SKIP: ${tool%%:*} is missing (Debian package ${tool#*:})"
        missing=1
    done
    [[ $missing -eq 0 ]] || exit 77
}
# What the helpers below use: the X server, the window manager, and the tools that drive and
# inspect windows and take their pictures.
e2e_require Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils xwininfo:x11-utils \
    import:imagemagick convert:imagemagick

E2E_PASSED=0
E2E_FAILED=0
E2E_PIDS=()
E2E_TMP=$(mktemp -d)

# Under a sanitizer build every report goes to a file of its own here (sanitizer.<pid>), so a
# report from a program that a suite kills or that exits through its own checks still fails the
# suite: e2e_finish counts each one.
for e2e_var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n ${!e2e_var:-} ]] && export "$e2e_var=${!e2e_var}:log_path=$E2E_TMP/sanitizer"
done
unset e2e_var

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    [[ -n ${E2E_CGROUP:-} ]] && cgroup_remove
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# check <description> <command...>: runs the command, counts the result and returns it.
check() {
    local what=$1
    shift
    if "$@"; then
        E2E_PASSED=$((E2E_PASSED + 1))
        echo "PASS: $what"
    else
        E2E_FAILED=$((E2E_FAILED + 1))
        echo "FAIL: $what"
        return 1
    fi
}

# not <command...>: succeeds when the command fails.
not() { ! "$@"; }

# test_eq <expected> <command...>: succeeds when the command prints exactly <expected>.
test_eq() {
    local expected=$1
    shift
    [[ $("$@") == "$expected" ]]
}

e2e_finish() {
    local report
    for report in "$E2E_TMP"/sanitizer.*; do
        [[ -e $report ]] || continue
        cat "$report"
        E2E_FAILED=$((E2E_FAILED + 1))
        echo "FAIL: no sanitizer report (${report##*/})"
    done
    echo "$E2E_PASSED passed, $E2E_FAILED failed"
    [[ $E2E_FAILED -eq 0 ]]
}

# wait_for <seconds> <command...>: polls the command until it succeeds or the time is up: after
# 20 ms first, which finds most states a window takes at once, then twice as long each time up to
# 100 ms.
wait_for() {
    local deadline=$((SECONDS + $1)) ms=20
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep "0.$(printf %03d "$ms")"
        ((ms = ms * 2 > 100 ? 100 : ms * 2))
    done
}

# start_x [WxH] [dpi]: a fresh X server and window manager on a free display.
start_x() {
    local size=${1:-1280x1024} dpi=${2:-96}
    exec {fd}>"$E2E_TMP/display"
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$E2E_TMP/display" || { echo "Xvfb did not start"; exit 1; }
    exec {fd}>&-
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE
    export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
    export XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home"
    mkdir -p "$XDG_CONFIG_HOME" "$HOME"
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || { echo "openbox did not start"; exit 1; }
}

# start_app <binary> <dir>: starts the monitor with <dir> as its current directory, in the
# suite's memory cgroup once cgroup_start has made it.
start_app() {
    (cd "$2" && { [[ -z ${E2E_CGROUP:-} ]] || echo "$BASHPID" >"$E2E_CGROUP/cgroup.procs"; } &&
        exec "$1") >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    E2E_PIDS+=($APP_PID)
}

# The monitor's memory in a cgroup of the suite's own. The monitor reads the room left under its
# cgroup's memory limit as its free memory, and the face's memory share against that limit,
# where the limit is below the machine's free memory; so a suite that moves the limit decides
# what the monitor reads, whatever else the machine runs meanwhile.

# cgroup_start <limit MB>: makes the cgroup, with that limit, for the monitors start_app starts
# from now on; E2E_CGROUP is its folder. Under cgroup v2 it is a child of the root, with the memory
# controller enabled for the root's children; under v1 a child of the suite's own memory cgroup.
# Exits with 77 (skipped, with the reason) where no such cgroup can be made: not root, no
# memory controller, or a hierarchy that takes no child.
cgroup_start() {
    local root=/sys/fs/cgroup own
    if [[ -f $root/cgroup.controllers ]] && grep -qw memory "$root/cgroup.controllers"; then
        grep -qw memory "$root/cgroup.subtree_control" ||
            echo +memory >"$root/cgroup.subtree_control" 2>/dev/null ||
            { echo "SKIP: the memory controller can't be enabled in $root/cgroup.subtree_control (root only, and not where that cgroup holds processes)"; exit 77; }
        E2E_CGROUP_LIMIT=memory.max E2E_CGROUP_USAGE=memory.current
    elif [[ -f $root/memory/memory.limit_in_bytes ]]; then
        own=$(sed -n 's/^[0-9]*:memory:\(.*\)$/\1/p' /proc/self/cgroup)
        root=$root/memory${own%/}
        E2E_CGROUP_LIMIT=memory.limit_in_bytes E2E_CGROUP_USAGE=memory.usage_in_bytes
    else
        echo "SKIP: no memory cgroup controller under $root (neither cgroup v2 nor v1 lists one)"
        exit 77
    fi
    E2E_CGROUP="$root/lumirett-e2e.$$"
    mkdir "$E2E_CGROUP" 2>/dev/null ||
        { echo "SKIP: can't make the cgroup $E2E_CGROUP (needs root)"; E2E_CGROUP=; exit 77; }
    cgroup_limit "$1" || exit 1
}

# cgroup_limit <MB>: sets the cgroup's memory limit. Fails, saying why, where the machine's free
# memory is not well above it, so that the monitor would read the machine's instead.
cgroup_limit() {
    local available
    available=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
    ((available > 2 * $1)) ||
        { echo "the machine has $available MB free, too little for a limit of $1 MB"; return 1; }
    echo $(($1 << 20)) >"$E2E_CGROUP/$E2E_CGROUP_LIMIT"
}

# cgroup_room: the room left under the cgroup's limit, in bytes, as the monitor reads it.
cgroup_room() {
    echo $(($(cat "$E2E_CGROUP/$E2E_CGROUP_LIMIT") - $(cat "$E2E_CGROUP/$E2E_CGROUP_USAGE")))
}

# cgroup_remove: removes the cgroup once its processes have ended (a process killed leaves it
# when the kernel has reaped it).
cgroup_remove() {
    wait_for 10 sh -c "! grep -q . '$E2E_CGROUP/cgroup.procs'"
    rmdir "$E2E_CGROUP" 2>/dev/null || echo "the cgroup $E2E_CGROUP could not be removed"
}

# x_search <xdotool search arguments>: the windows that match. xdotool walks the window tree and
# ends with an X error where a window it reached is gone before it asks about it (a menu that
# closes): the search is made again then.
x_search() {
    local out i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        out=$(xdotool search "$@" 2>"$E2E_TMP/x_search.err")
        grep -q 'X Error' "$E2E_TMP/x_search.err" || break
    done
    if [[ -n $out ]]; then printf '%s\n' "$out"; fi
}

# window_id <name>: the id of a visible window with exactly that title.
window_id() {
    x_search --onlyvisible --name "^$1\$" | head -n1
}

# has_window <name>
has_window() { [[ -n $(window_id "$1") ]]; }

# client_geometry <id>: "x y width height" of the client area in root coordinates.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}

# frame_extents <id>: "left right top bottom" of the frame the window manager drew.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ','
}

# outer_frame <id>: "x y width height" of the outer frame, client area and reported frame.
outer_frame() {
    local x y w h l r t b
    read -r x y w h < <(client_geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# pixel <id> <x> <y>: the colour of a client pixel as "r,g,b".
pixel() {
    import -window "$1" "$E2E_TMP/shot.png" 2>/dev/null
    convert "$E2E_TMP/shot.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The states the suites wait for before their next step, each polled with wait_for.

# framed <id>: the window manager has framed the window and published its frame.
framed() { [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]; }

# client_at <id> <x> <y>: the client area's top-left corner is at that root position.
client_at() { [[ $(client_geometry "$1" | cut -d' ' -f1,2) == "$2 $3" ]]; }

# has_focus <id>: the window has the keyboard focus.
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# activate <id>: asks the window manager to activate the window, or gives it the focus where no
# window manager takes the request, and waits until it has the focus.
activate() {
    xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1"
    wait_for 10 has_focus "$1"
}

# painted <id> [scale]: the monitor has painted itself: its red label block starts at (92, 36),
# times the scale, which no unpainted window shows.
painted() {
    local s=${2:-1}
    import -window "$1" "$E2E_TMP/painted.png" 2>/dev/null &&
        [[ $(shot_pixel "$E2E_TMP/painted.png" $((92 * s)) $((36 * s))) == "255,0,0" ]]
}

# readout_shown <id> [scale]: the monitor has painted a readout: the change panel at (85, 5), empty
# until the first readout, holds dark pixels, the text of the change or the red of a loss.
readout_shown() {
    local s=${2:-1}
    painted "$1" "$s" &&
        [[ $(convert "$E2E_TMP/painted.png" -crop $((71 * s))x$((19 * s))+$((85 * s))+$((5 * s)) \
            +repage -colorspace gray -threshold 40% -format '%[fx:minima.r]' info:) == 0 ]]
}

# popup_shown <id>: the popup menu of the monitor <id> is mapped: another viewable window of the
# program that bypasses the window manager and is taller than a hint's line.
popup_shown() {
    local id
    for id in $(x_search --onlyvisible --class lumirett); do
        [[ $id == "$1" ]] && continue
        xwininfo -id "$id" 2>/dev/null | awk '/Override Redirect State: yes/ {o = 1}
            /^  Width/ {w = $NF} /^  Height/ {h = $NF} END {exit !(o && w > 50 && h > 100)}' &&
            return 0
    done
    return 1
}

# open_popup <id>: right-clicks the window's face and waits until its popup menu is mapped. Qt takes
# a press of the button pressed last, within the double-click time, for a double click, which opens
# no menu: a click of the middle button, which the monitor ignores, comes first.
open_popup() {
    xdotool mousemove --window "$1" 40 60 click --delay 0 2 click --delay 0 3
    wait_for 10 popup_shown "$1"
}

# input_handled <id>: waits until the monitor <id> has handled the keys and clicks sent to it
# before: it handles its input in order, so once the menu that a right-click opens after them
# shows, they are handled; Escape closes the menu again.
input_handled() {
    open_popup "$1" || return 1
    xdotool key Escape
    wait_for 10 not popup_shown "$1"
}

# popup_command <id> <letter> [<command...>]: opens the window's popup menu, chooses an item by its
# access letter and waits until the menu has closed; given a command, then waits until it succeeds,
# the item's effect.
popup_command() {
    local id=$1 letter=$2
    shift 2
    open_popup "$id" || return 1
    xdotool key "$letter"
    wait_for 10 not popup_shown "$id" || return 1
    (($# == 0)) || wait_for 10 "$@"
}

# start_weston [WxH]: instead of start_x, a Wayland compositor: weston's headless backend with
# XWayland, whose X11 window manager publishes no frame extents and decides a window's place only
# when it maps the window. The monitor chooses XWayland itself, as on a Wayland desktop. Weston
# stays awake (--idle-time=0): once idle, its shell places no new window at all. It draws with
# pixman and offers its debugging protocols, so that weston_shot can take its picture.
start_weston() {
    local size=${1:-1280x1024}
    e2e_require weston:weston Xwayland:xwayland weston-screenshooter:weston
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
    weston --backend=headless-backend.so --use-pixman --debug --xwayland --idle-time=0 \
        --socket=wayland-e2e --width="${size%x*}" --height="${size#*x}" \
        >"$E2E_TMP/weston.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 15 weston_listening \
        || { cat "$E2E_TMP/weston.log"; echo "weston did not start"; exit 1; }
    export DISPLAY=$(weston_display) WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland
    unset QT_QPA_PLATFORM
    export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
    export XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home"
    mkdir -p "$XDG_CONFIG_HOME" "$HOME"
    # XWayland starts with its first client: this one, which waits for the window manager.
    wait_for 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || { cat "$E2E_TMP/weston.log"; echo "XWayland did not start"; exit 1; }
}

# weston_display: the X display weston's XWayland listens on, once weston has said it.
weston_display() {
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | tail -n1
}

weston_listening() { [[ -n $(weston_display) ]]; }

# weston_shot <file>: weston's picture of its whole output, as the user sees it.
weston_shot() {
    local dir="$E2E_TMP/shots"
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && weston-screenshooter) >/dev/null 2>&1 || return 1
    mv "$dir"/*.png "$1"
}

# shot_pixel <file> <x> <y>: the colour of a pixel of a picture as "r,g,b".
shot_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# pointer_to <x> <y>: moves the pointer to a root position by relative XTest motion, which every
# X server takes; an absolute move warps the pointer, which this XWayland does not survive.
pointer_to() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    xdotool mousemove_relative -- $(($1 - X)) $(($2 - Y))
}

# framing <id>: "x y width height" of the client area and then of the window holding it just below
# the root (the frame, or the client itself when unframed), in root coordinates.
framing() {
    local root parent holder=$1
    read -r root parent < <(xwininfo -children -id "$1" |
        awk '/Root window id/{r=$4} /Parent window id/{p=$4} END{print r, p}')
    [[ $parent == "$root" ]] || holder=$parent
    echo "$(client_geometry "$1") $(client_geometry "$holder")"
}

# popup_menu_shown <pid>: a popup menu of that process is on the screen: an override-redirect
# window of its own that is no tool tip.
popup_menu_shown() {
    local id
    for id in $(x_search --onlyvisible --pid "$1"); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _TOOLTIP || return 0
    done
    return 1
}

# choose_from_menu <window id> <pid> <letter>: opens the monitor's menu, waits until it shows and
# takes the item of that access letter.
choose_from_menu() {
    xdotool mousemove --window "$1" 40 60 click 3
    wait_for 10 popup_menu_shown "$2" || return 1
    xdotool key "$3"
}

# window_pid <id>: the process id a window gives as its own (_NET_WM_PID).
window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p'; }

# active_is <id>: the window manager has made that window the active one.
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }

# save_black <window id> <pid>: chooses a colour in the monitor's dialog: "Farbe" from the menu,
# and once the dialog is the active window, Return takes its first colour, black.
save_black() {
    local dialog
    choose_from_menu "$1" "$2" f || return 1
    wait_for 10 has_window Farbauswahl || return 1
    dialog=$(window_id Farbauswahl)
    wait_for 10 active_is "$dialog" || return 1
    xdotool key Return
}

# settings_bytes <folder>: the settings file there in hex, or nothing without one.
settings_bytes() { od -An -tx1 "$1/lumirett.ini" 2>/dev/null | tr -d ' \n'; }
