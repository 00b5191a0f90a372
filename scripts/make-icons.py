#!/usr/bin/env python3
"""Draws the game's icon (a crescent moon over a violet moor, a cat's ears on
the horizon) at the sizes the desktop uses, as PNG files in assets/icons/.
Pure Python (zlib and struct); re-running it gives the same bytes."""
import math
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "icons")


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))




def pixel(u, v):
    """Colour (r, g, b, a) of the point (u, v) in 0..1, v down."""
    # Rounded square plate.
    r = 0.18
    cx, cy = min(max(u, r), 1 - r), min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return None
    # Sky: deep violet to dusk towards the horizon.
    t = v
    sky = (int(40 + 60 * t), int(22 + 30 * t), int(70 + 60 * t))
    # Crescent moon.
    if (u - 0.62) ** 2 + (v - 0.34) ** 2 < 0.19 ** 2 and (u - 0.70) ** 2 + (v - 0.28) ** 2 > 0.16 ** 2:
        return (250, 236, 190, 255)
    # The moor: a low hill; on it a cat's head with two ears.
    hill = 0.74 + 0.05 * math.sin(u * 6.0)
    cat = (u - 0.32) ** 2 / 0.012 + (v - 0.70) ** 2 / 0.008 < 1.0
    ear_l = v < 0.66 and v > 0.52 and abs(u - 0.255) < (v - 0.52) * 0.45
    ear_r = v < 0.66 and v > 0.52 and abs(u - 0.385) < (v - 0.52) * 0.45
    if v > hill or cat or ear_l or ear_r:
        return (24, 14, 36, 255)
    return sky + (255,)


def draw(size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            n = 4
            for i in range(n):
                for j in range(n):
                    c = pixel((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size)
                    if c:
                        a = c[3] / 255.0
                        for k in range(3):
                            acc[k] += c[k] * a
                        acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3] > 0:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return png(size, size, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(OUT, "vexmoor-%d.png" % size), "wb") as f:
            f.write(draw(size))
    print("make-icons: wrote %s" % ", ".join("vexmoor-%d.png" % s for s in SIZES))


if __name__ == "__main__":
    main()
