#!/usr/bin/env bash
# Whether the monitor's written memory creeps with use: runs it under a private Xvfb and openbox
# and drives its popup menu with xdotool, first N times opened by a right-click and closed by
# Escape, then N times its colour command ("&Farbe", key f), whose dialog "Farbauswahl" is closed
# by Return (OK) and Escape (cancel) in turn. Every step waits for the state it caused: the menu
# mapped or unmapped, the dialog mapped or unmapped, and before each reading the monitor idle
# (its main thread asleep in poll with a timeout, so that the give-back that a closing posts to
# the event loop has run). Every `step` uses, and once before the first, it writes back the file
# pages (sync) and reads the monitor's Private_Dirty from /proc/PID/smaps_rollup. Per run it
# prints the readings and the slope per use, a least-squares line through the readings from
# `skip` uses on (the first uses load what stays: fonts, the dialog's icons and plugins); with
# several runs, each in a session of its own, the median slope and its range.
#
# usage: bench/creep.sh [-r runs] [-n uses] [-s step] [-k skip] [-m] [-d] [binary]
#   -r N   N runs one after the other (default 3)
#   -n N   N menu openings and N dialog uses per run (default 100)
#   -s N   a reading every N uses (default 10)
#   -k N   the slope leaves out the readings before N uses (default 20)
#   -m     menu openings only;  -d  dialog uses only
# With CREEP_WRAPPER set (e.g. "heaptrack -o /tmp/creep"), the monitor starts under that
# command; the monitor's own process is found by its window's _NET_WM_PID. With CREEP_PAUSE set
# to a command, it runs after each reading with the phase, the use count and the monitor's pid
# (e.g. to take a heap snapshot there).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

runs=3 uses=100 step=10 skip=20 menus=1 dialogs=1
while getopts "r:n:s:k:md" option; do
    case $option in
        r) runs=$OPTARG ;;
        n) uses=$OPTARG ;;
        s) step=$OPTARG ;;
        k) skip=$OPTARG ;;
        m) dialogs=0 ;;
        d) menus=0 ;;
        *) sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:-$here/../build/lumirett}")
title="Lumirett 1.0"
dialog_title="Farbauswahl"
for number in "$runs" "$uses" "$step"; do
    [[ $number =~ ^[1-9][0-9]*$ ]] || { echo "runs, uses and step must be positive numbers" >&2; exit 2; }
done
[[ $skip =~ ^[0-9]+$ ]] || { echo "skip must be a number" >&2; exit 2; }
[[ -x $binary ]] || { echo "no $binary" >&2; exit 1; }

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# one_run <result file>: one session; writes phase<TAB>uses<TAB>kB lines.
one_run() {
    local out=$1
    (
        source "$here/../tests/e2e/xsession.sh"
        start_x 1280x1024
        work="$E2E_TMP/work"
        mkdir -p "$work"
        # shellcheck disable=SC2086 # the wrapper is split into its words on purpose
        (cd "$work" && exec ${CREEP_WRAPPER:-} "$binary") >"$E2E_TMP/app.log" 2>&1 &
        E2E_PIDS+=($!)
        wait_for 60 has_window "$title" || { echo "no window" >&2; exit 1; }
        win=$(window_id "$title")
        pid=$(xprop -id "$win" _NET_WM_PID | sed -n 's/.* = //p')
        [[ -n $pid ]] || { echo "the window names no process" >&2; exit 1; }

        # The main thread blocked in poll (x86-64 call 7, or ppoll 271) with a timeout that is
        # not zero: nothing is waiting in its event loop.
        idle() {
            local call _fd _n timeout
            read -r call _fd _n timeout _ <"/proc/$pid/task/$pid/syscall" || return 1
            [[ ($call == 7 || $call == 271) && $timeout != 0x0 ]]
        }
        # The menu: the monitor's visible window without a name.
        menu_shown() { xdotool search --all --onlyvisible --pid "$pid" --name '^$' 2>/dev/null | grep -q .; }
        dialog_shown() { has_window "$dialog_title"; }
        # Each opening clicks at the other of two places of the window, far enough apart that
        # two quick clicks make no double click, which opens no menu.
        place=0
        open_menu() {
            place=$((1 - place))
            xdotool mousemove --window "$win" $((40 + 80 * place)) 60 click 3
            wait_for 10 menu_shown || { echo "the menu did not open" >&2; return 1; }
        }
        reading() {
            local phase=$1 count=$2
            wait_for 20 idle || { echo "the monitor did not go idle" >&2; return 1; }
            sync
            awk -v phase="$phase" -v count="$count" \
                '/^Private_Dirty/ {printf "%s\t%d\t%d\n", phase, count, $2}' \
                "/proc/$pid/smaps_rollup" >>"$out"
            [[ -z ${CREEP_PAUSE:-} ]] || $CREEP_PAUSE "$phase" "$count" "$pid"
        }

        wait_for 20 idle || exit 1
        if ((menus)); then
            reading menu 0 || exit 1
            for ((use = 1; use <= uses; use++)); do
                open_menu || exit 1
                xdotool key Escape
                wait_for 10 not menu_shown || { echo "the menu did not close" >&2; exit 1; }
                ((use % step)) || reading menu "$use" || exit 1
            done
        fi
        if ((dialogs)); then
            reading dialog 0 || exit 1
            for ((use = 1; use <= uses; use++)); do
                open_menu || exit 1
                xdotool key f
                wait_for 10 dialog_shown || { echo "the colour dialog did not open" >&2; exit 1; }
                if ((use % 2)); then xdotool key Return; else xdotool key Escape; fi
                wait_for 10 not dialog_shown || { echo "the colour dialog did not close" >&2; exit 1; }
                ((use % step)) || reading dialog "$use" || exit 1
            done
        fi
    )
}

# slope <file> <phase>: the least-squares kB per use of the phase's readings from `skip` on,
# with the first and last reading.
slope() {
    awk -F'\t' -v phase="$2" -v skip="$skip" '
        $1 == phase && $2 >= skip { n++; sx += $2; sy += $3; sxx += $2 * $2; sxy += $2 * $3 }
        $1 == phase { if (!seen++) first = $3; last = $3 }
        END {
            kb = n < 2 ? "-" : sprintf("%.3f", (n * sxy - sx * sy) / (n * sxx - sx * sx))
            printf "%s\t%d\t%d\n", kb, first, last
        }' "$1"
}

phases=()
((menus)) && phases+=(menu)
((dialogs)) && phases+=(dialog)
sync
for ((run = 1; run <= runs; run++)); do
    : >"$results/$run"
    one_run "$results/$run" || { echo "run $run failed" >&2; exit 1; }
    echo "run $run of $runs: Private_Dirty in kB after each $step uses"
    for phase in "${phases[@]}"; do
        printf "  %-6s" "$phase"
        awk -F'\t' -v phase="$phase" '$1 == phase {printf " %d:%d", $2, $3} END {print ""}' "$results/$run"
        IFS=$'\t' read -r kb first last < <(slope "$results/$run" "$phase")
        printf "  %-6s %s kB per use from %d uses on (%d kB at the start, %d kB at the end)\n" \
            "$phase" "$kb" "$skip" "$first" "$last"
        echo -e "$phase\t$kb" >>"$results/slopes"
    done
done

echo
echo "$runs run(s), $uses uses each, slope from $skip uses on: median (range) in kB per use"
for phase in "${phases[@]}"; do
    awk -F'\t' -v phase="$phase" '$1 == phase && $2 != "-" {print $2}' "$results/slopes" | sort -g |
        awk -v phase="$phase" '{v[++n] = $1}
            END { if (!n) { printf "  %-6s too few readings\n", phase; exit }
                  m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
                  printf "  %-6s %.3f (%.3f to %.3f)\n", phase, m, v[1], v[n] }'
done
