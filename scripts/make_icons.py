#!/usr/bin/env python3
"""Draws the main window's button icons into data/icons/*.png.

Five pictures of 31 x 31 pixels, 8-bit RGBA:
  IA_prog  a red arrow pointing down into a grey chip (Program, active)
  II_prog  the same faded to grey (Program, inactive)
  IA_stop  a red octagonal stop sign lettered STOP (Stop, active)
  II_stop  the same faded to grey (Stop, inactive)
  II_open  a faded folder (Open, inactive; it is never active)

Shapes are described in pixel coordinates and sampled on a finer grid, so the
edges come out smooth. Only the standard library is used and the output is
the same on every run; the pictures are kept in the repository so that
building needs no Python.

Usage: make_icons.py [OUTPUT_DIR]   (default: data/icons beside this repository's scripts)
"""

import math
import os
import struct
import sys
import zlib

SIZE = 31
SUBSAMPLES = 6  # per pixel and direction


# --- shapes: each is a test inside(x, y) in pixel coordinates ---------------

def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
                if x < cross:
                    hit = not hit
        return hit
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py)


def stroke(points, width, closed=False):
    """The band of `width` around a polyline (round joins and ends)."""
    segments = list(zip(points, points[1:]))
    if closed:
        segments.append((points[-1], points[0]))
    half = width / 2

    def inside(x, y):
        return any(_segment_distance(x, y, a, b) <= half for a, b in segments)
    return inside


def octagon(cx, cy, r):
    """A regular octagon with flat top and bottom, corners at radius r."""
    return [(cx + r * math.cos(math.radians(22.5 + 45 * k)),
             cy + r * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]


def ellipse_points(cx, cy, rx, ry, count=32):
    return [(cx + rx * math.cos(2 * math.pi * k / count),
             cy + ry * math.sin(2 * math.pi * k / count)) for k in range(count)]


# --- colours ---------------------------------------------------------------

def rgb(hex_text, alpha=255):
    value = int(hex_text.lstrip("#"), 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF, alpha)


def vertical_gradient(top, bottom, y0, y1):
    """A colour that runs from `top` at y0 to `bottom` at y1."""
    def colour(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return colour


# --- drawing ---------------------------------------------------------------

def render(layers):
    """Paints (shape, colour) layers in order; returns rows of RGBA tuples."""
    pixels = []
    step = 1.0 / SUBSAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            sums = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for shape, colour in layers:
                        if not shape(x, y):
                            continue
                        c = colour(x, y) if callable(colour) else colour
                        ca = c[3] / 255.0
                        r = c[0] * ca + r * (1 - ca)
                        g = c[1] * ca + g * (1 - ca)
                        b = c[2] * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    sums[0] += r
                    sums[1] += g
                    sums[2] += b
                    sums[3] += a
            n = SUBSAMPLES * SUBSAMPLES
            alpha = sums[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, round(s / n / alpha)) for s in sums[:3]) +
                           (round(alpha * 255),))
        pixels.append(row)
    return pixels


def faded(pixels):
    """The inactive form: grey, lighter and a little transparent."""
    out = []
    for row in pixels:
        new_row = []
        for r, g, b, a in row:
            grey = 0.30 * r + 0.59 * g + 0.11 * b
            value = round(0.5 * grey + 0.5 * 200)
            new_row.append((value, value, value, round(a * 0.8)))
        out.append(new_row)
    return out


def png_bytes(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for pixel in row:
            raw.extend(pixel)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- the pictures ----------------------------------------------------------

def program_icon():
    chip_top, chip_bottom = 14.0, 29.0
    layers = []
    for centre in (16.6, 20.1, 23.6, 27.1):  # four pins on each side
        layers.append((rect(3.0, centre - 0.9, 7.5, centre + 0.9), rgb("#b4b4b4")))
        layers.append((rect(23.5, centre - 0.9, 28.0, centre + 0.9), rgb("#b4b4b4")))
    layers += [
        (rounded_rect(6.5, chip_top, 24.5, chip_bottom, 1.5),
         vertical_gradient(rgb("#5c5c5c"), rgb("#2c2c2c"), chip_top, chip_bottom)),
        (rect(7.0, chip_top + 0.5, 24.0, chip_top + 1.5), rgb("#7a7a7a")),
        (circle(9.5, 26.3, 1.1), rgb("#6e6e6e")),  # pin-1 mark
    ]
    arrow = [(12.5, 1.0), (18.5, 1.0), (18.5, 10.5), (24.0, 10.5), (15.5, 20.5), (7.0, 10.5),
             (12.5, 10.5)]
    layers += [
        (polygon(arrow), vertical_gradient(rgb("#ff5040"), rgb("#c80000"), 1.0, 20.5)),
        (stroke(arrow, 1.1, closed=True), rgb("#6e0000")),
    ]
    return render(layers)


def letter_strokes(letter, x0, y0, w, h, s):
    """Centre lines of a block letter in the box x0..x0+w, y0..y0+h."""
    l, r = x0 + s / 2, x0 + w - s / 2
    t, b = y0 + s / 2, y0 + h - s / 2
    m = (t + b) / 2
    c = (l + r) / 2
    return {
        "S": [[(r, t), (l, t), (l, m), (r, m), (r, b), (l, b)]],
        "T": [[(x0, t), (x0 + w, t)], [(c, t), (c, b)]],
        "O": [ellipse_points(c, m, (r - l) / 2, (b - t) / 2) + [(r, m)]],
        "P": [[(l, b), (l, t), (r, t), (r, m), (l, m)]],
    }[letter]


def stop_icon():
    centre = 15.5
    layers = [
        (polygon(octagon(centre, centre, 15.4)), rgb("#7a7a7a")),
        (polygon(octagon(centre, centre, 14.6)), rgb("#ffffff")),
        (polygon(octagon(centre, centre, 13.0)),
         vertical_gradient(rgb("#f03028"), rgb("#b40000"), 3.0, 28.0)),
    ]
    width, gap, height, thickness = 4.6, 1.1, 7.4, 1.45
    x = centre - (4 * width + 3 * gap) / 2
    for letter in "STOP":
        for line in letter_strokes(letter, x, 11.8, width, height, thickness):
            layers.append((stroke(line, thickness), rgb("#ffffff")))
        x += width + gap
    return render(layers)


def folder_icon():
    back = [(2.5, 6.5), (11.5, 6.5), (13.5, 9.0), (27.5, 9.0), (27.5, 26.5), (2.5, 26.5)]
    front = [(6.5, 13.0), (30.0, 13.0), (27.5, 26.5), (2.5, 26.5)]
    return render([
        (polygon(back), rgb("#d8a020")),
        (stroke(back, 1.0, closed=True), rgb("#80600c")),
        (polygon(front), vertical_gradient(rgb("#fada70"), rgb("#e8b530"), 13.0, 26.5)),
        (stroke(front, 1.0, closed=True), rgb("#80600c")),
    ])


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons")
    os.makedirs(out_dir, exist_ok=True)
    program = program_icon()
    stop = stop_icon()
    pictures = {
        "IA_prog": program,
        "II_prog": faded(program),
        "IA_stop": stop,
        "II_stop": faded(stop),
        "II_open": faded(folder_icon()),
    }
    for name, pixels in pictures.items():
        with open(os.path.join(out_dir, name + ".png"), "wb") as f:
            f.write(png_bytes(pixels))


if __name__ == "__main__":
    main()
