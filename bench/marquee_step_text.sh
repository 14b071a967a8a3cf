#!/usr/bin/env bash
# Shows that a step of the marquee lays out and draws no text: runs bench_lumirett's
# marqueeStep under callgrind, collecting only inside each step (stepAndPaint: the scroll step,
# the copy of the view rectangle and its hand-over to the window's surface), and lists every
# function of Qt's text layout, font engines and text drawing that ran there. As proof that the
# list would show them, the same is done for the building of the marquee's picture, which draws
# every line. Prints the instructions per step and the most costly functions of a step.
# Exits 1 when a step ran any of them, or when the picture's building shows none.
# usage: bench/marquee_step_text.sh [bench_lumirett]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(realpath "${1:-$here/../build/bench/bench_lumirett}")
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

text='QTextEngine|QTextLayout|QTextLine|QStackTextEngine|QFontMetrics|QFontEngine|TextItem'
text+='|drawText|stringToCMap|Glyph|hb_shape|hb_buffer|FT_Load'

# collect <name> <function pattern>: the functions that ran inside the function, costliest first.
collect() {
    (cd "$work" && valgrind -q --tool=callgrind --callgrind-out-file="$work/$1.out" \
        --collect-atstart=no --toggle-collect="$2" \
        "$bench" --benchmark_filter='^marqueeStep$' --benchmark_min_time=0.05 >"$work/$1.log" 2>&1) ||
        { cat "$work/$1.log" >&2; exit 1; }
    callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$work/$1.out" 2>/dev/null |
        grep -E '^ *[0-9,]+ \(' >"$work/$1.txt"
}

collect step '*stepAndPaint*'
collect picture 'TMarquee::BuildBitmap*'

# Steps made: the calls of the marquee's timer handler, made once in each step.
steps=$(awk '/^c?fn=\([0-9]+\) / { split($1, f, "="); name[f[2]] = substr($0, index($0, " ") + 1) }
    /^cfn=/ { split($1, f, "="); callee = f[2] }
    /^calls=/ { split($1, c, "="); calls[callee] += c[2] }
    END { for (id in name) if (name[id] ~ /^TMarquee::TimerTick\(/) n += calls[id]; print n + 0 }' \
    "$work/step.out")
total=$(awk '/^summary:|^totals:/ { print $2; exit }' "$work/step.out")
echo "steps profiled: $steps, instructions per step: $((total / (steps > 0 ? steps : 1)))"
echo "costliest functions inside a step (inclusive):"
grep -v -E 'libc-start|below main|benchmark::|libbenchmark|ld-linux|main \[|marqueeStep\(' \
    "$work/step.txt" | head -12 | sed -E 's/ \[[^]]*\]$//' | cut -c1-130 | sed 's/^/  /'

status=0
if grep -E "$text" "$work/step.txt" >"$work/step.text"; then
    echo "text layout or drawing inside a step:"
    cut -c1-150 "$work/step.text" | sed 's/^/  /'
    status=1
else
    echo "text layout or drawing inside a step: none"
fi
found=$(grep -cE "$text" "$work/picture.txt")
echo "text functions that ran while the picture was built (the check itself): $found"
((found > 0)) || { echo "the check found no text where the lines are drawn" >&2; status=1; }
exit $status
