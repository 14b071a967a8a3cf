#!/usr/bin/env bash
# What the monitor asks of the kernel in its steady state: runs it under a private Xvfb and
# openbox, traces every system call of all its threads (strace -f) over the given number of
# readouts, and reports per readout the calls made, the calls that failed and the reads of
# /proc/meminfo (read-family calls on a descriptor of that file, and its opens). The monitor
# sleeps between readouts, so each burst of calls separated by a quiet second is one readout;
# the bursts at the edges of the trace are left out, as the trace may cut them.
# Exits 1 when a readout makes a failed call or reads /proc/meminfo other than once.
# usage: bench/syscalls.sh [binary] [readouts] [title]
# With SYSCALLS_TRACE=file set, the whole trace is kept in that file.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../build/lumirett}")
readouts=${2:-10}
title=${3:-Lumirett 1.0}
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }
source "$here/../tests/e2e/xsession.sh"
start_x 1280x1024

work="$E2E_TMP/work"
mkdir -p "$work"
start_app "$binary" "$work"
wait_for 20 has_window "$title" || { echo "no window" >&2; exit 1; }
# The start-up and the first readout are over after three seconds.
sleep 3

trace="$E2E_TMP/trace"
# -y names the file behind each descriptor; -ttt stamps each call, to find the bursts.
strace -f -y -ttt -qq -s 16 -o "$trace" -p "$APP_PID" &
tracer=$!
E2E_PIDS+=($tracer)
# Two readouts more than asked for, of which the cut ones at the edges are dropped.
sleep $((2 * (readouts + 2) + 1))
kill -INT "$tracer"
wait "$tracer" 2>/dev/null
[[ -n ${SYSCALLS_TRACE:-} ]] && cp "$trace" "$SYSCALLS_TRACE"

awk -v wanted="$readouts" '
    # A line: TID SECONDS.MICROS call(args) = result, or the halves of an interrupted call
    # ("call(args <unfinished ...>" and "<... call resumed>args) = result").
    {
        time = $2 + 0
        if (n == 0 || time - last > 1.0)
            start[++n] = time
        last = time
        calls[n]++
        if ($3 == "<...")
            name = $4
        else {
            name = $3
            sub(/\(.*/, "", name)
        }
        if (name ~ /^(read|pread64|readv|preadv|preadv2)$/ && $0 ~ /\(([0-9]+)<\/proc\/meminfo>/)
            meminfo[n]++
        if (name ~ /^(open|openat|openat2)$/ && $0 ~ /"\/proc\/meminfo"/)
            meminfo[n]++
        if (match($0, /= -1 E[A-Z0-9]+/)) {
            failed[n]++
            # The call, its error and the file or path it was about, for the list below.
            what = name " " substr($0, RSTART + 5, RLENGTH - 5)
            if (match($0, /"[^"]*"/) && name ~ /^(open|openat|openat2|stat|newfstatat|access|faccessat|faccessat2|statx|readlink|readlinkat)$/)
                what = what " " substr($0, RSTART, RLENGTH)
            else if (match($0, /\([0-9]+<[^>]*>/))
                what = what " " substr($0, RSTART + 1, RLENGTH - 1)
            kinds[n, what]++
        }
    }
    END {
        first = 2
        final = n - 1
        if (final - first + 1 > wanted)
            final = first + wanted - 1
        count = final - first + 1
        if (count < wanted) {
            printf "only %d whole readouts traced, %d wanted\n", count, wanted
            exit 2
        }
        printf "%-8s %9s %7s %8s %15s\n", "readout", "at (s)", "calls", "failed", "meminfo reads"
        bad = 0
        for (i = first; i <= final; i++) {
            printf "%-8d %9.3f %7d %8d %15d\n", i - first + 1, start[i] - start[first],
                calls[i], failed[i], meminfo[i]
            totalCalls += calls[i]; totalFailed += failed[i]; totalMeminfo += meminfo[i]
            if (failed[i] > 0 || meminfo[i] != 1)
                bad = 1
        }
        printf "per readout: %.1f calls, %.1f failed, %.1f reads of /proc/meminfo\n",
            totalCalls / count, totalFailed / count, totalMeminfo / count
        if (totalFailed > 0) {
            print "failed calls in these readouts:"
            for (key in kinds) {
                split(key, part, SUBSEP)
                if (part[1] >= first && part[1] <= final)
                    listed[part[2]] += kinds[key]
            }
            for (what in listed)
                printf "  %4d  %s\n", listed[what], what
        }
        exit bad
    }' "$trace"
