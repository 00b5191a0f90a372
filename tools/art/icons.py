#!/usr/bin/env python3
"""Draws the HUD's action-button icons as white shapes with a soft dark outline on a
transparent background, 128 x 128 RGBA PNG files in assets/ui/icons/ (katana, bolt,
crosshair, heart, cat, jump, drag, crawl). Shapes are signed distances evaluated with numpy, so
the result is the same on every machine.

python3 tools/art/icons.py [--out DIR]
python3 tools/art/icons.py --compare COMMITTED_DIR REBUILT_DIR"""
import os
import struct
import sys
import zlib

import numpy as np

N = 128
ys, xs = np.mgrid[0:N, 0:N].astype(np.float64)
X = (xs + 0.5) / N * 2 - 1  # -1 .. 1, +y up
Y = 1 - (ys + 0.5) / N * 2


def seg(ax, ay, bx, by, r):
    px, py = X - ax, Y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
    return np.hypot(px - dx * t, py - dy * t) - r


def circle(cx, cy, r):
    return np.hypot(X - cx, Y - cy) - r


def ring(cx, cy, r, w):
    return np.abs(np.hypot(X - cx, Y - cy) - r) - w


def poly(pts):
    """Signed distance to a convex or simple polygon (negative inside)."""
    d = np.full(X.shape, np.inf)
    inside = np.zeros(X.shape, bool)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = np.minimum(d, seg(ax, ay, bx, by, 0))
        cond = ((ay > Y) != (by > Y)) & (X < (bx - ax) * (Y - ay) / (by - ay + 1e-12) + ax)
        inside ^= cond
    return np.where(inside, -d, d)


def union(*ds):
    return np.minimum.reduce(ds)


def minus(a, b):
    return np.maximum(a, -b)


def katana():
    blade = seg(-0.55, -0.55, 0.62, 0.62, 0.06)
    guard = seg(-0.62, -0.38, -0.38, -0.62, 0.06)
    grip = seg(-0.58, -0.58, -0.85, -0.85, 0.075)
    return union(blade, guard, grip)


def bolt():
    shaft = seg(-0.7, -0.7, 0.45, 0.45, 0.045)
    head = poly([(0.75, 0.75), (0.32, 0.58), (0.58, 0.32)])
    vanes = union(poly([(-0.55, -0.55), (-0.85, -0.45), (-0.78, -0.38), (-0.45, -0.45)]),
                  poly([(-0.55, -0.55), (-0.45, -0.85), (-0.38, -0.78), (-0.45, -0.45)]))
    return union(shaft, head, vanes)


def crosshair():
    return union(ring(0, 0, 0.55, 0.05), seg(0, 0.3, 0, 0.85, 0.05), seg(0, -0.3, 0, -0.85, 0.05),
                 seg(0.3, 0, 0.85, 0, 0.05), seg(-0.3, 0, -0.85, 0, 0.05), circle(0, 0, 0.08))


def heart():
    lobes = union(circle(-0.3, 0.25, 0.35), circle(0.3, 0.25, 0.35))
    tip = poly([(-0.62, 0.12), (0.62, 0.12), (0.0, -0.72)])
    return union(lobes, tip)


def cat():
    head = circle(0, -0.1, 0.55)
    ears = union(poly([(-0.55, 0.1), (-0.5, 0.8), (-0.12, 0.38)]), poly([(0.55, 0.1), (0.5, 0.8), (0.12, 0.38)]))
    face = union(circle(-0.2, -0.02, 0.08), circle(0.2, -0.02, 0.08), poly([(-0.07, -0.2), (0.07, -0.2), (0, -0.28)]))
    return minus(union(head, ears), face)


def jump():
    arrow = poly([(0, 0.85), (-0.55, 0.2), (-0.2, 0.2), (-0.2, -0.35), (0.2, -0.35), (0.2, 0.2), (0.55, 0.2)])
    ground = seg(-0.6, -0.7, 0.6, -0.7, 0.06)
    return union(arrow, ground)


def hand():
    palm = poly([(-0.45, -0.05), (0.4, -0.05), (0.32, -0.65), (-0.35, -0.65)])
    fingers = union(seg(-0.33, 0.0, -0.36, 0.5, 0.1), seg(-0.1, 0.0, -0.1, 0.7, 0.1),
                    seg(0.13, 0.0, 0.15, 0.65, 0.1), seg(0.34, -0.05, 0.4, 0.42, 0.09))
    thumb = seg(-0.4, -0.4, -0.75, 0.0, 0.11)
    return union(palm, fingers, thumb, circle(0, -0.3, 0.38))


def crawl():
    """Lying flat under a low bar."""
    bar = seg(-0.75, 0.3, 0.75, 0.3, 0.05)
    ground = seg(-0.85, -0.62, 0.85, -0.62, 0.05)
    head = circle(0.6, -0.28, 0.15)
    torso = seg(0.38, -0.36, -0.28, -0.38, 0.11)
    arm = union(seg(0.32, -0.36, 0.5, -0.5, 0.065), seg(0.5, -0.5, 0.78, -0.5, 0.06))
    leg = union(seg(-0.28, -0.38, -0.55, -0.16, 0.08), seg(-0.55, -0.16, -0.82, -0.46, 0.075))
    return union(bar, ground, head, torso, arm, leg)


ICONS = {"katana": katana, "bolt": bolt, "crosshair": crosshair, "heart": heart, "cat": cat, "jump": jump,
         "drag": hand, "crawl": crawl}


def render(d):
    px = 2.0 / N
    fill = np.clip(0.5 - d / px, 0, 1)
    outline = np.clip(0.5 - (d - 0.07) / px, 0, 1) * 0.75
    a = np.maximum(fill, outline)
    rgb = np.where(a[..., None] > 0, (fill / np.maximum(a, 1e-6))[..., None], 0.0)
    col = rgb * 0.98 + (1 - rgb) * 0.08
    img = np.dstack([col, col, col, a[..., None]])
    return (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)


def write_png(path, img):
    h, w, _ = img.shape
    raw = b"".join(b"\x00" + img[y].tobytes() for y in range(h))

    def chunk(t, data):
        c = struct.pack(">I", len(data)) + t + data
        return c + struct.pack(">I", zlib.crc32(t + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        t = data[pos + 4:pos + 8]
        if t == b"IHDR":
            w, h = struct.unpack(">II", data[pos + 8:pos + 16])
        elif t == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw = np.frombuffer(zlib.decompress(idat), np.uint8).reshape(h, w * 4 + 1)
    if np.any(raw[:, 0]):
        raise ValueError(f"{path}: filtered rows (not written by this script)")
    return raw[:, 1:].reshape(h, w, 4)


def main(argv):
    if "--compare" in argv:
        i = argv.index("--compare")
        ref, new = argv[i + 1], argv[i + 2]
        bad = 0
        for name in ICONS:
            f = name + ".png"
            try:
                a, b = read_png(os.path.join(ref, f)), read_png(os.path.join(new, f))
                diff = 0 if a.shape != b.shape else int(np.abs(a.astype(int) - b).max())
                if a.shape != b.shape or diff > 2:
                    print(f"MISMATCH icon {f}: differs by {diff}")
                    bad += 1
            except (OSError, ValueError) as e:
                print(f"MISMATCH icon {f}: {e}")
                bad += 1
        print(f"checked {len(ICONS)} icons, {bad} mismatches")
        return 1 if bad else 0
    out = argv[argv.index("--out") + 1] if "--out" in argv else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ui", "icons")
    os.makedirs(out, exist_ok=True)
    for name, fn in ICONS.items():
        write_png(os.path.join(out, name + ".png"), render(fn()))
    print("wrote", len(ICONS), "icons to", os.path.normpath(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
