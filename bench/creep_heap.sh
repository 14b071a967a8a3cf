#!/usr/bin/env bash
# Where the creep of bench/creep.sh goes in the heap: one run of it with the monitor under
# heaptrack, which records every allocation and free with its call stack. At each reading the
# monitor's run time is noted and the run pauses two seconds, so that a cut of the record a second
# after the reading falls while the monitor is idle. For each phase the record is cut after `from`
# uses and after the last, and heaptrack_print lists, by call stack, the heap memory still held at
# the second cut beyond what was held at the first ("leaked" in its words: held at the cut), with
# heaptrack's own leak suppressions off. The cuts and the whole record stay in the output folder.
#
# usage: bench/creep_heap.sh [-n uses] [-f from] [-o folder] [-a] [binary]
#   -n N   N menu openings and N dialog uses (default 100)
#   -f N   the first cut after N uses (default 10; a multiple of 10)
#   -o D   the output folder (default a new one in /tmp, printed at the end)
#   -a     no run: the record and readings already in the output folder cut and listed anew
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Called by creep.sh at each reading: <marks file> <phase> <uses> <pid>.
if [[ ${1:-} == --mark ]]; then
    read -r up _ </proc/uptime
    start=$(awk '{print $22}' "/proc/$5/stat")
    awk -v u="$up" -v s="$start" -v t="$(getconf CLK_TCK)" -v p="$3" -v c="$4" \
        'BEGIN {printf "%s\t%d\t%d\n", p, c, (u - s / t) * 1000}' >>"$2"
    # Room around the cut, which is placed by the clock: the record has no marks of its own.
    sleep 2
    exit 0
fi

uses=100 from=10 out="" again=0
while getopts "n:f:o:a" option; do
    case $option in
        n) uses=$OPTARG ;;
        f) from=$OPTARG ;;
        o) out=$OPTARG ;;
        a) again=1 ;;
        *) sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:-$here/../build/lumirett}")
for tool in heaptrack heaptrack_print zstd python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
((from % 10 == 0 && from < uses)) || { echo "from must be a multiple of 10 below uses" >&2; exit 2; }
((again)) && [[ -z $out ]] && { echo "-a needs the folder of an earlier run (-o)" >&2; exit 2; }
out=${out:-$(mktemp -d /tmp/creep_heap.XXXXXX)}
mkdir -p "$out"
if ((!again)); then
    rm -f "$out/marks" "$out"/record* "$out"/cut_*
    CREEP_WRAPPER="heaptrack -o $out/record" CREEP_PAUSE="$0 --mark $out/marks" \
        "$here/creep.sh" -r 1 -n "$uses" "$binary" || exit 1
fi
# heaptrack ends its record once the monitor has gone with its X server: the record is whole when
# it tests as a complete compressed file.
record=$(ls "$out"/record*.zst 2>/dev/null | head -n1)
[[ -n $record ]] || { echo "no heaptrack record in $out" >&2; exit 1; }
deadline=$((SECONDS + 60))
until zstd -tq "$record" 2>/dev/null; do
    ((SECONDS < deadline)) || { echo "the heaptrack record $record stays unfinished" >&2; exit 1; }
    sleep 0.2
done

# cut_after <phase> <uses>: the record up to a second after that reading.
cut_after() {
    local at
    at=$(awk -v p="$1" -v c="$2" '$1 == p && $2 == c {print $3 + 1000}' "$out/marks")
    [[ -n $at ]] || { echo "no reading of $1 after $2 uses" >&2; return 1; }
    zstd -dc "$record" | python3 -c '
import sys
limit, cut = int(sys.argv[1]), False
for line in sys.stdin:
    cut = cut or (line.startswith("c ") and int(line[2:], 16) >= limit)
    if not cut:
        sys.stdout.write(line)' "$at" | zstd -q -f -o "$out/cut_$1_$2.zst"
}

held() {
    heaptrack_print --disable-builtin-suppressions --disable-embedded-suppressions "$@" 2>/dev/null
}
for phase in menu dialog; do
    cut_after "$phase" "$from" && cut_after "$phase" "$uses" || exit 1
    echo
    echo "=== $phase: held after $uses uses against $from uses"
    for n in "$from" "$uses"; do
        echo "after $n uses: $(held -f "$out/cut_${phase}_$n.zst" | grep 'total memory leaked')"
    done
    held -f "$out/cut_${phase}_$uses.zst" -d "$out/cut_${phase}_$from.zst" -l -p 0 -a 0 -T 0 \
        -n 20 -s 10 | sed -n '/^MEMORY LEAKS/,$p' >"$out/held_$phase.txt"
    # The call stacks, each cut at its first frame in the event loop.
    grep -v '^      in \|^  in ' "$out/held_$phase.txt" |
        awk '/leaked over/ {skip = 0} /QEventLoop::exec|g_main_context_dispatch/ {skip = 1} !skip'
done
echo
echo "record, cuts and the whole lists in $out"
