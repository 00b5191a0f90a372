"""The katana, the crossbow and its bolt, the rifle: along +Z (the muzzle / tip forward), in
the layout of the weapon prefabs' Model boxes (the rifle in metres: its prefab scales it 0.08)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import export, geo  # noqa: E402
from vexart.prop import Model  # noqa: E402

out = vexart.out_dir()
export.reset()

# Katana: curved single-edged blade from the guard at z = -0.2 to the tip at 0.5.
m = Model("Katana")
b = m.part("Katana")
rows = []
n = 8
for k in range(n + 1):
    t = k / n
    z = -0.2 + 0.7 * t
    y = 0.035 * t * t  # the curve lifts the back
    h = 0.026 - 0.006 * t  # blade height (y), edge to back
    th = 0.0045 - 0.002 * t
    if k == n:
        h, th = 0.002, 0.001
    rows.append([(0, y - h / 2, z), (th, y + h / 2 - 0.004, z), (th * 0.6, y + h / 2, z), (-th * 0.6, y + h / 2, z),
                 (-th, y + h / 2 - 0.004, z)])
b.loft(rows, "blade", cap0=True, cap1=True)
b.cylinder((0, 0, -0.215), (0, 0, -0.195), 0.042, "guard", segs=10, r2=0.032)
b.cylinder((0, 0, -0.195), (0, 0, -0.18), 0.018, "guard", segs=8, r2=0.012)  # collar
b.cylinder((0, 0, -0.48), (0, 0, -0.215), 0.016, "grip", segs=8, r2=0.012, r1=0.017)
for k in range(6):  # the wrap's diamonds
    z = -0.46 + k * 0.042
    b.box((0, 0, z), (0.026, 0.022, 0.012), "guard", rot=(0, 0, 45))
b.cylinder((0, 0, -0.495), (0, 0, -0.478), 0.018, "guard", segs=8, r2=0.013)
m.save(out, ao_dist=0.05, floor=False)

# Crossbow: stock along z, limbs across x at the front, string drawn back, a stirrup.
m = Model("Crossbow")
b = m.part("Crossbow")
b.box((0, 0.01, 0.05), (0.045, 0.05, 0.42), "stock", bevel=0.008)
b.box((0, -0.03, -0.12), (0.04, 0.07, 0.12), "stock", bevel=0.01, rot=(-15, 0, 0))  # butt
b.box((0, -0.025, 0.02), (0.03, 0.05, 0.03), "limbs", bevel=0.004)  # trigger guard
rows = []
for side in (-1, 1):
    pts = [(side * 0.02, 0.02, 0.23), (side * 0.12, 0.02, 0.215), (side * 0.2, 0.02, 0.19), (side * 0.25, 0.02, 0.165)]
    for a, c in zip(pts, pts[1:]):
        b.cylinder(a, c, 0.013, "limbs", segs=6, r1=0.009)
b.cylinder((-0.25, 0.02, 0.165), (0.0, 0.02, 0.0), 0.0025, "string", segs=4)
b.cylinder((0.25, 0.02, 0.165), (0.0, 0.02, 0.0), 0.0025, "string", segs=4)
b.cylinder((0, 0.025, 0.25), (0, 0.025, 0.27), 0.03, "limbs", segs=8)  # stirrup ring
b.box((0, 0.04, 0.12), (0.012, 0.01, 0.2), "limbs")  # bolt rail
m.save(out, ao_dist=0.06, floor=False)

# Crossbow bolt: shaft along z, head forward, three vanes at the back.
m = Model("CrossbowBolt")
b = m.part("CrossbowBolt")
b.cylinder((0, 0, -0.16), (0, 0, 0.14), 0.0045, "bolt", segs=6)
b.cylinder((0, 0, 0.14), (0, 0, 0.18), 0.008, "metal", segs=6, r1=0.0005)
for a in (0, 120, 240):
    b.box((0, 0.012, -0.13), (0.0015, 0.016, 0.05), "string", rot=(0, 0, a))
m.save(out, ao_dist=0.03, floor=False)

# Rifle (metres): stock and grip at the back, receiver, long barrel, scope on top.
m = Model("Rifle")
b = m.part("Rifle")
b.box((0, 0.085, -0.30), (0.04, 0.1, 0.26), "stock", bevel=0.01)  # butt
b.box((0, 0.105, -0.10), (0.035, 0.06, 0.16), "stock", bevel=0.008)  # wrist
b.box((0, 0.06, -0.08), (0.03, 0.08, 0.035), "stock", bevel=0.006, rot=(15, 0, 0))  # pistol grip
b.box((0, 0.125, 0.06), (0.045, 0.07, 0.22), "barrel", bevel=0.006)  # receiver
b.box((0, 0.115, 0.28), (0.042, 0.05, 0.24), "stock", bevel=0.008)  # fore-end
b.box((0, 0.08, 0.06), (0.02, 0.05, 0.05), "barrel", bevel=0.004)  # magazine
b.cylinder((0, 0.152, 0.1), (0, 0.152, 0.72), 0.011, "barrel", segs=8)
b.cylinder((0, 0.152, 0.66), (0, 0.152, 0.74), 0.016, "barrel", segs=8)  # muzzle brake
b.cylinder((0, 0.208, -0.04), (0, 0.208, 0.2), 0.016, "scope", segs=10)
b.cylinder((0, 0.208, 0.15), (0, 0.208, 0.24), 0.016, "scope", segs=10, r1=0.024)
b.cylinder((0, 0.208, -0.08), (0, 0.208, -0.04), 0.021, "scope", segs=10, r1=0.016)
b.box((0, 0.18, 0.0), (0.014, 0.04, 0.016), "scope")
b.box((0, 0.18, 0.14), (0.014, 0.04, 0.016), "scope")
m.save(out, ao_dist=0.05, floor=False)
