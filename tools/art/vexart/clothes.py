"""The four cuts (and the NPC uniforms) as shells around the body.

Material rules: the cut's main cloth is `outfit` (`uniform` on NPC bodies); the ribbon, the
sailor collar's stripes and the blazers' plaid skirt are `<slot>_accent`, drawn in the texture's
second colour; the white shirt under a blazer is the fixed `cloth`."""
import math

from . import body


from .body import arm_rings, ering, leg_rings, profile_at, torso, TORSO, ring

SKIRT_BONES = ("Hips", "Spine", "LeftUpLeg", "RightUpLeg")


def shell_torso(b, mat, y0, y1, grow, flare=None, cap0=False, n=12):
    s = b.sub(1)
    s.loft(torso(s, mat, y0=y0, y1=y1, grow=grow, n=n, flare=flare), mat, cap0=cap0, cap1=False)
    s.done()


def sleeves(b, mat, x1, grow, cuff=None, flare=0.0):
    for side in (-1, 1):
        s = b.sub(0)
        rings = arm_rings(grow=grow, x0=-0.06, x1=x1, side=side, n=10)
        if flare:
            last = rings[-1]
            cx = sum(p[0] for p in last) / len(last)
            rings[-1] = [(p[0], 1.38 + (p[1] - 1.38) * (1 + flare), p[2] * (1 + flare)) for p in last]
        s.loft(rings, mat, cap0=False, cap1=False)
        s.done()
        if cuff:
            s = b.sub(0)
            x = x1 + 0.02
            r = arm_rings(grow=grow + 0.004, x0=x + 0.02, x1=x - 0.005, side=side, n=10)
            s.loft(r, cuff, cap0=False, cap1=False)
            s.done()


def underwear(b, mat="underwear"):
    s = b.sub(1)
    s.loft(torso(s, mat, y0=0.80, y1=1.03, grow=0.006), mat, cap0=True, cap1=False)
    s.done()


def socks_shoes(b, socks="socks", shoes="shoes", top=0.44):
    for side in (-1, 1):
        if socks:
            s = b.sub(0)
            rings = leg_rings(grow=0.004, y0=top, y1=0.075, side=side)
            s.loft(rings, socks, cap0=False, cap1=True)
            s.done()
        s = b.sub(0)
        x = side * 0.09
        rows = []
        for z, w, h, y0 in [(-0.055, 0.030, 0.040, 0.0), (-0.035, 0.042, 0.075, 0.0), (0.03, 0.045, 0.065, 0.0),
                            (0.10, 0.046, 0.048, 0.0), (0.15, 0.036, 0.035, 0.0), (0.175, 0.018, 0.02, 0.0)]:
            pts = []
            for i in range(10):
                a = 2 * math.pi * i / 10
                yy = y0 + h * 0.5 + h * 0.5 * math.sin(a)
                pts.append((x + w * math.cos(a), max(0.0, yy), z))
            rows.append(pts)
        s.loft(rows, shoes)
        s.done(hint_fn=lambda co, f=("LeftFoot" if side < 0 else "RightFoot"): f)


def skirt(b, mat, top=1.02, hem=0.66, r_hem=(0.27, 0.24), pleats=24, inner=True):
    rx, zf, zb, zc = profile_at(TORSO, top)
    s = b.sub(0)
    rows = []
    ys = [top, top - 0.03, top - 0.09, top - 0.17, (top + hem) / 2 - 0.03, hem + 0.05, hem]
    for k, y in enumerate(ys):
        t = (top - y) / (top - hem)
        pts = []
        for i in range(pleats):
            a = 2 * math.pi * i / pleats
            c, sn = math.cos(a), math.sin(a)
            w = (rx + 0.022) * (1 - t) + r_hem[0] * t
            d = ((zf if sn > 0 else zb) + 0.022) * (1 - t) + r_hem[1] * t
            pl = (0.012 * t + 0.002) * (1 if i % 2 else -1)
            pts.append(((w + pl) * c, y, zc + (d + pl) * sn))
        rows.append(pts)
    s.loft(rows, mat, cap0=False, cap1=False)
    if inner:
        inn = [[(p[0] * 0.97, p[1], p[2] * 0.97) for p in r] for r in rows]
        s.loft(list(reversed(inn)), mat, cap0=False, cap1=False)
    s.done(hint_fn=lambda co: SKIRT_BONES)


def sailor_collar(b, mat, stripe):
    """The square collar on the back and its two lapels meeting at the chest."""
    s = b.sub(0)
    # back flap: follows the back at 1.24..1.41
    for y0, y1, w, m, g in [(1.245, 1.415, 0.135, mat, 0.020), (1.255, 1.262, 0.120, stripe, 0.0215)]:
        rows = []
        for y in (y0, (y0 + y1) / 2, y1):
            rx, zf, zb, zc = profile_at(TORSO, y)
            pts = []
            for i in range(7):
                x = -w + 2 * w * i / 6
                q = min(0.98, abs(x) / (rx + g))
                pts.append((x, y, zc - (zb + g) * math.sqrt(1 - q * q)))
            rows.append(pts)
        _sheet(s, rows, m)
    # lapels: strips from the shoulder round to the V at the chest
    for side in (-1, 1):
        rows = []
        for t in (0.0, 0.35, 0.7, 1.0):
            y = 1.41 - 0.15 * t
            x_in = side * (0.07 - 0.07 * t)
            x_out = side * (0.13 - 0.06 * t)
            pr = profile_at(TORSO, y)
            pts = []
            for x in (x_in, (x_in + x_out) / 2, x_out):
                q = min(0.98, abs(x) / (pr[0] + 0.02))
                pts.append((x, y, pr[3] + (pr[1] + 0.02) * math.sqrt(1 - q * q)))
            rows.append(pts)
        _sheet(s, rows, mat)
    s.done()


def _sheet(s, rows, mat, thick=0.004):
    """A thin two-sided sheet through rows of points (pushed out along the body's radial)."""
    vo = [s._verts(r, None) for r in rows]
    vi = [s._verts([(p[0] * 0.97, p[1], p[2] * 0.97) for p in r], None) for r in rows]
    for a in range(len(rows) - 1):
        for i in range(len(rows[0]) - 1):
            s._face([vo[a][i], vo[a][i + 1], vo[a + 1][i + 1], vo[a + 1][i]], mat)
            s._face([vi[a][i + 1], vi[a][i], vi[a + 1][i], vi[a + 1][i + 1]], mat)


def ribbon(b, mat, y=1.265, z=None, small=False):
    """A bow at the chest: knot, two loops and two tails."""
    pr = profile_at(TORSO, y)
    z = pr[3] + pr[1] + 0.03 if z is None else z
    k = 0.7 if small else 1.0
    s = b.sub(1)
    s.sphere((0, y, z), (0.014 * k, 0.012 * k, 0.01), mat, segs=6, rings=4)
    for side in (-1, 1):
        s.sphere((side * 0.032 * k, y + 0.004, z - 0.004), (0.03 * k, 0.016 * k, 0.008), mat, segs=6, rings=4)
        s.loft([ring((side * 0.01, y - 0.01, z - 0.002), 0.012 * k, 0.004, 6),
                ring((side * 0.03, y - 0.07 * k, z - 0.006), 0.015 * k, 0.004, 6)], mat)
    s.done()


def blazer_lapels(b, mat, shirt, y_v=1.20):
    """Blazer front: a shirt triangle in the V and the lapels on either side."""
    s = b.sub(0)
    rows = []
    for y in (y_v, 1.30, 1.42):
        pr = profile_at(TORSO, y)
        w = 0.09 * (y - y_v) / (1.42 - y_v) + 0.005
        pts = []
        for i in range(5):
            x = -w + 2 * w * i / 4
            q = min(0.98, abs(x) / (pr[0] + 0.026))
            pts.append((x, y, pr[3] + (pr[1] + 0.026) * math.sqrt(1 - q * q)))
        rows.append(pts)
    _sheet(s, rows, shirt)
    for side in (-1, 1):
        rows = []
        for t in (0.0, 0.5, 1.0):
            y = y_v + (1.42 - y_v) * t
            pr = profile_at(TORSO, y)
            x_in = side * (0.09 * t + 0.005)
            x_out = side * (0.09 * t + 0.05 - 0.02 * t)
            pts = []
            for x in (x_in, x_out):
                q = min(0.98, abs(x) / (pr[0] + 0.03))
                pts.append((x, y, pr[3] + (pr[1] + 0.032) * math.sqrt(1 - q * q)))
            rows.append(pts)
        _sheet(s, rows, mat)
    s.done()


def buttons(b, mat, xs=(0.0,), ys=(1.10, 1.16), grow=0.03):
    s = b.sub(0)
    for y in ys:
        pr = profile_at(TORSO, y)
        for x in xs:
            s.sphere((x, y, pr[3] + pr[1] + grow), (0.007, 0.007, 0.004), mat, segs=6, rings=4)
    s.done()


# -- the cuts ------------------------------------------------------------------
def cut_schoolwear_000(b, o="outfit"):
    """Winter sailor: long sleeves, square collar with a stripe, ribbon, pleated skirt."""
    shell_torso(b, o, 1.0, 1.42, 0.011)
    sleeves(b, o, -0.62, 0.011, cuff=o + "_accent")
    sailor_collar(b, o, o + "_accent")
    ribbon(b, o + "_accent")
    skirt(b, o)


def cut_schoolwear_200(b, o="outfit"):
    """Summer sailor: short flared sleeves, collar, ribbon, skirt."""
    shell_torso(b, o, 1.0, 1.42, 0.011)
    sleeves(b, o, -0.27, 0.012, cuff=o + "_accent", flare=0.25)
    sailor_collar(b, o, o + "_accent")
    ribbon(b, o + "_accent")
    skirt(b, o, hem=0.68)


def cut_blazer_000(b, o="outfit"):
    """Winter blazer: jacket to the hips, long sleeves, lapels over a white shirt, plaid skirt."""
    shell_torso(b, o, 0.92, 1.42, 0.026, flare=lambda y: max(0.0, (1.02 - y)) * 0.6)
    sleeves(b, o, -0.63, 0.018)
    blazer_lapels(b, o, "cloth")
    ribbon(b, o + "_accent", y=1.33, small=True, z=None)
    buttons(b, "gold", ys=(1.06, 1.13))
    skirt(b, o + "_accent", hem=0.64)


def cut_blazer_200(b, o="outfit"):
    """Summer blazer: a sleeveless vest over a short-sleeved white shirt, ribbon, plaid skirt."""
    shell_torso(b, "cloth", 0.97, 1.42, 0.010)
    sleeves(b, "cloth", -0.28, 0.010)
    shell_torso(b, o, 0.96, 1.36, 0.020, flare=lambda y: max(0.0, (1.03 - y)) * 0.8)
    blazer_lapels(b, o, "cloth", y_v=1.16)
    ribbon(b, o + "_accent", y=1.33, small=True)
    skirt(b, o + "_accent", hem=0.66)


CUTS = {
    "schoolwear_000": cut_schoolwear_000,
    "schoolwear_200": cut_schoolwear_200,
    "blazer_000": cut_blazer_000,
    "blazer_200": cut_blazer_200,
}


def cut_teacher(b, o="uniform"):
    """A teacher's suit: jacket over a white shirt, a knee-long straight skirt."""
    shell_torso(b, o, 0.92, 1.42, 0.026, flare=lambda y: max(0.0, (1.02 - y)) * 0.6)
    sleeves(b, o, -0.63, 0.018)
    blazer_lapels(b, o, "cloth")
    buttons(b, "gold", ys=(1.06, 1.13))
    skirt(b, o, hem=0.48, r_hem=(0.19, 0.16), pleats=16)


def soldier_uniform(b, o="uniform", gear="gear"):
    """Fatigues (jacket, trousers into boots), a vest with pouches and a belt."""
    shell_torso(b, o, 0.90, 1.42, 0.016)
    sleeves(b, o, -0.62, 0.013, cuff=o + "_accent")
    s = b.sub(1)
    s.loft(torso(s, o, y0=0.80, y1=0.96, grow=0.02), o, cap0=True, cap1=False)
    s.done()
    for side in (-1, 1):
        s = b.sub(0)
        s.loft(leg_rings(grow=0.02, y0=0.93, y1=0.24, side=side, n=10), o, cap0=False, cap1=False)
        s.done()
        s = b.sub(0)
        s.loft(leg_rings(grow=0.014, y0=0.27, y1=0.075, side=side, n=10), "shoes", cap0=True, cap1=False)
        s.done()
    shell_torso(b, gear, 1.04, 1.38, 0.038)
    shell_torso(b, gear, 0.93, 0.99, 0.036)  # belt
    s = b.sub(0)
    for x in (-0.07, 0.0, 0.07):
        pr = profile_at(TORSO, 1.12)
        s.box((x, 1.12, pr[3] + pr[1] + 0.055), (0.055, 0.07, 0.03), gear, bevel=0.006)
    s.done()


def helmet(b, mat="gear"):
    # Roomy and high in the crown: the hair pieces the NPCs get on top of the head stay inside.
    s = b.sub(1)
    s.sphere((0, 1.652, -0.01), (0.16, 0.175, 0.166), mat, segs=12, rings=6, cut=0.4)
    s.done(hint_fn=lambda co: "Head")
    s = b.sub(0)
    s.loft([body.ering(1.625, 0.16, 0.17, 0.168, -0.01, 12), body.ering(1.612, 0.173, 0.188, 0.178, -0.01, 12)], mat,
           cap0=False, cap1=False)
    s.done(hint_fn=lambda co: "Head")


def cap(b, mat="uniform"):
    s = b.sub(1)
    s.sphere((0, 1.675, -0.012), (0.118, 0.085, 0.125), mat, segs=12, rings=5, cut=0.4)
    s.done(hint_fn=lambda co: "Head")
    s = b.sub(0)
    s.loft([[(x, 1.655, 0.10 + 0.07 * (1 - (x / 0.09) ** 2)) for x in (-0.09, -0.045, 0, 0.045, 0.09)],
            [(x, 1.650, 0.10) for x in (-0.09, -0.045, 0, 0.045, 0.09)]], mat + "_accent", cap0=False, cap1=False,
           closed=False)
    s.done(hint_fn=lambda co: "Head")
