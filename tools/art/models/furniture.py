"""Furniture: the home's bed, wardrobe, desk, table, chair (seat and backrest), bath tub, and
the school's locker. Each model is built at the size of the box that stands for it in the
scenes (the renderer fits a model's bounds into its object's box, `fitToBox`), so the
colliders stay the boxes. Materials are the textures those boxes show (wood_dark,
wood_light, bed_sheet, ceramic ...), so the scene's slot colours carry over."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import export  # noqa: E402
from vexart.prop import Model  # noqa: E402

out = vexart.out_dir()
export.reset()


def legs(b, w, d, h, t, mat, inset=0.0):
    for sx in (-1, 1):
        for sz in (-1, 1):
            b.box((sx * (w / 2 - t / 2 - inset), h / 2, sz * (d / 2 - t / 2 - inset)), (t, h, t), mat, bevel=0.004)


# Bed 1.6 × 0.6 × 2.2: a wooden frame on short legs, the mattress and a folded blanket.
m = Model("Bed")
b = m.part("Bed")
legs(b, 1.6, 2.2, 0.16, 0.08, "wood_dark")
b.box((0, 0.22, 0), (1.6, 0.14, 2.2), "wood_dark", bevel=0.015)  # frame
b.box((0, 0.4, 0.02), (1.5, 0.22, 2.1), "bed_sheet", bevel=0.05)  # mattress
b.box((0, 0.54, -0.55), (1.54, 0.06, 0.9), "bed_sheet_accent", bevel=0.025)  # blanket
b.box((0, 0.4, 1.09), (1.6, 0.4, 0.02), "wood_dark", bevel=0.005)  # head board
m.save(out, ao_dist=0.3)

# Wardrobe 1.6 × 2.2 × 0.7: the carcass, a plinth, two doors (toward −z, the home's room) and handles.
m = Model("Wardrobe")
b = m.part("Wardrobe")
b.box((0, 1.12, 0), (1.6, 2.16, 0.66), "wood_dark", bevel=0.01)
b.box((0, 0.04, 0), (1.56, 0.08, 0.62), "wood_dark", bevel=0.005)
for sx in (-1, 1):
    b.box((sx * 0.4, 1.14, -0.34), (0.77, 2.0, 0.03), "wood_dark_accent", bevel=0.008)
    b.box((sx * 0.06, 1.15, -0.36), (0.025, 0.3, 0.025), "metal", bevel=0.005)
b.box((0, 2.19, 0), (1.6, 0.02, 0.7), "wood_dark", bevel=0.005)
m.save(out, ao_dist=0.3)

# Desk 0.9 × 0.8 × 1.8 (long along z): the top, two legs at one end, a drawer block at the other
# (drawers toward −x, the home's room).
m = Model("Desk")
b = m.part("Desk")
b.box((0, 0.775, 0), (0.9, 0.05, 1.8), "wood_light", bevel=0.01)
for sx in (-1, 1):
    b.box((sx * 0.4, 0.375, 0.85), (0.06, 0.75, 0.06), "wood_light", bevel=0.005)
b.box((0, 0.375, -0.62), (0.84, 0.75, 0.5), "wood_light", bevel=0.01)
for y in (0.2, 0.45, 0.65):
    b.box((-0.43, y, -0.62), (0.02, 0.16, 0.44), "wood_light_accent", bevel=0.004)
    b.box((-0.45, y, -0.62), (0.02, 0.02, 0.12), "metal")
b.box((0, 0.66, 0.15), (0.8, 0.03, 1.0), "wood_light_accent", bevel=0.004)  # rail under the top
m.save(out, ao_dist=0.25)

# Table 1.4 × 0.76 × 0.9: a top with a bevelled edge on four legs and a rail.
m = Model("Table")
b = m.part("Table")
b.box((0, 0.735, 0), (1.4, 0.05, 0.9), "wood_light", bevel=0.012)
legs(b, 1.3, 0.8, 0.71, 0.06, "wood_light")
b.box((0, 0.66, 0), (1.2, 0.07, 0.7), "wood_light_accent", bevel=0.004)
m.save(out, ao_dist=0.25)

# Chair: the seat 0.45 × 0.5 × 0.45 on four legs (node "ChairSeat"), and the backrest
# (node "ChairBack", 0.045 × 0.75 × 0.45 standing along z): two posts and three slats.
m = Model("Chair")
b = m.part("ChairSeat")
b.box((0, 0.47, 0), (0.45, 0.06, 0.45), "wood_dark", bevel=0.01)
legs(b, 0.42, 0.42, 0.44, 0.04, "wood_dark")
b = m.part("ChairBack")
for sz in (-1, 1):
    b.box((0, 0.375, sz * 0.2), (0.045, 0.75, 0.05), "wood_dark", bevel=0.006)
for y in (0.3, 0.48, 0.66):
    b.box((0, y, 0), (0.03, 0.07, 0.4), "wood_dark", bevel=0.006)
m.save(out, ao_dist=0.15, floor=False)

# Bath tub 1.0 × 0.6 × 1.9: the tub (a rim round a sunken basin), feet, the water.
m = Model("BathTub")
b = m.part("BathTub")
b.box((0, 0.32, 0), (1.0, 0.52, 1.9), "ceramic", bevel=0.06)
for sx in (-1, 1):
    b.box((sx * 0.43, 0.59, 0), (0.14, 0.02, 1.9), "ceramic", bevel=0.008)
for sz in (-1, 1):
    b.box((0, 0.59, sz * 0.88), (1.0, 0.02, 0.14), "ceramic", bevel=0.008)
b.box((0, 0.5, 0), (0.72, 0.02, 1.62), "water")
for sx in (-1, 1):
    for sz in (-1, 1):
        b.cylinder((sx * 0.38, 0.0, sz * 0.8), (sx * 0.38, 0.08, sz * 0.8), 0.05, "gold", segs=8)
b.box((0, 0.56, 0.86), (0.06, 0.08, 0.06), "metal", bevel=0.01)  # tap
m.save(out, ao_dist=0.3)

# Locker 0.5 × 1.9 × 0.5: painted steel, the door (with vents and a handle) facing +z.
m = Model("Locker")
b = m.part("Locker")
b.box((0, 0.95, 0), (0.5, 1.9, 0.48), "locker_paint", bevel=0.008)
b.box((0, 0.97, 0.245), (0.44, 1.78, 0.015), "locker_paint_accent", bevel=0.004)
for k in range(5):
    b.box((0, 1.62 + k * 0.05, 0.255), (0.26, 0.015, 0.01), "rubber")
b.box((-0.16, 1.0, 0.26), (0.03, 0.12, 0.02), "metal", bevel=0.004)
m.save(out, ao_dist=0.25)
