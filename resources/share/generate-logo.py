#!/usr/bin/env python3
"""Draws the workspace logo cmrcl.bmp: a thermal hot spot beside an iron-palette scale, on a dark
rounded plate. Pure Python, no third-party artwork; run it again to regenerate the bitmap."""
import math
import struct
import sys

WIDTH, HEIGHT, SUPER = 176, 44, 4
BACKGROUND = (0x80, 0x80, 0x80)  # the classic workspace grey, outside the plate
PLATE = (0x2a, 0x2e, 0x35)

# Iron palette stops: black-blue, violet, red, orange, yellow, near white.
IRON = [(0.00, (10, 8, 40)), (0.25, (90, 20, 130)), (0.50, (200, 40, 60)),
        (0.70, (240, 120, 20)), (0.88, (252, 210, 50)), (1.00, (255, 250, 220))]


def iron(t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(IRON, IRON[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(c0[i] + (c1[i] - c0[i]) * f for i in range(3))
    return IRON[-1][1]


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def sample(x, y):
    if not inside_rounded(x, y, 1, 1, WIDTH - 1, HEIGHT - 1, 9):
        return BACKGROUND
    # The hot spot: a disc whose temperature falls off from an off-centre core.
    sx, sy, r = 24.0, HEIGHT / 2, 15.0
    d = math.hypot(x - sx, y - sy)
    if d <= r:
        core = math.hypot(x - (sx - 3), y - (sy - 3)) / (r + 3)
        return iron(1.0 - core ** 1.3)
    # The palette scale: a bar with rounded ends and small ticks below it.
    left, right, top, bottom = 50.0, WIDTH - 12.0, 15.0, 25.0
    if inside_rounded(x, y, left, top, right, bottom, 3):
        return iron((x - left) / (right - left))
    if 29.0 <= y <= 32.0:
        for k in range(6):
            tx = left + 3 + k * (right - left - 6) / 5
            if abs(x - tx) <= 0.6:
                return (0x9a, 0xa0, 0xa8)
    return PLATE


def render():
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = sample(px + (sx + 0.5) / SUPER, py + (sy + 0.5) / SUPER)
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(int(round(v / (SUPER * SUPER))) for v in acc))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    stride = (WIDTH * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "cmrcl.bmp", render())
