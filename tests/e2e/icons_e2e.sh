#!/usr/bin/env bash
# End to end: the icon the monitor window and the info window give the window manager and the
# task bars (_NET_WM_ICON) holds the program icon at every size of the installed icon theme, 16
# to 256 pixels, each picture the installed one.
# usage: icons_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require python3:python3 compare:imagemagick
app=$(realpath "$1")
icons=$(cd "$here/../../resources/icons" && pwd)
title="Lumirett 1.0"
info="Info zu Lumirett"
sizes="16 22 24 32 48 64 128 256"

# icon_numbers <id>: the window's _NET_WM_ICON as numbers, one a line: for each picture its width,
# its height and then one ARGB number per pixel. xprop cuts long properties short unless told.
icon_numbers() {
    xprop -len 100000000 -id "$1" -notype 32c _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= //' |
        tr ',' '\n' | tr -d ' '
}

# icon_sizes <id>: the sizes of the window's square pictures, as "16 22 ...".
icon_sizes() {
    icon_numbers "$1" | python3 -c '
import sys
n = [int(v) for v in sys.stdin.read().split()]
i, sizes = 0, []
while i + 1 < len(n):
    w, h = n[i], n[i + 1]
    if w == h:
        sizes.append(w)
    i += 2 + w * h
print(" ".join(str(s) for s in sorted(sizes)))'
}

# same_as_installed <id> <size>: the window's picture of that size has the installed icon's pixels.
same_as_installed() {
    icon_numbers "$1" >"$E2E_TMP/icon.numbers"
    convert "$icons/lumirett-$2.png" -depth 8 "rgba:$E2E_TMP/installed.rgba" &&
        python3 - "$E2E_TMP/icon.numbers" "$E2E_TMP/installed.rgba" "$2" <<'PY'
import sys
n = [int(v) for v in open(sys.argv[1]).read().split()]
raw = open(sys.argv[2], "rb").read()
size = int(sys.argv[3])
# Each pixel as it is drawn, premultiplied by its opacity: Qt keeps a window's icon premultiplied,
# so a translucent pixel's colour comes back rounded, within one step of the installed one.
def drawn(r, g, b, a):
    return (a, round(r * a / 255), round(g * a / 255), round(b * a / 255))
installed = [drawn(*raw[k:k + 4]) for k in range(0, len(raw), 4)]
i = 0
while i + 1 < len(n):
    w, h = n[i], n[i + 1]
    if w == size and h == size:
        shown = [drawn((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24) for v in n[i + 2:i + 2 + w * h]]
        alike = len(shown) == len(installed) and all(
            p[0] == q[0] and all(abs(x - y) <= 1 for x, y in zip(p[1:], q[1:]))
            for p, q in zip(shown, installed))
        sys.exit(0 if alike else 1)
    i += 2 + w * h
sys.exit(1)
PY
}

start_x
work=$E2E_TMP/run
mkdir -p "$work"
start_app "$app" "$work"
check "the monitor appears" wait_for 15 has_window "$title" || { cat "$E2E_TMP/app.log"; e2e_finish; exit; }
win=$(window_id "$title")
wait_for 10 framed "$win"
echo "     monitor: $(icon_sizes "$win")"
check "the monitor's icon has every size ($sizes)" test_eq "$sizes" icon_sizes "$win"
for size in 16 48 256; do
    check "the monitor's ${size}x$size icon is the installed one" same_as_installed "$win" "$size"
done

check "the info window opens from the menu" popup_command "$win" d has_window "$info"
dialog=$(window_id "$info")
echo "     info window: $(icon_sizes "$dialog")"
check "the info window's icon has every size ($sizes)" test_eq "$sizes" icon_sizes "$dialog"
for size in 16 48 256; do
    check "the info window's ${size}x$size icon is the installed one" same_as_installed "$dialog" "$size"
done

e2e_finish
