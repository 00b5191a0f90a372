"""The humanoid body on the Humanoid skeleton (T-pose, game coords, metres), its face, hair
and the clothing cuts. Every piece is a loft subdivided once, so the pieces are smooth and
low-poly; clothes are shells a centimetre or two outside the body."""
import math

from mathutils import Vector

from .geo import game_rot

L = ("LeftArm", "LeftArmRoll", "LeftForeArm", "LeftHand")
R = ("RightArm", "RightArmRoll", "RightForeArm", "RightForeArmRoll", "RightHand")

# Torso profile: y, half width, front depth, back depth, centre z.
TORSO = [
    (0.80, 0.085, 0.070, 0.070, 0.000),
    (0.85, 0.150, 0.090, 0.100, -0.005),
    (0.92, 0.163, 0.095, 0.108, -0.010),
    (1.00, 0.145, 0.085, 0.095, -0.005),
    (1.08, 0.118, 0.075, 0.075, 0.000),
    (1.15, 0.122, 0.080, 0.075, 0.005),
    (1.23, 0.140, 0.115, 0.085, 0.005),
    (1.30, 0.150, 0.105, 0.085, 0.000),
    (1.37, 0.150, 0.075, 0.075, -0.005),
    (1.42, 0.080, 0.050, 0.055, -0.005),
]
# Head profile: y, half width, front, back, centre z.
HEAD = [
    (1.515, 0.025, 0.025, 0.020, 0.055),
    (1.535, 0.060, 0.050, 0.050, 0.032),
    (1.565, 0.086, 0.085, 0.080, 0.012),
    (1.605, 0.102, 0.105, 0.100, 0.000),
    (1.645, 0.106, 0.110, 0.108, -0.005),
    (1.685, 0.100, 0.103, 0.106, -0.010),
    (1.718, 0.080, 0.083, 0.088, -0.012),
    (1.742, 0.045, 0.048, 0.052, -0.012),
]
HEAD_TOP = 1.752
# Arm (left; the right is mirrored): x, radius (y), radius (z).
ARM = [(-0.07, 0.048, 0.050), (-0.16, 0.047, 0.046), (-0.29, 0.040, 0.040), (-0.42, 0.033, 0.035),
       (-0.54, 0.031, 0.033), (-0.655, 0.022, 0.027)]
# Leg (left): y, radius, centre z.
LEG = [(0.93, 0.080, 0.000), (0.85, 0.082, 0.005), (0.68, 0.068, 0.005), (0.50, 0.048, 0.005),
       (0.40, 0.052, -0.005), (0.26, 0.043, 0.000), (0.12, 0.030, 0.005), (0.075, 0.030, 0.010)]


def ering(y, rx, zf, zb, zc, n=12, grow=0.0, x0=0.0):
    """Ring at height y whose front half reaches zc+zf and back half zc-zb."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        rz = zf if s > 0 else zb
        pts.append((x0 + (rx + grow) * c, y, zc + (rz + grow) * s))
    return pts


def profile_at(prof, y):
    """Interpolated (rx, zf, zb, zc) of a profile at height y."""
    if y <= prof[0][0]:
        return prof[0][1:]
    for a, b in zip(prof, prof[1:]):
        if a[0] <= y <= b[0]:
            t = (y - a[0]) / (b[0] - a[0])
            return tuple(a[k] + (b[k] - a[k]) * t for k in range(1, 5))
    return prof[-1][1:]


def surface_z(prof, x, y):
    """Front surface depth of a profile at (x, y)."""
    rx, zf, zb, zc = profile_at(prof, y)
    q = min(0.999, abs(x) / rx)
    return zc + zf * math.sqrt(1 - q * q)


def torso(b, mat, y0=0.80, y1=1.42, grow=0.0, n=12, hint=None, prof=None, flare=None):
    prof = prof or TORSO
    rows = [p for p in prof if y0 - 1e-6 <= p[0] <= y1 + 1e-6]
    if not rows or rows[0][0] > y0 + 1e-6:
        rows.insert(0, (y0,) + profile_at(prof, y0))
    if rows[-1][0] < y1 - 1e-6:
        rows.append((y1,) + profile_at(prof, y1))
    rings = []
    for (y, rx, zf, zb, zc) in rows:
        g = grow + (flare(y) if flare else 0.0)
        rings.append(ering(y, rx, zf, zb, zc, n, g))
    return rings


def arm_rings(grow=0.0, x0=-0.07, x1=-0.655, n=10, side=1):
    rows = [a for a in ARM if x1 - 1e-6 <= a[0] <= x0 + 1e-6]

    def at(x):
        for a, c in zip(ARM, ARM[1:]):
            if c[0] <= x <= a[0]:
                t = (x - a[0]) / (c[0] - a[0])
                return (x, a[1] + (c[1] - a[1]) * t, a[2] + (c[2] - a[2]) * t)
        return ARM[-1] if x < ARM[-1][0] else ARM[0]
    if not rows or rows[0][0] < x0 - 1e-6:
        rows.insert(0, at(x0))
    if rows[-1][0] > x1 + 1e-6:
        rows.append(at(x1))
    out = []
    for (x, ry, rz) in rows:
        out.append([(side * p[0], p[1], p[2]) for p in ring((x, 1.38, 0.0), ry + grow, rz + grow, n, axis="x")])
    return out


def leg_rings(grow=0.0, y0=0.93, y1=0.075, n=10, side=-1, flare=None):
    rows = [a for a in LEG if y1 - 1e-6 <= a[0] <= y0 + 1e-6]

    def at(y):
        for a, c in zip(LEG, LEG[1:]):
            if c[0] <= y <= a[0]:
                t = (y - a[0]) / (c[0] - a[0])
                return (y, a[1] + (c[1] - a[1]) * t, a[2] + (c[2] - a[2]) * t)
        return LEG[-1]
    if not rows or rows[0][0] < y0 - 1e-6:
        rows.insert(0, at(y0))
    if rows[-1][0] > y1 + 1e-6:
        rows.append(at(y1))
    out = []
    for (y, r, zc) in rows:
        g = grow + (flare(y) if flare else 0.0)
        out.append(ring((side * 0.09, y, zc), r + g, r + g, n))
    return out


def ring(c, r1, r2, n, axis="y"):
    from .geo import ring as gr
    return gr(c, r1, r2, n, axis)


def add_body(b, skin="skin", torso_from=0.80, legs_from=0.93):
    """Torso (from torso_from up; a cut's clothes hide the rest), legs, arms, hands, neck, head."""
    s = b.sub(1)
    s.loft(torso(s, skin, y0=torso_from), skin, cap0=torso_from <= 0.80)
    s.done()
    for side in (-1, 1):
        s = b.sub(0)
        s.loft(leg_rings(side=side, y0=legs_from, n=10), skin, cap0=True, cap1=True)
        s.done()
        s = b.sub(0)
        s.loft(arm_rings(side=side, n=10), skin, cap0=True, cap1=False)
        # hand: a mitten along x, fingers together, thumb forward
        hx = [(-0.655, 0.018, 0.026), (-0.68, 0.016, 0.032), (-0.72, 0.014, 0.035), (-0.76, 0.012, 0.033),
              (-0.80, 0.010, 0.026)]
        rings = [[(side * p[0], p[1], p[2]) for p in ring((x, 1.38, 0.0), ry, rz, 10, axis="x")] for x, ry, rz in hx]
        s.loft(rings, skin, cap0=False, pole1=(side * 0.822, 1.38, 0.0))
        s.cylinder((side * 0.665, 1.373, 0.02), (side * 0.715, 1.368, 0.05), 0.011, skin, segs=6, r1=0.008)
        s.done()
    s = b.sub(0)
    s.loft([ring((0, 1.37, -0.01), 0.042, 0.040, 8), ring((0, 1.47, -0.008), 0.040, 0.039, 8),
            ring((0, 1.56, -0.005), 0.039, 0.037, 8)], skin)
    s.done()
    add_head(b, skin)


def head_rings(grow=0.0, n=14, y_from=None):
    rows = [h for h in HEAD if y_from is None or h[0] >= y_from]
    return [ering(y, rx, zf, zb, zc, n, grow) for (y, rx, zf, zb, zc) in rows]


def add_head(b, skin="skin"):
    s = b.sub(1)
    s.loft(head_rings(n=12), skin, cap0=True, pole1=(0, HEAD_TOP, -0.012))
    # ears
    for side in (-1, 1):
        s.sphere((side * 0.103, 1.615, -0.01), (0.012, 0.026, 0.016), skin, segs=8, rings=5)
    s.done(hint_fn=lambda co: "Head")
    add_face(b, skin=skin)


def add_face(b, brows="brows", eyes="eyes", white="eyewhite", mouth="mouth", hint="Head", skin="skin"):
    """Big eyes (white, lens-coloured iris, pupil, a glint), lash lines, brows, nose and mouth."""
    s = b.sub(0)
    for side in (-1, 1):
        x, y = side * 0.040, 1.603
        z = surface_z(HEAD, x, y)
        yaw = math.degrees(math.atan2(x, 0.11))
        _ell(s, (x, y, z - 0.0035), (0.024, 0.029, 0.007), white, yaw)
        _ell(s, (x + side * 0.001, y - 0.002, z + 0.0010), (0.0175, 0.024, 0.005), eyes, yaw)
        _ell(s, (x + side * 0.001, y - 0.001, z + 0.0026), (0.0075, 0.011, 0.0032), "pupil", yaw, segs=8, rings=4)
        _ell(s, (x - side * 0.005, y + 0.010, z + 0.0052), (0.0045, 0.0045, 0.0012), white, yaw, segs=6, rings=3)
        _ell(s, (x, y + 0.026, z - 0.001), (0.027, 0.0045, 0.0045), brows, yaw, rot_z=-side * 8, segs=8, rings=4)
        zb = surface_z(HEAD, side * 0.043, 1.652)
        _ell(s, (side * 0.043, 1.652, zb - 0.002), (0.02, 0.0035, 0.004), brows, yaw, rot_z=-side * 6, segs=8, rings=4)
    zm = surface_z(HEAD, 0.0, 1.548)
    _ell(s, (0.0, 1.548, zm - 0.002), (0.011, 0.0035, 0.004), mouth, 0, segs=8, rings=4)
    zn = surface_z(HEAD, 0.0, 1.578)
    _ell(s, (0.0, 1.578, zn - 0.002), (0.005, 0.008, 0.006), skin, 0, segs=6, rings=4)
    s.done(hint_fn=lambda co: hint)


def _ell(s, c, r, mat, yaw, rot_z=0.0, segs=10, rings=6):
    """Ellipsoid rotated by yaw about y (degrees) and rot_z about z."""
    n0 = len(s.bm.verts)
    s.sphere(c, r, mat, segs=segs, rings=rings)
    m = game_rot((0, yaw, rot_z))
    from .space import b2g, g2b
    s.bm.verts.ensure_lookup_table()
    for v in s.bm.verts[n0:]:
        p = Vector(b2g(v.co)) - Vector(c)
        v.co = g2b(tuple(Vector(c) + m @ p))


# -- hair -----------------------------------------------------------------
def add_hair(b, mat="hair", style="long"):
    """Kirel's hair: a cap over the skull, a fringe, side locks and long back hair."""
    s = b.sub(1)
    g = 0.012
    # cap: head rings from the brow line up, pushed out; the front is cut by the fringe.
    rows = [h for h in HEAD if h[0] >= 1.585]
    rings = []
    for k, (y, rx, zf, zb, zc) in enumerate(rows):
        r = ering(y, rx, zf, zb, zc, 12, g + 0.004 * k)
        # the hairline rises over the forehead so the eyes stay free
        lift = (0.07, 0.04, 0.01)[k] if k < 3 else 0.0
        out = []
        for i, p in enumerate(r):
            f = max(0.0, math.sin(2 * math.pi * i / 12)) ** 2
            yy = p[1] + lift * f
            pr = profile_at(HEAD, yy)
            q = (p[0] / (pr[0] + g)) if pr[0] > 0 else 0
            out.append((p[0], yy, p[2] if f == 0 else pr[3] + (pr[1] + g + 0.004 * k) * math.sqrt(max(0.0, 1 - min(1, q * q))) * (1 if p[2] > pr[3] else -1)))
        rings.append(out)
    s.loft(rings, mat, cap0=False, pole1=(0, HEAD_TOP + g + 0.02, -0.015))
    s.done(hint_fn=lambda co: "Head")
    # back of the head down to the nape and the long hair
    s = b.sub(1)
    back = []
    for y, w, d, zc in [(1.62, 0.118, 0.13, -0.01), (1.55, 0.112, 0.12, -0.03), (1.47, 0.118, 0.085, -0.06),
                        (1.36, 0.13, 0.055, -0.085), (1.24, 0.13, 0.04, -0.10), (1.14, 0.11, 0.03, -0.105)]:
        pts = []
        for i in range(9):
            a = math.pi + math.pi * i / 8  # back half: from the left side round the back to the right
            pts.append((w * math.cos(a), y, zc + d * math.sin(a)))
        back.append(pts)
    # give it thickness: inner sheet
    rows = back
    inner = [[(p[0] * 0.86, p[1], p[2] + 0.02) for p in r] for r in rows]
    n = len(rows[0])
    vs_o = [s._verts(r, None) for r in rows]
    vs_i = [s._verts(r, None) for r in inner]
    for a, c in zip(range(len(rows) - 1), range(1, len(rows))):
        for i in range(n - 1):
            s._face([vs_o[a][i], vs_o[a][i + 1], vs_o[c][i + 1], vs_o[c][i]], mat)
            s._face([vs_i[a][i + 1], vs_i[a][i], vs_i[c][i], vs_i[c][i + 1]], mat)
    for k in range(len(rows) - 1):
        for i in (0, n - 1):
            s._face([vs_o[k][i], vs_i[k][i], vs_i[k + 1][i], vs_o[k + 1][i]], mat)
    for i in range(n - 1):
        s._face([vs_o[-1][i], vs_o[-1][i + 1], vs_i[-1][i + 1], vs_i[-1][i]], mat)
    s.done(hint_fn=lambda co: "Head")
    # fringe: five locks over the forehead, and two side locks framing the face
    for k in range(-2, 3):
        x = k * 0.034
        zt = surface_z(HEAD, x, 1.70) + 0.01
        zb_ = surface_z(HEAD, x, 1.64) + 0.012
        s = b.sub(1)
        w = 0.03
        s.loft([ring_lock(x, 1.728, zt - 0.012, w, 0.007), ring_lock(x, 1.69, zb_ + 0.004, w * 0.85, 0.006),
                ring_lock(x + k * 0.004, 1.662, zb_ + 0.0, w * 0.3, 0.003)], mat, cap0=True, cap1=True)
        s.done(hint_fn=lambda co: "Head")
    for side in (-1, 1):
        s = b.sub(1)
        s.loft([ring_lock(side * 0.108, 1.66, 0.03, 0.022, 0.016, axis_x=True),
                ring_lock(side * 0.112, 1.57, 0.045, 0.024, 0.014, axis_x=True),
                ring_lock(side * 0.112, 1.47, 0.05, 0.018, 0.011, axis_x=True),
                ring_lock(side * 0.108, 1.40, 0.05, 0.006, 0.004, axis_x=True)], mat)
        s.done(hint_fn=lambda co: "Head")


def ring_lock(x, y, z, w, t, axis_x=False, n=6):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        if axis_x:
            pts.append((x + t * math.cos(a), y, z + w * math.sin(a)))
        else:
            pts.append((x + w * math.cos(a), y, z + t * math.sin(a)))
    return pts


def add_scalp(b, mat="hair"):
    """Short hair: the cap and the back of the head down to the nape (NPCs' own hair is placed
    as separate pieces on top)."""
    g = 0.010
    s = b.sub(1)
    rows = [h for h in HEAD if h[0] >= 1.585]
    rings = []
    for k, (y, rx, zf, zb, zc) in enumerate(rows):
        r = ering(y, rx, zf, zb, zc, 12, g + 0.003 * k)
        lift = (0.075, 0.045, 0.012)[k] if k < 3 else 0.0
        out = []
        for i, p in enumerate(r):
            f = max(0.0, math.sin(2 * math.pi * i / 12)) ** 2
            yy = p[1] + lift * f
            pr = profile_at(HEAD, yy)
            q = (p[0] / (pr[0] + g)) if pr[0] > 0 else 0
            zz = p[2] if f == 0 else pr[3] + (pr[1] + g + 0.003 * k) * math.sqrt(max(0.0, 1 - min(1, q * q)))
            out.append((p[0], yy, zz))
        rings.append(out)
    # the back reaches down to the nape
    low = ering(1.53, 0.095, 0.0, 0.095, -0.01, 12, g)
    low = [(p[0], p[1] + (0.08 * max(0.0, math.sin(2 * math.pi * i / 12)) ** 0.5), p[2]) for i, p in enumerate(low)]
    s.loft([low] + rings, mat, cap0=False, pole1=(0, HEAD_TOP + g + 0.02, -0.015))
    s.done(hint_fn=lambda co: "Head")
