#!/usr/bin/env bash
# Instructions per readout, counted by callgrind, which no load on the machine sways: each build
# of the monitor runs under valgrind in an Xvfb and openbox of its own, all at once; after its
# window shows and has settled, the count runs for the given seconds, and the instructions of all
# its threads are divided by the readouts in that time (one every two seconds). Prints one line per
# build, and leaves each build's profile of those seconds (callgrind.<name>.out.2) in the folder given by -o.
#
# usage: bench/callgrind_update.sh [-o folder] [-w seconds] [-s seconds] binary...
#   -w  the seconds it settles before the count (default 30): the first readouts paint the
#       pictures that later ones reuse
#   -s  the seconds it counts (default 40)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=. seconds=40 settle=30
while getopts "o:s:w:" option; do
    case $option in
        o) out=$OPTARG ;;
        s) seconds=$OPTARG ;;
        w) settle=$OPTARG ;;
        *) sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
(($#)) || { sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is missing (Debian package valgrind)" >&2; exit 1; }
mkdir -p "$out"
out=$(realpath "$out")

# count <name> <binary>: one build in an X session of its own.
count() {
    local name=$1 binary=$2
    (
        source "$here/../tests/e2e/xsession.sh"
        start_x 1280x1024
        profile="$out/callgrind.$name.out"
        (cd "$E2E_TMP" && exec valgrind --tool=callgrind --callgrind-out-file="$profile" \
            "$binary") >"$E2E_TMP/app.log" 2>&1 &
        vg=$!
        E2E_PIDS+=($vg)
        wait_for 120 has_window "Lumirett 1.0" || { echo "$name: no window" >&2; exit 1; }
        # Each dump starts the counts afresh, so the second dump (part 2) holds the seconds
        # between the two.
        sleep "$settle"
        callgrind_control -d "$vg" >/dev/null
        sleep "$seconds"
        callgrind_control -d "$vg" >/dev/null
        kill -TERM "$vg"
        wait "$vg" 2>/dev/null
        total=$(callgrind_annotate "$profile.2" 2>/dev/null |
            awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
        # A face that changes (the resources near a bound) paints a stretched picture, which
        # outweighs the rest: shown apart, so that such a run can be told.
        faces=$(callgrind_annotate --inclusive=yes "$profile.2" 2>/dev/null |
            awk '/platform::Image::paintEvent/ {gsub(",", "", $1); print $1; exit}')
        awk -v n="$name" -v t="$total" -v f="${faces:-0}" -v s="$seconds" 'BEGIN {
            printf "%-24s %9.0f instructions per readout (%d readouts), of them %.0f painting faces\n",
                n, t / (s / 2), s / 2, f / (s / 2) }'
    )
}

pids=()
for binary in "$@"; do
    binary=$(realpath "$binary")
    count "$(basename "$(dirname "$binary")")-$(basename "$(dirname "$(dirname "$binary")")")" \
        "$binary" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
