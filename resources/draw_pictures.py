#!/usr/bin/env python3
"""Draws Lumirett's pictures: the three faces with their mattes, the info window's radio
telescope and the icon.

Run it from anywhere with plain Python 3 (standard library only); it rewrites the files beside
it. The outputs are committed, so building the program needs no Python.

The faces and the telescope are shown stretched to a fixed size without keeping proportions
(faces 77 x 61, telescope 153 x 154). They are therefore described in the coordinates of the
size they are shown at and sampled at the stored bitmap's pixel centres: on screen they come
out round and upright, and a nearest-neighbour stretch keeps every outline. 16 colours allow no
antialiasing, so every pixel gets exactly one palette colour.
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def hexrgb(text):
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


# File writers.


def write_bmp4(path, width, height, palette, pixels):
    """Writes a 4-bit Windows bitmap (BITMAPINFOHEADER, bottom-up, uncompressed)."""
    assert len(palette) == 16
    row_bytes = ((width + 1) // 2 + 3) & ~3
    image_size = row_bytes * height
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size,
                       3780, 3780, 16, 16)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    rows = []
    for y in range(height - 1, -1, -1):
        line = pixels[y]
        packed = bytearray()
        for x in range(0, width, 2):
            hi = line[x]
            lo = line[x + 1] if x + 1 < width else 0
            assert 0 <= hi < 16 and 0 <= lo < 16
            packed.append((hi << 4) | lo)
        packed.extend(b"\0" * (row_bytes - len(packed)))
        rows.append(bytes(packed))
    with open(path, "wb") as out:
        out.write(header + info + table + b"".join(rows))


def write_png_rgba(path, size, rgba):
    """Writes an 8-bit RGBA PNG without time stamps, so a rerun gives the same bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw.extend(rgba[y][x])
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


# Geometry helpers, all in the coordinates of the displayed picture.


def seg_dist(px, py, ax, ay, bx, by):
    """Distance from a point to a segment, and the segment parameter of the nearest point."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx, ay + t * dy
    return math.hypot(px - qx, py - qy), t


def polyline_dist(px, py, points):
    return min(seg_dist(px, py, *points[i], *points[i + 1])[0] for i in range(len(points) - 1))


def in_ellipse(px, py, cx, cy, rx, ry):
    return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0


def in_polygon(px, py, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < xc:
                inside = not inside
    return inside


def arc_points(cx, cy, radius, start_deg, end_deg, steps=40):
    return [(cx + radius * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + radius * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def sample_grid(width, height, shown_w, shown_h):
    """Yields (x, y, u, v): each stored pixel with its centre in displayed coordinates."""
    for y in range(height):
        v = (y + 0.5) * shown_h / height
        for x in range(width):
            yield x, y, (x + 0.5) * shown_w / width, v


# The faces, described at their shown size of 77 x 61.

FACE_SHOWN = (77, 61)

FACE_TONES = {
    # outline, shadow, base, light, glint
    "rot": ("500000", "a00c0c", "e02020", "ff6a5a", "ffd0c8"),
    "gelb": ("504000", "c09800", "f0d000", "fff060", "fffce0"),
    "gruen": ("003800", "108a10", "30c030", "80ec70", "e0ffd8"),
}

# Palette slots shared by the three faces.
BG, DROP, OUTLINE, SHADE, BASE, LIGHT, GLINT, INK, WHITE = range(9)


def face_palette(name):
    # The background is the light grey of a default window. The face casts its shadow as black
    # that its matte makes translucent, so that the shadow darkens whatever the face is shown on:
    # on that grey it comes out as a8a8a8.
    tones = [hexrgb(t) for t in FACE_TONES[name]]
    palette = [hexrgb("efefef"), hexrgb("000000")] + tones + [hexrgb("101010"), hexrgb("ffffff")]
    return palette + [hexrgb("000000")] * (16 - len(palette))


def face_mouth(name):
    """The mouth as a polyline and its stroke width."""
    if name == "gruen":
        return arc_points(38.5, 27.0, 16.0, 28, 152), 3.2
    if name == "rot":
        return arc_points(38.5, 59.0, 16.0, 226, 314), 3.2
    wave = []
    for i in range(41):
        u = 25.0 + 27.0 * i / 40
        wave.append((u, 44.0 + 2.6 * math.sin((u - 25.0) / 27.0 * 3.0 * math.pi)))
    return wave, 3.0


def face_colour(name, u, v):
    cx, cy, radius = 38.5, 29.5, 28.0
    dist = math.hypot(u - cx, v - cy)
    if dist > radius:
        if math.hypot(u - cx - 2.2, v - cy - 1.6) <= radius:
            return DROP
        return BG
    if dist > radius - 1.9:
        return OUTLINE

    for ex in (28.5, 48.5):
        if in_ellipse(u, v, ex, 21.5, 3.6, 5.0):
            if in_ellipse(u, v, ex - 1.2, 19.6, 1.25, 1.45):
                return WHITE
            return INK

    if name == "rot":
        # Brows raised at their inner ends: worried, not angry.
        for brow in (((23.0, 13.6), (32.5, 10.8)), ((54.0, 13.6), (44.5, 10.8))):
            if seg_dist(u, v, *brow[0], *brow[1])[0] <= 1.25:
                return INK

    mouth, width = face_mouth(name)
    if polyline_dist(u, v, mouth) <= width / 2:
        return INK

    if in_ellipse(u, v, 18.8, 17.0, 2.4, 3.3):
        return GLINT
    if math.hypot(u - cx + 3.5, v - cy + 4.0) > radius - 3.0:
        return SHADE
    if math.hypot(u - cx + 7.0, v - cy + 8.0) <= radius - 12.5:
        return LIGHT
    return BASE


def draw_face(name, width, height):
    pixels = [[0] * width for _ in range(height)]
    for x, y, u, v in sample_grid(width, height, *FACE_SHOWN):
        pixels[y][x] = face_colour(name, u, v)
    return pixels


# A face's matte: its opacity, pixel for pixel, as grey levels (black transparent, white opaque).
# The background lets the window colour show around the face; the shadow's black at 76/255 darkens
# what lies beneath it to 179/255 of its brightness, the light grey efefef to a8a8a8.
MATTE_PALETTE = [hexrgb("000000"), (76, 76, 76), hexrgb("ffffff")] + [hexrgb("000000")] * 13
MATTE_LEVEL = {BG: 0, DROP: 1}
OPAQUE = 2


def draw_matte(face):
    return [[MATTE_LEVEL.get(colour, OPAQUE) for colour in row] for row in face]


# The info window's picture: a radio telescope under a red night sky, shown at 153 x 154.

SKY_SHOWN = (153, 154)

SKY_PALETTE = [hexrgb(t) for t in (
    "000000",  # 0 black: top of the sky, the land
    "1e0006",  # 1
    "3c0410",  # 2
    "620a16",  # 3
    "8e1620",  # 4
    "bc2a1a",  # 5
    "ea5c1e",  # 6 glow above the horizon
    "ffc878",  # 7 warm light: bright stars, the hut's window
    "ffffff",  # 8 white
    "d4d4dc",  # 9 dish greys, light to dark
    "a2a2b0",  # 10
    "707082",  # 11
    "44445a",  # 12
    "24202e",  # 13 the mount's shadows
    "ff2a20",  # 14 the red warning lamp
    "120a12",  # 15 the land's silhouette
)]
SKY_LEVELS = [0, 1, 2, 3, 4, 5, 6]
DISH_LEVELS = [13, 12, 11, 10, 9, 8]

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dithered(levels, value, x, y, spread=1.0):
    """Picks from an ordered list of palette indices with a 4 x 4 ordered dither.

    With a spread below 1 only the middle of each step between two colours is dithered and
    the rest is solid, which survives a nearest-neighbour stretch without streaks."""
    value = max(0.0, min(1.0, value)) * (len(levels) - 1)
    low = int(value)
    if low >= len(levels) - 1:
        return levels[-1]
    frac = max(0.0, min(1.0, (value - low - 0.5) / spread + 0.5))
    return levels[low + 1] if frac > (BAYER4[y % 4][x % 4] + 0.5) / 16 else levels[low]


def horizon(u):
    return 128.0 + 3.0 * math.sin(u / 23.0 + 0.7) + 1.6 * math.sin(u / 9.0 + 2.0)


def normalize(vec):
    length = math.sqrt(sum(c * c for c in vec))
    return tuple(c / length for c in vec)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def add(a, b, scale=1.0):
    return tuple(x + scale * y for x, y in zip(a, b))


class Dish:
    """A paraboloid reflector seen in orthographic projection; view space has x right,
    y up and z towards the viewer, with x, -y the displayed picture's coordinates."""

    def __init__(self, vertex, axis, focal, radius):
        self.vertex = vertex
        self.axis = normalize(axis)
        self.e1 = normalize(cross((0.0, 0.0, 1.0), self.axis))
        self.e2 = cross(self.axis, self.e1)
        self.focal = focal
        self.radius = radius

    def point(self, x, y):
        z = (x * x + y * y) / (4 * self.focal)
        return add(add(add(self.vertex, self.e1, x), self.e2, y), self.axis, z)

    def focus(self):
        return add(self.vertex, self.axis, self.focal)

    def hit(self, u, v):
        """The nearest surface point under a displayed point: (depth, local x, y, facing)."""
        rel = (u - self.vertex[0], -v - self.vertex[1], 1000.0 - self.vertex[2])
        ray = (0.0, 0.0, -1.0)
        o = (dot(rel, self.e1), dot(rel, self.e2), dot(rel, self.axis))
        d = (dot(ray, self.e1), dot(ray, self.e2), dot(ray, self.axis))
        f4 = 4 * self.focal
        a = d[0] * d[0] + d[1] * d[1]
        b = 2 * (o[0] * d[0] + o[1] * d[1]) - f4 * d[2]
        c = o[0] * o[0] + o[1] * o[1] - f4 * o[2]
        roots = []
        if abs(a) < 1e-12:
            if abs(b) > 1e-12:
                roots = [-c / b]
        else:
            disc = b * b - 4 * a * c
            if disc >= 0:
                s = math.sqrt(disc)
                roots = sorted(((-b - s) / (2 * a), (-b + s) / (2 * a)))
        for t in roots:
            x, y = o[0] + t * d[0], o[1] + t * d[1]
            if x * x + y * y <= self.radius * self.radius:
                inner = normalize((-2 * x, -2 * y, f4))
                facing = dot(inner, (-d[0], -d[1], -d[2])) > 0
                return 1000.0 - t, x, y, facing
        return None


LIGHT_DIR = normalize((-0.55, 0.65, 0.52))


def dish_shade(dish, x, y, facing):
    """Brightness 0..1 of the reflector at local (x, y): lit from the upper left, with panel
    seams and a bright rim. A hollow lit that way is dark at its upper left inside."""
    r = math.hypot(x, y)
    if r > dish.radius * 0.955:
        return 0.98 if facing else 0.5
    local = normalize((-2 * x, -2 * y, 4 * dish.focal))
    normal = add(add(tuple(local[0] * c for c in dish.e1), dish.e2, local[1]), dish.axis, local[2])
    if not facing:
        normal = tuple(-c for c in normal)
    if not facing:
        return 0.1 + 0.35 * max(0.0, dot(normal, LIGHT_DIR))
    # The normals of a shallow hollow differ little, so their differences are exaggerated.
    light = 0.6 + 2.4 * (dot(normal, LIGHT_DIR) - dot(dish.axis, LIGHT_DIR))
    seam = abs(r - dish.radius * 0.56) < 0.7
    angle = math.degrees(math.atan2(y, x)) % 60.0
    spoke = r > dish.radius * 0.2 and min(angle, 60.0 - angle) * math.pi / 180 * r < 0.55
    if seam or spoke:
        light -= 0.16
    return light


def sky_colour(x, y, u, v, stars):
    ground = horizon(u)
    if v >= ground:
        return 15
    star = stars.get((x, y))
    if star is not None:
        return star
    t = (v / ground) ** 1.7
    return dithered(SKY_LEVELS, t * 1.02, x, y, spread=0.45)


def make_stars(width, height):
    """A fixed star field in stored pixels: faint pairs, brighter squares, a few crosses."""
    rng = random.Random(1994)
    stars = {}
    for _ in range(150):
        x = int(rng.random() * (width - 2))
        y = int(rng.random() ** 1.7 * height * 0.58)
        kind = rng.random()
        if kind < 0.6:
            colour = 8 if rng.random() < 0.5 else 9
            for dx in (0, 1):
                stars[(x + dx, y)] = colour
        elif kind < 0.93:
            for dx in (0, 1):
                for dy in (0, 1):
                    stars[(x + dx, y + dy)] = 8
        else:
            for dx in range(-3, 5):
                stars[(x + dx, y)] = 7 if abs(dx - 0.5) > 2 else 8
            for dy in (-2, -1, 1, 2):
                for dx in (0, 1):
                    stars[(x + dx, y + dy)] = 7 if abs(dy) == 2 else 8
    return stars


def tower_colour(u, v):
    """The concrete tower under the turntable, lit from the left; None outside it."""
    top, bottom = 96.0, 134.0
    if not top <= v <= bottom:
        return None
    t = (v - top) / (bottom - top)
    left, right = 74.0 - 10.0 * t, 90.0 + 10.0 * t
    if not left <= u <= right:
        return None
    if 79.0 < u < 85.0 and v > 118.0:
        return 15
    if abs(v - 108.0) < 0.7 or abs(v - 121.0) < 0.7:
        return 13
    if u < left + 2.2:
        return 10
    return 11 if u < (left + right) / 2 else 12


def draw_telescope(width, height):
    shown_w, shown_h = SKY_SHOWN
    dish = Dish(vertex=(84.0, -58.0, 0.0), axis=(-0.62, 0.58, 0.45), focal=38.0, radius=50.0)
    focus = dish.focus()
    cabin = (add(focus, dish.axis, -3.0), add(focus, dish.axis, 6.0))
    legs = [dish.point(dish.radius * math.cos(math.radians(a)), dish.radius * math.sin(math.radians(a)))
            for a in (45, 135, 225, 315)]
    # The yoke's arms rise from the turntable to the elevation bearings behind the reflector.
    bearings = [(78.0, 66.0), (90.0, 57.0)]
    feet = (75.0, 89.0)
    turntable = (82.0, 95.0, 20.0, 3.6)
    hut = (110.0, 122.0, 133.0, 133.0)
    far_dish = Dish(vertex=(141.0, -119.0, 0.0), axis=(0.5, 0.6, 0.35), focal=3.0, radius=6.0)
    stars = make_stars(width, height)

    pixels = [[0] * width for _ in range(height)]
    for x, y, u, v in sample_grid(width, height, shown_w, shown_h):
        colour = sky_colour(x, y, u, v, stars)

        if far_dish.hit(u, v) or seg_dist(u, v, 141.0, 119.0, 142.0, 128.0)[0] < 1.1:
            colour = 15
        for (bx, by), foot in zip(bearings, feet):
            if by <= v <= 95.0:
                t = (v - by) / (95.0 - by)
                centre, half = bx + (foot - bx) * t, 3.0 + 1.5 * t
                if abs(u - centre) <= half:
                    colour = 11 if u < centre else 12
        tower = tower_colour(u, v)
        if tower is not None:
            colour = tower
        if in_ellipse(u, v, *turntable):
            colour = 10 if v < turntable[1] - 0.8 else 12
        if hut[0] <= u <= hut[2] and hut[1] <= v <= hut[3]:
            colour = 13
            if 115.0 <= u <= 120.0 and 125.0 <= v <= 129.0:
                colour = 7
        if hut[0] - 1.5 <= u <= hut[2] + 1.5 and hut[1] - 2.2 <= v < hut[1]:
            colour = 12

        depth = -1e9
        hit = dish.hit(u, v)
        if hit is not None:
            depth, lx, ly, facing = hit
            colour = dithered(DISH_LEVELS, dish_shade(dish, lx, ly, facing), x, y, spread=0.6)

        # Feed legs and the receiver cabin, drawn where they are nearer than the reflector.
        for leg in legs:
            dist, t = seg_dist(u, v, leg[0], -leg[1], focus[0], -focus[1])
            if dist <= 1.1 and leg[2] + t * (focus[2] - leg[2]) > depth:
                colour = 13
        dist, t = seg_dist(u, v, cabin[0][0], -cabin[0][1], cabin[1][0], -cabin[1][1])
        if dist <= 3.6:
            lit = (u - cabin[1][0]) + (v + cabin[1][1]) < 0
            colour = 13 if dist > 2.7 else (9 if lit else 11)
        if math.hypot(u - cabin[1][0], v + cabin[1][1] + 3.0) <= 1.3:
            colour = 14

        if v >= horizon(u) + 9.0 and colour == 15:
            colour = 0
        pixels[y][x] = colour
    return pixels


# The program icon: white diagonal bands with a thin dark edge, alternating with clear ones.

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_WHITE = (255, 255, 255)
ICON_EDGE = (40, 40, 48)


def icon_geometry(size):
    """Band period, white width, edge width and phase in pixels along x for one icon size.

    A period is three eighths of the icon's width, and a white band lies on the diagonal
    from the lower left to the upper right, so the pattern is symmetric. Up to 64 pixels
    the widths are whole pixels and band edges fall between pixel centres, so every band
    has the same clean staircase."""
    period = size * 3.0 / 8.0
    white = period * 0.6
    if size <= 64:
        period, white = float(round(period)), float(round(white))
        edge = max(1.0, round(size / 32.0))
        phase = (white // 2 - size + 0.5) % period
    else:
        edge = size / 40.0
        phase = (white / 2 - size) % period
    return period, white, edge, phase


def icon_coverage(size, px, py):
    """0 for clear, 1 for edge, 2 for white at one point of the icon (pixel units)."""
    period, white, edge, phase = icon_geometry(size)
    along = (px + py + phase) % period
    if along >= white:
        return 0
    # Small sizes draw the band's sides as one-pixel staircases; large ones as lines as
    # thick as the edges along the icon's border.
    side = edge if size <= 64 else edge * math.sqrt(2.0)
    to_square_edge = min(px, py, size - px, size - py)
    return 1 if min(along, white - along) < side or to_square_edge < edge else 2


def draw_icon(size):
    samples = 1 if size <= 32 else 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            white = edge = 0
            for sy in range(samples):
                for sx in range(samples):
                    kind = icon_coverage(size, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    white += kind == 2
                    edge += kind == 1
            covered = white + edge
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            mix = [(ICON_WHITE[i] * white + ICON_EDGE[i] * edge) / covered for i in range(3)]
            alpha = round(255 * covered / (samples * samples))
            row.append(tuple(round(c) for c in mix) + (alpha,))
        rows.append(row)
    return rows


def icon_svg():
    """The same bands as a scalable picture, 256 units square."""
    size = 256
    period, white, edge, phase = icon_geometry(size)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    inset = edge / 2
    k = -2
    while k * period < 2 * size:
        start = k * period - phase
        low, high = start + inset * math.sqrt(2.0), start + white - inset * math.sqrt(2.0)
        poly = clip_band(size, inset, low, high)
        if len(poly) >= 3:
            points = " ".join(f"{x:.2f},{y:.2f}" for x, y in poly)
            parts.append(f'  <polygon points="{points}" fill="#ffffff" stroke="#282830" '
                         f'stroke-width="{edge:.2f}" stroke-linejoin="miter"/>')
        k += 1
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def clip_band(size, inset, low, high):
    """The part of the inset square where low <= x + y <= high, as a polygon."""
    poly = [(inset, inset), (size - inset, inset), (size - inset, size - inset), (inset, size - inset)]
    for keep in (lambda p: p[0] + p[1] - low, lambda p: high - p[0] - p[1]):
        clipped = []
        for i in range(len(poly)):
            a, b = poly[i], poly[(i + 1) % len(poly)]
            fa, fb = keep(a), keep(b)
            if fa >= 0:
                clipped.append(a)
            if (fa >= 0) != (fb >= 0):
                t = fa / (fa - fb)
                clipped.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
        poly = clipped
        if not poly:
            break
    return poly


def main():
    faces = os.path.join(HERE, "faces")
    info = os.path.join(HERE, "info")
    icons = os.path.join(HERE, "icons")
    for folder in (faces, info, icons):
        os.makedirs(folder, exist_ok=True)
    for name, (width, height) in (("rot", (86, 93)), ("gelb", (84, 96)), ("gruen", (88, 94))):
        face = draw_face(name, width, height)
        write_bmp4(os.path.join(faces, name + ".bmp"), width, height, face_palette(name), face)
        write_bmp4(os.path.join(faces, name + "-matte.bmp"), width, height, MATTE_PALETTE,
                   draw_matte(face))
    write_bmp4(os.path.join(info, "teleskop.bmp"), 240, 180, SKY_PALETTE, draw_telescope(240, 180))
    for size in ICON_SIZES:
        write_png_rgba(os.path.join(icons, f"lumirett-{size}.png"), size, draw_icon(size))
    with open(os.path.join(icons, "lumirett.svg"), "w", encoding="ascii") as out:
        out.write(icon_svg())


if __name__ == "__main__":
    main()
