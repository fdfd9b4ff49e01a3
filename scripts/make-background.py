#!/usr/bin/env python3
"""Draws the main window's neutral background picture (a soft green-grey gradient with a
faint leaf) as src/frame/resources/Achtergrond.png. Only the standard library is used."""
import math
import struct
import sys
import zlib

W, H = 1280, 800
TOP = (236, 241, 233)
BOTTOM = (196, 211, 190)
LEAF = (176, 196, 168)


def leaf_strength(x, y):
    # A leaf lying diagonally in the lower right: inside an ellipse, with a faint midrib.
    cx, cy = W * 0.72, H * 0.62
    angle = math.radians(-32)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(angle) - dy * math.sin(angle)
    v = dx * math.sin(angle) + dy * math.cos(angle)
    a, b = W * 0.26, H * 0.16
    # Pointed ends: the half-width shrinks towards both tips.
    if abs(u) >= a:
        return 0.0
    half = b * math.sqrt(1 - (u / a) ** 2) * (1 - 0.35 * (u / a) ** 2)
    if abs(v) > half:
        edge = abs(v) - half
        return max(0.0, 1 - edge / 3) * 0.6
    inside = 0.45
    if abs(v) < 1.5:
        inside = 0.8
    return inside


def pixel(x, y):
    t = y / (H - 1)
    shade = 1 - 0.05 * (((x - W / 2) / (W / 2)) ** 2)
    base = [(TOP[i] * (1 - t) + BOTTOM[i] * t) * shade for i in range(3)]
    s = leaf_strength(x, y) * 0.35
    return bytes(int(round(base[i] * (1 - s) + LEAF[i] * s)) for i in range(3))


def main(path):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows += pixel(x, y)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/frame/resources/Achtergrond.png")
