"""Props: the treasure chest and its lid, the guillotine and its blade, handcuffs (wrist pair
and leg cuff) and tape."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import export  # noqa: E402
from vexart.prop import Model  # noqa: E402

out = vexart.out_dir()
export.reset()

# Treasure chest: body 1.2 × 0.6 × 0.8 as the maps' ChestBody; the lid hinges at the back
# top edge (node origin), so rotating "Lid" about x opens it.
m = Model("Chest")
b = m.part("ChestBody")
b.box((0, 0.25, 0), (1.2, 0.5, 0.8), "wood_dark", bevel=0.015)
for x in (-0.5, 0.5):
    b.box((x, 0.25, 0), (0.06, 0.52, 0.82), "gold", bevel=0.005)
b.box((0, 0.43, 0.41), (0.12, 0.14, 0.03), "gold", bevel=0.005)
b = m.part("Lid", pivot=(0, 0.5, -0.4))
rows = []
for k in range(7):
    a = math.pi * k / 6
    y = 0.5 + 0.2 * math.sin(a)
    z = -0.4 * math.cos(a)
    rows.append((y, z))
pts_l = [(-0.6, y, z) for y, z in rows]
pts_r = [(0.6, y, z) for y, z in rows]
b.loft([pts_l + [(-0.6, 0.5, 0.4)][:0], pts_r], "wood_dark", cap0=True, cap1=True, closed=True)
for x in (-0.5, 0.5):
    b.loft([[(x - 0.03, 0.5 + 0.205 * math.sin(math.pi * k / 6), -0.405 * math.cos(math.pi * k / 6)) for k in range(7)],
            [(x + 0.03, 0.5 + 0.205 * math.sin(math.pi * k / 6), -0.405 * math.cos(math.pi * k / 6)) for k in range(7)]],
           "gold", cap0=True, cap1=True)
m.save(out, ao_dist=0.3)

# Guillotine: two posts 2.4 m, a stock at the bottom, the blade as its own node (slides in y).
m = Model("Guillotine")
b = m.part("Guillotine")
for x in (-0.35, 0.35):
    b.box((x, 1.2, 0), (0.12, 2.4, 0.14), "wood_dark", bevel=0.01)
b.box((0, 2.42, 0), (0.9, 0.14, 0.18), "wood_dark", bevel=0.01)
b.box((0, 0.05, 0.2), (1.2, 0.1, 1.6), "wood_dark", bevel=0.01)  # base
b.box((0, 0.45, 0), (0.58, 0.22, 0.12), "wood_light", bevel=0.01)  # lunette
b.box((0, 0.3, 0.6), (0.4, 0.3, 1.0), "wood_light", bevel=0.01)  # bench
b = m.part("Blade", pivot=(0, 1.9, 0))
b.loft([[(-0.29, 1.95, -0.01), (0.29, 1.95, -0.01), (0.29, 1.95, 0.01), (-0.29, 1.95, 0.01)],
        [(-0.29, 1.72, -0.004), (0.29, 1.62, -0.004), (0.29, 1.62, 0.004), (-0.29, 1.72, 0.004)]], "blade")
b.box((0, 2.0, 0), (0.58, 0.1, 0.06), "metal", bevel=0.005)
m.save(out, ao_dist=0.4)

# Handcuffs: two rings 6 cm across joined by a short chain, centred at the origin (x across).
m = Model("Handcuffs")
b = m.part("Handcuffs")
for x in (-0.055, 0.055):
    rings = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        rings.append([(x + 0.035 * math.cos(a) + 0.006 * math.cos(a) * math.cos(t), 0.035 * math.sin(a) + 0.006 * math.sin(a) * math.cos(t),
                       0.006 * math.sin(t)) for t in [2 * math.pi * j / 6 for j in range(6)]])
    for r0, r1 in zip(rings, rings[1:] + rings[:1]):
        b.loft([r0, r1], "metal", cap0=False, cap1=False)
b.cylinder((-0.02, 0, 0), (0.02, 0, 0), 0.005, "metal", segs=6)
m.save(out, ao_dist=0.02, floor=False)

m = Model("LegCuff")
b = m.part("LegCuff")
rings = []
for k in range(12):
    a = 2 * math.pi * k / 12
    rings.append([(0.05 * math.cos(a) + 0.008 * math.cos(a) * math.cos(t), 0.012 * math.sin(t), 0.05 * math.sin(a) + 0.008 * math.sin(a) * math.cos(t))
                  for t in [2 * math.pi * j / 6 for j in range(6)]])
for r0, r1 in zip(rings, rings[1:] + rings[:1]):
    b.loft([r0, r1], "metal", cap0=False, cap1=False)
m.save(out, ao_dist=0.02, floor=False)

# Tape: a roll (10 cm across) and a strip for the mouth (node "Strip", 8 × 3 cm).
m = Model("Tape")
b = m.part("Roll")
b.loft([[(0.05 * math.cos(a), 0.0, 0.05 * math.sin(a)) for a in [2 * math.pi * k / 16 for k in range(16)]],
        [(0.05 * math.cos(a), 0.045, 0.05 * math.sin(a)) for a in [2 * math.pi * k / 16 for k in range(16)]]], "tape",
       cap0=False, cap1=False)
b.loft([[(0.03 * math.cos(a), 0.045, 0.03 * math.sin(a)) for a in [2 * math.pi * k / 16 for k in range(16)]],
        [(0.03 * math.cos(a), 0.0, 0.03 * math.sin(a)) for a in [2 * math.pi * k / 16 for k in range(16)]]], "wood_light",
       cap0=False, cap1=False)
b = m.part("Strip", pivot=(0.15, 0, 0))
b.box((0.15, 0.001, 0), (0.08, 0.002, 0.03), "tape")
m.save(out, ao_dist=0.03, floor=False)
