"""Caption buttons for the window manager matrix: which of another window's caption buttons (close,
maximize, minimize) the monitor's caption shows, from a picture holding both caption bars."""

import subprocess
from collections import Counter

def mask(picture, x, y, w, h):
    pgm = subprocess.run(["convert", picture, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray",
                          "-depth", "8", "-compress", "none", "pgm:-"], check=True, capture_output=True,
                         text=True).stdout.split()
    width, height = int(pgm[1]), int(pgm[2])
    values = [int(v) for v in pgm[4:]]
    rows = [values[r * width:(r + 1) * width] for r in range(height)]
    # Each row against its own background: captions are often shaded from top to bottom.
    return [[abs(v - Counter(row).most_common(1)[0][0]) > 40 for v in row] for row in rows]


def runs_of(filled, offset=0):
    runs, start = [], None
    for c, f in enumerate(filled + [False]):
        if f and start is None:
            start = c
        elif not f and start is not None:
            runs.append((offset + start, offset + c))
            start = None
    return runs


def glyphs(bar):
    # Runs of columns holding glyph pixels, from the right; the bar's edges are left out. A run
    # much wider than the bar is high holds buttons joined by a line: split where a column holds
    # one pixel.
    middle = bar[len(bar) // 4:len(bar) - len(bar) // 8]
    width = len(bar[0])
    counts = [sum(row[c] for row in middle) for c in range(width)]
    runs = []
    for start, end in runs_of([3 <= c < width - 3 and counts[c] > 0 for c in range(width)]):
        if end - start > 3 * len(bar) // 2:
            runs += runs_of([counts[c] > 1 for c in range(start, end)], start)
        else:
            runs.append((start, end))
    return runs[::-1]


def cut(bar, run, edge=2):
    rows = [r for r, row in enumerate(bar) if any(row[run[0]:run[1]])]
    top, bottom = max(rows[0] - edge, 0), min(rows[-1] + edge + 1, len(bar))
    left, right = max(run[0] - edge, 0), min(run[1] + edge, len(bar[0]))
    return [row[left:right] for row in bar[top:bottom]]


def found(bar, glyph, within):
    """The glyph appears in the bar at a place that starts within one of the given runs of
    columns (the bar's own last glyphs, where its buttons are)."""
    h, w = len(glyph), len(glyph[0])
    allowed = h * w // 30
    starts = sorted({x for start, end in within for x in range(max(start - 4, 0), end)
                     if x <= len(bar[0]) - w})
    for y in range(len(bar) - h + 1):
        for x in starts:
            wrong = 0
            for r in range(h):
                row, want = bar[y + r], glyph[r]
                wrong += sum(row[x + c] != want[c] for c in range(w))
                if wrong > allowed:
                    break
            if wrong <= allowed:
                return True
    return False


def buttons(picture, reference_bar, bar, count):
    """Which of the reference window's last caption buttons (from the right: close, maximize,
    minimize) appear in the right half of the monitor's caption bar."""
    if min(reference_bar[2:]) <= 2 or min(bar[2:]) <= 2:
        return {}
    reference = mask(picture, *reference_bar)
    mine = mask(picture, *bar)
    names = ["close", "maximize", "minimize"][:count]
    runs = glyphs(reference)[:len(names)]
    # Only the monitor's last glyphs can be buttons: its title's letters come before them.
    # Only the monitor's last glyphs can be buttons: its title's letters come before them.
    within = glyphs(mine)[:count]
    return {name: "yes" if found(mine, cut(reference, run), within) else "no" for name, run in zip(names, runs)}
