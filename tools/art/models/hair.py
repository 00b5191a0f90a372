"""The NPCs' hair pieces (NpcHairPieces.json): one file, Hair.glb, one node per piece shape.

Each node is modelled in the unit space of the primitive it replaces, so a piece object keeps
its position, rotation and scale and draws the model where the primitive was (the primitive
stays its fallback): Sphere 1 across (x, y, z in -0.5..0.5), Capsule and Cylinder 1 across and
2 high (y in -1..1), Cone from its base (radius 0.5) at z = 1 to its tip at z = 0.

The hair material is named `hairBlonde`, the texture the pieces' slot shows, so the slot's
colour and the tint the appearance code sets (`colorCustom`) colour the model; hair ties are a
fixed material (`hairtie`)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import bmesh  # noqa: E402

import vexart  # noqa: E402
from vexart import ao, export, geo, mats  # noqa: E402

out = vexart.out_dir()
export.reset()

HAIR = "hairBlonde"
TIE = "hairtie"


def grooves(phi, count, depth):
    """Radial factor for strands: 1 on a strand's ridge, 1 - depth between strands."""
    return 1.0 - depth * (0.5 - 0.5 * math.cos(count * phi))


def shell(b, radii, segs, rings, factor, y_of=None, center=(0, 0, 0), mat=HAIR):
    """A closed ellipsoid-like surface: ring k at latitude t, point at longitude phi
    (phi = 0 at +x, pi/2 at the back -z); factor(t, phi) scales it radially, y_of(t, phi)
    (optional) gives its height instead of the ellipsoid's."""
    cx, cy, cz = center
    rx, ry, rz = radii
    rows = []
    for k in range(1, rings):
        t = -math.pi / 2 + math.pi * k / rings
        row = []
        for i in range(segs):
            phi = 2 * math.pi * i / segs
            f = factor(t, phi)
            y = cy + (y_of(t, phi) if y_of else ry * math.sin(t))
            row.append((cx + rx * math.cos(t) * math.cos(phi) * f, y, cz - rz * math.cos(t) * math.sin(phi) * f))
        rows.append(row)
    bottom = (cx, cy + (y_of(-math.pi / 2, 0) if y_of else -ry), cz)
    b.loft(rows, mat, pole0=bottom, pole1=(cx, cy + ry, cz))


def lathe_y(b, profile, segs, factor=lambda y, phi: 1.0, offset=lambda y: (0.0, 0.0), mat=HAIR, top=None,
            bottom=None, flat=1.0):
    """Rings along y from the profile [(y, radius)] top to bottom; factor(y, phi) scales each
    point radially, offset(y) moves the ring's centre in (x, z); flat squeezes z."""
    rows = []
    for y, r in profile:
        ox, oz = offset(y)
        rows.append([(ox + r * math.cos(2 * math.pi * i / segs) * factor(y, 2 * math.pi * i / segs), y,
                      oz - flat * r * math.sin(2 * math.pi * i / segs) * factor(y, 2 * math.pi * i / segs))
                     for i in range(segs)])
    (tx, tz), (bx, bz) = offset(profile[0][0]), offset(profile[-1][0])
    b.loft(rows, mat, pole0=(tx, top, tz) if top is not None else None,
           pole1=(bx, bottom, bz) if bottom is not None else None, cap0=top is None, cap1=bottom is None)


def tie(b, y0, y1, r, offset=(0.0, 0.0)):
    ox, oz = offset
    b.cylinder((ox, y0, oz), (ox, y1, oz), r, TIE, segs=10)


# -- sphere space -------------------------------------------------------------------------

def top(b):
    # The crown: strands run from the crown down the sides; the grooves fade at the crown.
    shell(b, (0.5, 0.5, 0.5), 20, 10, lambda t, phi: grooves(phi, 14, 0.06 * math.cos(t) ** 0.5))


def fringe(b):
    # Bangs: a flattened cap whose lower edge falls in pointed locks.
    def y_of(t, phi):
        y = 0.5 * math.sin(t)
        if t < 0:
            lock = abs(math.cos(3.5 * phi))  # seven points around
            y *= 0.55 + 0.45 * lock
        return y
    shell(b, (0.5, 0.5, 0.5), 28, 8, lambda t, phi: grooves(phi, 14, 0.05 * math.cos(t)), y_of=y_of)


def back_round(b):
    # The short back of a twin-tail cut: rounded, ending in soft points at the nape.
    def y_of(t, phi):
        y = 0.5 * math.sin(t)
        if t < 0:
            y *= 0.7 + 0.3 * abs(math.cos(2.5 * phi))
        return y
    shell(b, (0.5, 0.5, 0.5), 20, 8, lambda t, phi: grooves(phi, 10, 0.07 * math.cos(t)), y_of=y_of)


def bun(b):
    # A bun wound in a spiral.
    shell(b, (0.5, 0.5, 0.5), 16, 9, lambda t, phi: 1.0 - 0.1 * (0.5 - 0.5 * math.cos(5 * phi + 5 * t)))


def wing(b):
    # A swept lock: round at the top, drawn to a point at the bottom front.
    prof = []
    for k in range(9):
        s = k / 8
        y = 0.5 - s
        r = 0.55 * math.sin(math.pi * (0.04 + 0.96 * s)) ** 0.6 * (1.0 - 0.5 * s)
        prof.append((y, max(r, 0.02)))
    lathe_y(b, prof, 14, factor=lambda y, phi: grooves(phi, 6, 0.08), offset=lambda y: (0.0, 0.25 * (0.5 - y) ** 2),
            top=0.5, bottom=-0.5)


# -- capsule space (y -1..1) -----------------------------------------------------------------

def tail(b):
    # A tail: gathered in a tie at the top, full in the middle, tapering to a point.
    prof = [(0.98, 0.16), (0.88, 0.26), (0.7, 0.42), (0.45, 0.5), (0.15, 0.47), (-0.2, 0.4), (-0.5, 0.3),
            (-0.75, 0.18), (-0.92, 0.07)]
    lathe_y(b, prof, 14, factor=lambda y, phi: grooves(phi + y, 7, 0.12), offset=lambda y: (0.0, -0.08 * (1 - y) ** 2 / 4),
            top=1.0, bottom=-1.0)
    tie(b, 0.8, 0.93, 0.3)


def side(b):
    # A side lock: from the temple down, narrowing to a point.
    prof = [(0.95, 0.42), (0.6, 0.5), (0.2, 0.46), (-0.2, 0.38), (-0.55, 0.26), (-0.8, 0.14), (-0.93, 0.05)]
    lathe_y(b, prof, 12, factor=lambda y, phi: grooves(phi, 5, 0.12), top=1.0, bottom=-1.0, flat=0.8)


def long_back(b, lobes=6):
    # Hair falling down the back: flat, in strands, with pointed ends.
    prof = [(0.97, 0.36), (0.8, 0.47), (0.4, 0.5), (0.0, 0.5), (-0.4, 0.48), (-0.7, 0.42)]
    lathe_y(b, prof, 24, factor=lambda y, phi: grooves(phi, 12, 0.06), top=1.0, flat=0.9)
    # The ends: one point per lock along the bottom edge.
    for i in range(lobes):
        x = -0.36 + 0.72 * i / (lobes - 1)
        b.cylinder((x * 1.05, -0.62, 0.0), (x * 1.1, -0.98, 0.0), 0.13, HAIR, segs=6, r1=0.01)


def braid(b):
    # A braid: crossing lobes down its length, a tie and a tuft at the end.
    n = 6
    for k in range(n):
        y = 0.82 - k * 0.27
        r = 0.44 - 0.03 * k
        side_x = 0.06 if k % 2 else -0.06
        b.sphere((side_x, y, 0), (r, 0.2, r * 0.9), HAIR, segs=10, rings=6)
    tie(b, -0.72, -0.62, 0.22)
    b.cylinder((0, -0.72, 0), (0, -0.99, 0), 0.25, HAIR, segs=8, r1=0.05)


# -- cylinder space (y -1..1) ----------------------------------------------------------------

def bob(b):
    # A bob: a shell round the back and sides, open in front for the face, the hem turned
    # slightly in; strands in ridges.
    n = 22
    a0, a1 = math.radians(-35), math.radians(215)  # around the back, leaving the front open
    rows = []
    for y, r in ((1.0, 0.4), (0.6, 0.47), (0.0, 0.5), (-0.6, 0.5), (-0.88, 0.47), (-1.0, 0.43)):
        outer, inner = [], []
        for i in range(n):
            a = a0 + (a1 - a0) * i / (n - 1)
            f = grooves(a, 24, 0.05)
            outer.append((r * f * math.cos(a), y, -r * f * math.sin(a)))
            ri = r - 0.09
            inner.append((ri * math.cos(a), y, -ri * math.sin(a)))
        rows.append(outer + inner[::-1])
    b.loft(rows, HAIR)


# -- cone space (base at z = 1, tip at z = 0) -----------------------------------------------

def spikes(b):
    # A spiky tuft swept forward: the root at the tip of the cone, five spikes at its base.
    b.sphere((0, 0, 0.42), (0.32, 0.3, 0.42), HAIR, segs=10, rings=6)
    for i in range(5):
        a = 2 * math.pi * i / 5 + math.pi / 2
        x, y = 0.26 * math.cos(a), 0.26 * math.sin(a)
        b.cylinder((x * 0.5, y * 0.5, 0.35), (x * 1.5, y * 1.5, 1.0), 0.17, HAIR, segs=6, r1=0.01)


PIECES = [
    ("HairTop", top), ("HairFringe", fringe), ("HairBackRound", back_round), ("HairBun", bun),
    ("HairWing", wing), ("HairTail", tail), ("HairSide", side), ("HairLong", long_back),
    ("HairBack", lambda b: long_back(b, lobes=5)), ("HairBraid", braid), ("HairBob", bob),
    ("HairSpikes", spikes),
]

objs = []
for node, make in PIECES:
    b = geo.Builder()
    make(b)
    bmesh.ops.remove_doubles(b.bm, verts=list(b.bm.verts), dist=1e-5)
    bmesh.ops.recalc_face_normals(b.bm, faces=list(b.bm.faces))
    b.hints = [None] * len(b.bm.verts)
    objs.append(geo.to_object(b, node, auto_smooth=70.0))
# Each piece has its own unit space: each is baked on its own (the strands' grooves and the
# locks shade a little).
for o in objs:
    ao.bake([o], distance=0.35, strength=0.6)
export.glb(os.path.join(out, "Hair.glb"), objs)
