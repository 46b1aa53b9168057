#!/usr/bin/env python3
"""Draws the Hearthline icon: a campfire on snow under a night sky, on a dark-blue rounded square.

    python3 packaging/make_icon.py [OUT_DIR]     (default: packaging/icons)

Writes hearthline-<size>.png for each size in SIZES, and the 64-pixel one again as the window's
own icon, data/ui/window-icon.png (the game reads it from its data; the desktop reads the others). Every size is drawn from the shapes themselves
(not scaled down from the largest), with each shape's edge smoothed over one pixel, so the small
sizes stay sharp; the stars and sparks are left out where they would be under a pixel. Uses only
the standard library (zlib for the PNG), so the icons can be made again on any machine with
python3 and always come out byte for byte the same.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZE = 64

NIGHT_TOP = (0.05, 0.09, 0.20)
NIGHT_BOTTOM = (0.11, 0.22, 0.42)
SNOW_LIT = (0.97, 0.93, 0.86)     # where the fire's light falls
SNOW_SHADE = (0.70, 0.80, 0.93)
LOG_DARK = (0.30, 0.16, 0.08)
LOG_LIGHT = (0.55, 0.32, 0.16)
LOG_END = (0.80, 0.62, 0.40)
FLAME_OUTER = (0.93, 0.30, 0.08)
FLAME_MIDDLE = (1.00, 0.58, 0.10)
FLAME_INNER = (1.00, 0.90, 0.45)
GLOW = (1.00, 0.55, 0.15)
STAR = (0.90, 0.94, 1.00)


# --- signed distances, in units of the icon's width (0..1, y down); negative inside -------------

def rounded_square(x, y, margin, radius):
    half = 0.5 - margin - radius
    qx = abs(x - 0.5) - half
    qy = abs(y - 0.5) - half
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def capsule(x, y, ax, ay, bx, by, r):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def polygon(x, y, points):
    """Distance to a closed polygon, negative inside (even-odd rule)."""
    best = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = (wx - ex * t) ** 2 + (wy - ey * t) ** 2
        if d < best:
            best = d
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    d = math.sqrt(best)
    return -d if inside else d


def flame(cx, base, width, height, lean, steps=48):
    """A flame as a polygon: round at the base, drawn up to a tip that leans sideways by `lean`."""
    points = []
    for i in range(steps):
        t = 2.0 * math.pi * i / steps
        up = (1.0 - math.cos(t)) / 2.0          # 0 at the tip, 1 at the bottom of the round
        x = math.sin(t) * math.sin(t / 2.0) ** 2.4 * width
        y = base - height * (1.0 - up) + height * 0.08 * up
        x += lean * (1.0 - up) ** 2  # the tip bends over: more the higher the point
        points.append((cx + x, y))
    return points


def bounds(points, pad):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


# --- the picture --------------------------------------------------------------------------------

def scene(size):
    """The shapes, back to front: (distance function, colour function, bounding box, alpha)."""
    fire_x, fire_y = 0.5, 0.66
    shapes = []

    def sky_colour(x, y):
        return mix(NIGHT_TOP, NIGHT_BOTTOM, y)

    shapes.append((lambda x, y: rounded_square(x, y, 0.03, 0.19), sky_colour, None, 1.0))

    if size >= 32:
        stars = [(0.22, 0.20, 0.012), (0.36, 0.12, 0.008), (0.70, 0.16, 0.011), (0.82, 0.30, 0.008),
                 (0.15, 0.40, 0.008), (0.60, 0.08, 0.007), (0.88, 0.50, 0.007)]
        for sx, sy, sr in stars:
            r = max(sr, 0.6 / size)
            shapes.append((lambda x, y, sx=sx, sy=sy, r=r: circle(x, y, sx, sy, r), const(STAR),
                           (sx - r - 0.01, sy - r - 0.01, sx + r + 0.01, sy + r + 0.01), 0.85))

    # The fire's warmth on the sky: a soft disc that fades out from the flames.
    def glow_alpha_shape(x, y):
        return circle(x, y, fire_x, fire_y - 0.06, 0.40)

    def glow_colour(x, y):
        return GLOW

    shapes.append((glow_alpha_shape, glow_colour, None, ("radial", fire_x, fire_y - 0.08, 0.42, 0.70)))

    # Snow: a wide drift across the bottom, lit warm near the fire.
    def snow_colour(x, y):
        near = math.hypot(x - fire_x, (y - fire_y) * 1.6)
        return mix(SNOW_LIT, SNOW_SHADE, min(1.0, near / 0.42))

    shapes.append((lambda x, y: circle(x, y, 0.5, 1.62, 0.90), snow_colour, None, 1.0))

    # Two logs laid crosswise under the flames, their cut ends pale.
    logs = [(0.27, 0.80, 0.70, 0.68), (0.73, 0.80, 0.30, 0.68)]
    log_r = 0.055
    for ax, ay, bx, by in logs:
        def log_colour(x, y, ax=ax, ay=ay, bx=bx, by=by):
            # lighter along the top of the log
            nx, ny = -(by - ay), bx - ax
            length = math.hypot(nx, ny)
            side = ((x - ax) * nx + (y - ay) * ny) / length / log_r
            return mix(LOG_LIGHT, LOG_DARK, max(0.0, min(1.0, 0.5 + side * 0.5)))

        shapes.append((lambda x, y, ax=ax, ay=ay, bx=bx, by=by: capsule(x, y, ax, ay, bx, by, log_r),
                       log_colour, (min(ax, bx) - 0.08, min(ay, by) - 0.08, max(ax, bx) + 0.08, max(ay, by) + 0.08),
                       1.0))
        shapes.append((lambda x, y, ax=ax, ay=ay: circle(x, y, ax, ay, log_r * 0.72), const(LOG_END),
                       (ax - 0.07, ay - 0.07, ax + 0.07, ay + 0.07), 1.0))

    # Flames, outer to inner.
    for cx, base, width, height, lean, colour in (
            (fire_x, 0.76, 0.22, 0.50, 0.05, FLAME_OUTER),
            (fire_x - 0.12, 0.76, 0.11, 0.28, -0.07, FLAME_OUTER),
            (fire_x + 0.13, 0.76, 0.10, 0.24, 0.06, FLAME_OUTER),
            (fire_x + 0.005, 0.76, 0.155, 0.37, -0.04, FLAME_MIDDLE),
            (fire_x, 0.76, 0.09, 0.21, 0.02, FLAME_INNER)):
        pts = flame(cx, base, width, height, lean)
        shapes.append((lambda x, y, pts=pts: polygon(x, y, pts), const(colour), bounds(pts, 0.02), 1.0))

    if size >= 48:
        for sx, sy, sr in ((0.36, 0.24, 0.012), (0.64, 0.20, 0.010), (0.58, 0.12, 0.008)):
            shapes.append((lambda x, y, sx=sx, sy=sy, sr=sr: circle(x, y, sx, sy, sr), const(FLAME_INNER),
                           (sx - 0.03, sy - 0.03, sx + 0.03, sy + 0.03), 1.0))
    return shapes


def const(colour):
    return lambda x, y: colour


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def render(size):
    shapes = scene(size)
    pixel = 1.0 / size
    rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied
    frame = shapes[0][0]
    for j in range(size):
        y = (j + 0.5) * pixel
        for i in range(size):
            x = (i + 0.5) * pixel
            clip = coverage(frame(x, y), size)
            if clip <= 0.0:
                continue
            px = rgba[j * size + i]
            for distance, colour, box, alpha in shapes:
                if box is not None and not (box[0] <= x <= box[2] and box[1] <= y <= box[3]):
                    continue
                if isinstance(alpha, tuple):  # a radial fade: strongest at the centre
                    _, gx, gy, gr, strength = alpha
                    fall = max(0.0, 1.0 - math.hypot(x - gx, y - gy) / gr)
                    a = strength * fall * fall
                elif distance is frame:
                    a = clip
                else:
                    a = alpha * coverage(distance(x, y), size)
                if distance is not frame:
                    a *= clip  # nothing spills past the rounded corners
                if a <= 0.0:
                    continue
                c = colour(x, y)
                for k in range(3):
                    px[k] = c[k] * a + px[k] * (1.0 - a)
                px[3] = a + px[3] * (1.0 - a)
    return rgba


def coverage(distance, size):
    return max(0.0, min(1.0, 0.5 - distance * size))


def to_png(rgba, size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)  # no filter
        for i in range(size):
            r, g, b, a = rgba[j * size + i]
            if a > 0.0:
                r, g, b = r / a, g / a, b / a
            rows.extend(round(max(0.0, min(1.0, v)) * 255) for v in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, "hearthline-%d.png" % size)
        with open(path, "wb") as f:
            f.write(to_png(render(size), size))
        print(path)
    window_icon = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data", "ui",
                               "window-icon.png")
    with open(window_icon, "wb") as f:
        f.write(to_png(render(WINDOW_ICON_SIZE), WINDOW_ICON_SIZE))
    print(window_icon)


if __name__ == "__main__":
    main()
