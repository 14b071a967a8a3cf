#!/usr/bin/env bash
# What the monitor costs the machine: runs the binary under a private Xvfb and openbox for a while
# and prints CPU time per minute, wake-ups per minute (context switches of all its threads),
# private and resident memory, and the time until its window is mapped. Written memory is
# given in kB, private and shared apart: a window that hands its picture to the X server in
# shared memory holds it as shared written memory, one that sends it holds it as private.
# usage: bench/footprint.sh [binary] [seconds] [window title]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../build/lumirett}")
seconds=${2:-60}
title=${3:-Lumirett 1.0}
source "$here/../tests/e2e/xsession.sh"
start_x 1280x1024

# Pages of a freshly linked binary count as dirty until they are written back.
sync
work="$E2E_TMP/work"
mkdir -p "$work"
t0=$(date +%s%N)
start_app "$binary" "$work"
wait_for 20 has_window "$title" || { echo "no window"; exit 1; }
t1=$(date +%s%N)
pid=$APP_PID

# Nanoseconds on the processor, summed over all threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{n += $1} END {printf "%d", n}'; }
switches() {
    cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'
}

# Start counting once the start-up is over.
sleep 3
c0=$(cpu_ns) s0=$(switches)
sleep "$seconds"
c1=$(cpu_ns) s1=$(switches)

private=$(awk '/^Private_(Clean|Dirty)/ {kb += $2} END {print kb}' "/proc/$pid/smaps_rollup")
dirty=$(awk '/^Private_Dirty/ {kb += $2} END {print kb}' "/proc/$pid/smaps_rollup")
shared=$(awk '/^Shared_Dirty/ {kb += $2} END {print kb}' "/proc/$pid/smaps_rollup")
resident=$(awk '/^Rss/ {print $2}' "/proc/$pid/smaps_rollup")
threads=$(ls "/proc/$pid/task" | wc -l)
awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v sec="$seconds" -v p="$private" -v d="$dirty" \
    -v sh="$shared" -v r="$resident" -v m=$(((t1 - t0) / 1000000)) -v th="$threads" 'BEGIN {
    printf "cpu per minute:      %.1f ms (%.3f ms per readout)\n", c / 1e6 * 60 / sec, c / 1e6 / (sec / 2)
    printf "wake-ups per minute: %.0f\n", s * 60 / sec
    printf "private memory:      %.1f MB (%d kB of it written)\n", p / 1024, d
    printf "shared memory:       %d kB written (%d kB written in all)\n", sh, d + sh
    printf "resident memory:     %.1f MB\n", r / 1024
    printf "threads:             %d\n", th
    printf "first window after:  %d ms\n", m
}'
