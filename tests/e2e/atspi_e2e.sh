#!/usr/bin/env bash
# End to end: what a screen reader finds of the running monitor on the accessibility bus. The
# window is a frame named by its caption; each face is a picture named by what it shows, and the
# one on screen is the face of the verdict shown beside it. The window's hint names nothing.
# usage: atspi_e2e.sh <lumirett binary>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
e2e_require dbus-daemon:dbus-daemon gdbus:libglib2.0-bin
app=$1
title="Lumirett 1.0"
bus_launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $bus_launcher ]] || { echo "SKIP: $bus_launcher is missing (Debian package at-spi2-core)"; exit 77; }
# The tree is read with Debian's Python bindings, which a Python of its own may not see.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || { echo "SKIP: pyatspi is missing (Debian package python3-pyatspi)"; exit 77; }

start_x 1280x1024

# A session bus of this suite's own, the accessibility bus beside it, and the flag a screen
# reader sets when it starts: the program opens its tree to the bus because a reader listens.
exec {fd}>"$E2E_TMP/bus-address"
dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/session-bus" --print-address="$fd" \
    >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 test -s "$E2E_TMP/bus-address" || { echo "the session bus did not start"; exit 1; }
exec {fd}>&-
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus-address")
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE
"$bus_launcher" --launch-immediately >"$E2E_TMP/bus-launcher.log" 2>&1 &
E2E_PIDS+=($!)
reader_on() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>' \
        >/dev/null 2>&1
}
wait_for 10 reader_on || { echo "the accessibility bus did not start"; exit 1; }

# The monitor reads its memory in a cgroup of its own, far from its limit, so that the verdict and
# the face a reading finds are the ones of every readout, whatever other programs do meanwhile.
cgroup_start 600
work="$E2E_TMP/run"
mkdir -p "$work"
start_app "$app" "$work"
check "the window shows" wait_for 15 has_window "$title"

tree="$E2E_TMP/tree"
# dump_tree: the program's tree as the reader sees it, one object after the other.
dump_tree() { "$python" "$here/atspi_tree.py" "$(basename "$app")" 10 >"$tree" 2>>"$E2E_TMP/tree.log"; }
# read_tree: the tree once the first readout has named the verdict. The faces are read before the
# verdict, so a reading that saw the first readout's verdict may have seen the faces before it;
# the reading after it sees the readout whole.
read_tree() { dump_tree && grep -qP '^2\tlabel\t(sehr gut|gut|schlecht)\t' "$tree" && dump_tree; }
check "the program's tree is on the accessibility bus" wait_for 20 read_tree

# count <pattern>: the lines of the tree that match the Perl pattern.
count() { grep -cP "$1" "$tree"; }

check "the window is a frame named by its caption" test_eq 1 count "^1\tframe\t$title\t"
check "no object is a filler" test_eq 0 count '^\d+\tfiller\t'
check "the hint names nothing" test_eq 0 count '^\d+\t[^\t]*\tPopup-Menu mit rechter Maustaste\t'
for face in "grünes lachendes Gesicht" "gelbes verunsichertes Gesicht" "rotes besorgtes Gesicht"; do
    check "a picture in the window is named \"$face\"" test_eq 1 count "^2\timage\t$face\t"
done
check "one picture is on screen" test_eq 1 count '^2\timage\t[^\t]*\tshowing,visible$'

# face_of_verdict: the name of the face on screen and the verdict, as they belong together.
face_of_verdict() {
    local verdict face
    verdict=$(grep -oP '^2\tlabel\t\K(sehr gut|gut|schlecht)(?=\t)' "$tree")
    face=$(grep -oP '^2\timage\t\K[^\t]*(?=\tshowing,visible$)' "$tree")
    case $verdict in
        "sehr gut") [[ $face == "grünes lachendes Gesicht" ]] ;;
        gut) [[ $face == "gelbes verunsichertes Gesicht" ]] ;;
        schlecht) [[ $face == "rotes besorgtes Gesicht" ]] ;;
        *) false ;;
    esac
}
# A readout between reading the verdict and the face may change both; a fresh reading settles it.
same_reading() { face_of_verdict || { read_tree && face_of_verdict; }; }
check "the face on screen is the verdict's" wait_for 10 same_reading

if ((E2E_FAILED > 0)); then
    echo "--- the tree as read:"
    cat "$tree" "$E2E_TMP/tree.log" 2>/dev/null
    echo "--- the program's output:"
    cat "$E2E_TMP/app.log"
fi
e2e_finish
