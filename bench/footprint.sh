#!/usr/bin/env bash
# What the monitor costs the machine, measured side by side with xload -update 2 (when it is
# installed) and, on request, the bare Qt window: each program runs at the same time under an
# Xvfb and openbox of its own. bench_first_frame starts it and times by X events its first
# mapped window and its first picture reaching the X server, with the processor time used by
# then; after three seconds of settling, the script counts CPU time, wake-ups (the times any of
# its threads went to sleep, its voluntary context switches) and preemptions (the involuntary
# ones, which a busy machine adds) for the given seconds and reads its memory. Written memory is
# given in kB, private and shared apart: a window that hands its picture to the X server in
# shared memory holds it as shared written memory, one that sends it holds it as private.
# With several runs it prints the median of each figure and its range.
#
# usage: bench/footprint.sh [-r runs] [-a binary]... [-t trick]... [-b] [-c] [-x] [-d] [binary] [seconds] [title]
#   -r N   N runs one after the other (default 1), then the medians
#   -a B   another build of the monitor beside the first (a build without a trick, an earlier
#          commit's), named by its build folder; repeatable
#   -t T   the same binary once more beside it with the trick T switched off
#          (LUMIRETT_TRICKS_OFF=T, platform/runtime/tricks.h names them; "all" for every one),
#          named "without T"; repeatable
#   -b     the bare Qt window (bench_bare_window of the same build) beside them
#   -c     conky (Debian conky-std) beside them, in a window of its own showing one line, the free
#          memory, every two seconds
#   -x     leave xload out
#   -d     after settling, the monitor chooses a colour in its colour dialog once (the popup
#          menu's colour command, then OK by Enter) and settles again before the counting
# The title is the one the binary's first window must have (default "Lumirett 1.0").
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

runs=1 bare=0 conky=0 xload=1 dialog=0 others=() offs=()
while getopts "r:a:t:bcxd" option; do
    case $option in
        r) runs=$OPTARG ;;
        a) others+=("$(realpath "$OPTARG")") ;;
        t) [[ $OPTARG =~ ^[a-z0-9,-]+$ ]] || { echo "-t: not a trick's name: $OPTARG" >&2; exit 2; }
           offs+=("$OPTARG") ;;
        b) bare=1 ;;
        c) conky=1 ;;
        x) xload=0 ;;
        d) dialog=1 ;;
        *) sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:-$here/../build/lumirett}")
seconds=${2:-60}
title=${3:-Lumirett 1.0}
builddir=$(dirname "$binary")
watcher=${FOOTPRINT_WATCHER:-$builddir/bench/bench_first_frame}
[[ -x $watcher ]] || { echo "no $watcher: build the target bench_first_frame" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive number" >&2; exit 2; }

# name<TAB>title<TAB>command: the programs of one run; the monitors first.
# With other builds beside it, each monitor is named after the folder that holds its build.
monitor_name() { if ((${#others[@]})); then basename "$(dirname "$(dirname "$1")")"; else basename "$1"; fi; }
programs=("$(monitor_name "$binary")"$'\t'"$title"$'\t'"$binary")
monitors=("$(monitor_name "$binary")")
for other in "${others[@]}"; do
    programs+=("$(monitor_name "$other")"$'\t'"$title"$'\t'"$other")
    monitors+=("$(monitor_name "$other")")
done
for off in "${offs[@]}"; do
    programs+=("without $off"$'\t'"$title"$'\t'"env LUMIRETT_TRICKS_OFF=$off $binary")
    monitors+=("without $off")
done
if ((bare)); then
    programs+=("bare window"$'\t'"Lumirett 1.0"$'\t'"$builddir/bench/bench_bare_window")
fi
if ((xload)) && command -v xload >/dev/null; then
    programs+=("xload -update 2"$'\t'"xload"$'\t'"xload -update 2")
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

if ((conky)); then
    command -v conky >/dev/null || { echo "-c: conky is missing (Debian package conky-std)" >&2; exit 1; }
    cat >"$results/conky_config" <<'CONF'
conky.config = {
    out_to_x = true, own_window = true, own_window_type = 'normal',
    own_window_title = 'conky', update_interval = 2, total_run_times = 0,
    background = false, double_buffer = false, use_xft = true, font = 'DejaVu Sans:size=9',
    minimum_width = 162, minimum_height = 94,
};
conky.text = [[${memfree}]];
CONF
    programs+=("conky"$'\t'"conky"$'\t'"conky -q -c $results/conky_config")
fi

# use_colour_dialog <name> <title>: OK on the colour dialog, opened from the popup menu of the
# window with that title.
use_colour_dialog() {
    local win dialog_title="^Farbauswahl\$"
    win=$(xdotool search --onlyvisible --name "^$2\$" | head -n1)
    xdotool mousemove --window "$win" 40 60 click 3
    sleep 0.4
    xdotool key f
    wait_for 10 sh -c "xdotool search --onlyvisible --name '$dialog_title' 2>/dev/null | grep -q ." ||
        { echo "$1: the colour dialog did not open" >&2; return 1; }
    sleep 0.5
    xdotool key Return
    wait_for 10 sh -c "! xdotool search --onlyvisible --name '$dialog_title' 2>/dev/null | grep -q ." ||
        { echo "$1: the colour dialog did not close" >&2; return 1; }
}

# wm_managing: waits until the window manager frames a new window, with windows of xmessage
# (x11-utils) that it then closes. Openbox sets its check window on the root before it is done
# starting, and a window mapped in that time may be left unmapped and unframed for good: xload,
# which maps its window 10 ms after its start, was, and so may the probe be, so a probe not
# framed within two seconds is closed and another one tried.
wm_managing() {
    local probe try
    for ((try = 1; try <= 5; try++)); do
        xmessage -name footprint-probe ready >/dev/null 2>&1 &
        probe=$!
        if wait_for 2 sh -c 'xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 0x'; then
            kill "$probe"
            wait "$probe" 2>/dev/null
            wait_for 10 sh -c '! xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 0x'
            return
        fi
        kill "$probe"
        wait "$probe" 2>/dev/null
    done
    echo "the window manager framed no window" >&2
    return 1
}

# measure <name> <title> <command> <result file>: one program in an X session of its own;
# writes name<TAB>figure<TAB>value lines.
measure() {
    local name=$1 want=$2 command=$3 out=$4
    (
        source "$here/../tests/e2e/xsession.sh"
        start_x 1280x1024
        wm_managing || exit 1
        work="$E2E_TMP/work"
        mkdir -p "$work"
        # shellcheck disable=SC2086 # the command is split into its words on purpose
        exec {watch}< <(cd "$work" && exec "$watcher" $command 2>"$E2E_TMP/app.log")
        E2E_PIDS+=($!)
        declare -A first=()
        while IFS='=' read -r -u "$watch" key value; do first[$key]=$value; done
        exec {watch}<&-
        pid=${first[pid]:-}
        [[ -n $pid ]] && E2E_PIDS+=("$pid")
        if [[ -z ${first[painted_ms]:-} ]]; then
            echo "$name: ${first[error]:-the watcher failed}" >&2
            exit 1
        fi
        [[ ${first[title]} == "$want" ]] ||
            echo "$name: the first window is \"${first[title]}\", not \"$want\"" >&2
        ((${first[late]} == 0)) || echo "$name: the map was seen late" >&2

        # Nanoseconds on the processor, summed over all threads.
        cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{n += $1} END {printf "%d", n}'; }
        # Voluntary and involuntary context switches, summed over all threads.
        switches() {
            cat /proc/"$pid"/task/*/status |
                awk '/^voluntary_ctxt_switches/ {v += $2} /^nonvoluntary_ctxt_switches/ {n += $2}
                    END {print v, n}'
        }
        # Start counting once the start-up is over.
        sleep 3
        if ((dialog)) && [[ " ${monitors[*]} " == *" $name "* ]]; then
            use_colour_dialog "$name" "$want" || exit 1
            sleep 3
        fi
        c0=$(cpu_ns)
        read -r v0 n0 < <(switches)
        sleep "$seconds"
        c1=$(cpu_ns)
        read -r v1 n1 < <(switches)
        {
            awk -v c=$((c1 - c0)) -v v=$((v1 - v0)) -v n=$((n1 - n0)) -v sec="$seconds" 'BEGIN {
                printf "cpu_update\t%.4f\ncpu_minute\t%.2f\n", c / 1e6 / (sec / 2), c / 1e6 * 60 / sec
                printf "wakeups\t%.1f\npreemptions\t%.1f\n", v * 60 / sec, n * 60 / sec }'
            awk '/^Private_(Clean|Dirty)/ {p += $2} /^Private_Dirty/ {d += $2}
                /^Shared_Dirty/ {s += $2} /^Rss/ {r = $2}
                END { printf "written\t%d\nprivate_written\t%d\nshared_written\t%d\n", d + s, d, s
                      printf "private\t%.1f\nresident\t%.1f\n", p / 1024, r / 1024 }' \
                "/proc/$pid/smaps_rollup"
            echo -e "threads\t$(ls "/proc/$pid/task" | wc -l)"
            for key in mapped_ms mapped_cpu_ms painted_ms painted_cpu_ms; do
                echo -e "$key\t${first[$key]}"
            done
        } | sed "s/^/$name\t/" >"$out"
    )
}

# Pages of a freshly linked binary count as dirty until they are written back.
sync
for ((run = 1; run <= runs; run++)); do
    pids=()
    for i in "${!programs[@]}"; do
        IFS=$'\t' read -r name want command <<<"${programs[$i]}"
        measure "$name" "$want" "$command" "$results/$run.$i" &
        pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    ((failed)) && { echo "run $run failed" >&2; exit 1; }
    cat "$results/$run".* |
        awk -F'\t' -v run="$run" -v runs="$runs" '
            $2 == "cpu_update" { u[$1] = $3 } $2 == "wakeups" { w[$1] = $3 }
            $2 == "written" { m[$1] = $3 } $2 == "mapped_ms" { t[$1] = $3 }
            !($1 in seen) { seen[$1] = 1; order[++n] = $1 }
            END {
                printf "run %d of %d\n", run, runs
                for (i = 1; i <= n; i++)
                    printf "  %-30s %6.3f ms per update  %4.0f wake-ups/min  %5d kB written" \
                        "  mapped after %.0f ms\n", order[i], u[order[i]], w[order[i]],
                        m[order[i]], t[order[i]]
            }'
done

# The table: one column per program, each figure the median over the runs (with the range),
# and the ratio of the monitor's to xload's where xload ran.
cat "$results"/*.* | awk -F'\t' -v runs="$runs" -v seconds="$seconds" '
    !($1 in seen) { seen[$1] = 1; order[++n] = $1 }
    { values[$1, $2] = values[$1, $2] " " $3 }
    function median(list,   v, k, i, j, t) {
        k = split(list, v, " ")
        for (i = 2; i <= k; i++)
            for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        low = v[1]; high = v[k]
        return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
    }
    function cell(program, figure, format, unit,   m, text) {
        m = median(values[program, figure])
        text = sprintf(format, m) unit
        if (runs > 1)
            text = text sprintf(" (" format "-" format ")", low, high)
        return text
    }
    function row(label, figure, format, unit, ratio,   i, ref, line) {
        line = sprintf("%-22s", label)
        for (i = 1; i <= n; i++)
            line = line sprintf("  %-26s", cell(order[i], figure, format, unit))
        ref = "xload -update 2"
        if (ratio && (ref in seen) && median(values[ref, figure]) > 0)
            line = line sprintf("  %.2f", median(values[order[1], figure]) / median(values[ref, figure]))
        sub(/ +$/, "", line)
        print line
    }
    END {
        printf "%d s each, %d run%s side by side, %s\n\n", seconds, runs, (runs > 1 ? "s" : ""),
            (runs > 1 ? "medians (range)" : "one run")
        line = sprintf("%-22s", "")
        for (i = 1; i <= n; i++)
            line = line sprintf("  %-26s", order[i])
        if ("xload -update 2" in seen)
            line = line sprintf("  %s : xload", order[1])
        sub(/ +$/, "", line)
        print line
        row("CPU per 2-s update", "cpu_update", "%.3f", " ms", 1)
        row("CPU per minute", "cpu_minute", "%.1f", " ms", 0)
        row("wake-ups per minute", "wakeups", "%.0f", "", 1)
        row("preemptions per min.", "preemptions", "%.0f", "", 0)
        row("memory written", "written", "%d", " kB", 1)
        row("  of it private", "private_written", "%d", " kB", 0)
        row("  of it shared", "shared_written", "%d", " kB", 0)
        row("private memory", "private", "%.1f", " MB", 0)
        row("resident memory", "resident", "%.1f", " MB", 0)
        row("threads", "threads", "%d", "", 0)
        row("first window mapped", "mapped_ms", "%.1f", " ms", 0)
        row("CPU to first map", "mapped_cpu_ms", "%.1f", " ms", 0)
        row("first frame", "painted_ms", "%.1f", " ms", 0)
        row("CPU to first frame", "painted_cpu_ms", "%.1f", " ms", 0)
    }'
