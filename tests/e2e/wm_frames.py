"""The monitor's frame for the window manager matrix: as the user sees it in a picture of the
screen (the client area in its known colour, the frame's edges where the picture turns to the
desktop's background), or, where no picture can be taken, as the manager's windows tell."""

from wm_session import BACKGROUND


def close_to(p, q, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def background_like(p, references, black_shadow=False):
    """The pixel shows the desktop's background, or a shadow darkening it; with black_shadow, a
    manager's shadow drawn without its transparency counts too (KWin on this X server)."""
    if black_shadow and max(p) < 48 and max(p) - min(p) < 8:
        return True
    for r in references:
        if r is None:
            continue
        if close_to(p, r):
            return True
        # A shadow darkens a dark background too (Enlightenment's over its own): only where the
        # background is near black is a darker pixel no longer told from the frame's.
        total = sum(r)
        if total > 24:
            k = sum(p) / total
            if 0.15 <= k <= 1.0 and all(abs(a - k * b) <= 8 for a, b in zip(p, r)):
                return True
    return False


class Frame:
    """The monitor's client area and visible outer frame, and where they were read."""

    def __init__(self, client, outer, source):
        self.cx, self.cy, self.cw, self.ch = client
        self.ox, self.oy, self.ow, self.oh = outer
        self.caption = self.cy - self.oy
        self.source = source

    @property
    def right(self):
        return self.ox + self.ow

    @property
    def bottom(self):
        return self.oy + self.oh

    def __str__(self):
        return (f"frame {self.ox},{self.oy} {self.ow}x{self.oh}, caption {self.caption}, client "
                f"{self.cx},{self.cy} {self.cw}x{self.ch}, from the {self.source}")


def frame_in_picture(picture, reference, colour, masks=(), black_shadow=False, outline=0):
    """The visible frame round the client area of that colour: from each edge of the client area
    outward, as far as the picture differs from the background (the reference picture of the
    desktop without the window, or the matrix's background colour, or the colour at the middle of
    the screen's left edge where the reference has another size); the farthest of three lines.
    The areas in masks (the panels that came after the reference) count as background."""
    box = picture.box_of(colour)
    if not box:
        return None
    cx, cy, cw, ch = box
    same = reference is not None and (reference.width, reference.height) == (picture.width, picture.height)
    sample = None if same else picture.pixel(2, picture.height // 2)

    def bg(x, y):
        if any(mx <= x < mx + mw and my <= y < my + mh for mx, my, mw, mh in masks):
            return True
        return background_like(picture.pixel(x, y), (reference.pixel(x, y) if same else sample, BACKGROUND),
                               black_shadow)

    def reach(start, stop, step, at):
        position = start
        while position != stop and not bg(*at(position)):
            position += step
        return position

    rows = [cy + ch // 4, cy + ch // 2, cy + 3 * ch // 4]
    columns = [cx + cw // 4, cx + cw // 2, cx + 3 * cw // 4]
    right = max(reach(cx + cw, picture.width, 1, lambda x, y=y: (x, y)) for y in rows)
    left = min(reach(cx - 1, -1, -1, lambda x, y=y: (x, y)) for y in rows) + 1
    bottom = max(reach(cy + ch, picture.height, 1, lambda y, x=x: (x, y)) for x in columns)
    top = min(reach(cy - 1, -1, -1, lambda y, x=x: (x, y)) for x in columns) + 1
    if right - left > cw + 120 or bottom - top > ch + 160:
        return None  # no edge found: the frame does not stand out from what lies round it
    # An outline the manager draws round its frame, in its shadow, is left out where the screen
    # shows it.
    left += outline if left > 0 else 0
    top += outline if top > 0 else 0
    right -= outline if right < picture.width else 0
    bottom -= outline if bottom < picture.height else 0
    return Frame(box, (left, top, right - left, bottom - top), "picture")


def frame_from_tree(session, window):
    """Where no picture can be taken: the frame the manager reports (_NET_FRAME_EXTENTS), else the
    window holding the client just below the root."""
    geometry = session.geometry(window)
    if not geometry:
        return None
    cx, cy, cw, ch, _ = geometry
    extents = session.numbers(window, "_NET_FRAME_EXTENTS")
    if extents and len(extents) == 4:
        l, r, t, b = extents
        return Frame((cx, cy, cw, ch), (cx - l, cy - t, cw + l + r, ch + t + b), "frame extents")
    out = session.run(["xwininfo", "-children", "-id", str(window)])
    root = parent = None
    for line in out.splitlines():
        if "Root window id" in line:
            root = line.split()[3]
        elif "Parent window id" in line:
            parent = line.split()[3]
    if parent and parent != root:
        holder = session.geometry(int(parent, 16))
        if holder and holder[2] > cw:
            return Frame((cx, cy, cw, ch), holder[:4], "window tree")
    return None
