#!/usr/bin/env bash
# The processor's work per readout as callgrind counts it, in instructions, which the machine's
# load does not move as it moves the processor time: each monitor runs under callgrind in an
# Xvfb and openbox of its own, all at the same time; once the start-up is over (and, with -d,
# a colour has been chosen in the dialog) the counting is switched on for the given seconds, and
# the instructions counted are divided by the readouts that ran meanwhile (the calls of the
# readout's handler). Everything the process does between readouts counts too: the repaints a
# readout asks for, the event loop, the give-backs.
#
# usage: bench/update_instructions.sh [-a binary]... [-t trick]... [-d] [binary] [seconds]
#   -a B   another build of the monitor beside the first, named by its build folder
#   -t T   the same binary beside it with the trick T switched off (LUMIRETT_TRICKS_OFF=T)
#   -d     a colour chosen in the colour dialog once before the counting
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

others=() offs=() dialog=0
while getopts "a:t:d" option; do
    case $option in
        a) others+=("$(realpath "$OPTARG")") ;;
        t) [[ $OPTARG =~ ^[a-z0-9,-]+$ ]] || { echo "-t: not a trick's name: $OPTARG" >&2; exit 2; }
           offs+=("$OPTARG") ;;
        d) dialog=1 ;;
        *) sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:-$here/../build/lumirett}")
seconds=${2:-30}
title="Lumirett 1.0"
folder_of() { basename "$(dirname "$(dirname "$1")")"; }

# name<TAB>trick switched off<TAB>binary
# "none" names no trick.
programs=("$(folder_of "$binary")"$'\t'"none"$'\t'"$binary")
for other in "${others[@]}"; do programs+=("$(folder_of "$other")"$'\t'"none"$'\t'"$other"); done
for off in "${offs[@]}"; do programs+=("without $off"$'\t'"$off"$'\t'"$binary"); done

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# count <name> <trick off> <binary> <result file>
count() {
    local name=$1 off=$2 program=$3 out=$4
    (
        source "$here/../tests/e2e/xsession.sh"
        start_x 1280x1024
        work="$E2E_TMP/work"
        mkdir -p "$work"
        (cd "$work" && exec env LUMIRETT_TRICKS_OFF="$off" valgrind -q --tool=callgrind \
            --instr-atstart=no --compress-strings=no --callgrind-out-file="$E2E_TMP/cg.out" \
            "$program") >"$E2E_TMP/app.log" 2>&1 &
        pid=$!
        E2E_PIDS+=($pid)
        wait_for 120 has_window "$title" || { cat "$E2E_TMP/app.log"; echo "$name: no window"; exit 1; } >&2
        win=$(window_id "$title")
        wait_for 60 readout_shown "$win" || { echo "$name: no readout" >&2; exit 1; }
        if ((dialog)); then
            save_black "$win" "$pid" || { echo "$name: the colour dialog failed" >&2; exit 1; }
            wait_for 60 not has_window Farbauswahl || { echo "$name: the dialog stayed" >&2; exit 1; }
        fi
        sleep 3
        callgrind_control -i on "$pid" >/dev/null
        sleep "$seconds"
        callgrind_control -i off "$pid" >/dev/null
        kill "$pid"
        wait "$pid" 2>/dev/null
        awk -v name="$name" '
            /^fn=/ { fn = substr($0, 4) } /^cfn=/ { callee = substr($0, 5) }
            /^calls=/ && callee ~ /^TForm1::Timer1Timer\(/ { split($1, c, "="); readouts += c[2] }
            /^(summary|totals):/ { total = $2 }
            END { printf "%s\t%d\t%d\n", name, total, readouts }' "$E2E_TMP"/cg.out* >"$out"
    )
}

pids=()
for i in "${!programs[@]}"; do
    IFS=$'\t' read -r name off program <<<"${programs[$i]}"
    count "$name" "$off" "$program" "$results/$i" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
((failed)) && exit 1
echo "instructions per readout, counted over $seconds s$( ((dialog)) && echo ' after a colour use')"
cat "$results"/* | awk -F'\t' '{ per = $3 ? $2 / $3 : 0; if (NR == 1) first = per
    printf "  %-28s %10.0f  (%d readouts)  %+.1f %%\n", $1, per, $3, first ? 100 * (per - first) / first : 0 }'
