"""The kit for places: walls with trim, floors, the sliding door, cover crates and barrels in
three heights, a container, a fence, the crawl tube, and the goal tower. Sizes are exact (the
map generator places cover by them; docs/art.md lists them). Origin at the bottom centre."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import export  # noqa: E402
from vexart.prop import Model  # noqa: E402

out = vexart.out_dir()
export.reset()


def save(m, **kw):
    m.save(out, **kw)


# Wall: 4 m long (x), 3 m high, 0.3 m thick; plaster with a skirting trim and a top cap.
m = Model("Wall")
b = m.part("Wall")
# The plaster runs between the trims (not into them) in rows, so the baked occlusion darkens
# only a band along each trim: a box's corner vertices inside the trims shaded the whole face.
rows = (0.12, 0.2, 0.35, 0.7, 1.5, 2.3, 2.65, 2.8, 2.92)
b.loft([[(-2.0, y, -0.15), (2.0, y, -0.15), (2.0, y, 0.15), (-2.0, y, 0.15)] for y in rows], "wall_plaster",
       smooth=False)
b.box((0, 0.06, 0), (4.0, 0.12, 0.34), "trim", bevel=0.01)
b.box((0, 2.96, 0), (4.0, 0.08, 0.36), "trim", bevel=0.01)
save(m, ao_dist=0.4)

# Concrete yard wall: 4 m × 4 m × 1 m (the maps' walls), with pillars.
m = Model("WallConcrete")
b = m.part("WallConcrete")
# The wall between the pillars and under the cap, in rows (as the indoor wall, for its occlusion).
rows = (0.0, 0.15, 0.5, 1.2, 2.0, 2.8, 3.5, 3.85, 3.99)
b.loft([[(-1.75, y, -0.5), (1.75, y, -0.5), (1.75, y, 0.5), (-1.75, y, 0.5)] for y in rows], "concrete", smooth=False)
for x in (-1.9, 1.9):
    b.box((x, 2.05, 0), (0.3, 4.1, 1.1), "concrete", bevel=0.02)
b.box((0, 4.03, 0), (4.0, 0.08, 1.12), "trim", bevel=0.01)
save(m, ao_dist=0.6)

# Floor tiles 2 × 2 m, 0.05 thick (top at y = 0): planks, parquet, concrete.
for name, mat, strips in (("FloorWood", "floor_wood", 10), ("FloorParquet", "floor_parquet", 8), ("FloorConcrete", "concrete", 2)):
    m = Model(name)
    b = m.part(name)
    w = 2.0 / strips
    for k in range(strips):
        b.box((-1 + w * (k + 0.5), -0.025, 0), (w - 0.004, 0.05, 2.0), mat, bevel=0.003)
    save(m, ao_dist=0.1, floor=False)

# Sliding door: frame 1.2 × 2.2 m opening in a 0.3 m wall, two leaves that slide along x.
m = Model("SlidingDoor")
b = m.part("DoorFrame")
b.box((-0.65, 1.15, 0), (0.1, 2.3, 0.32), "door_wood", bevel=0.01)
b.box((0.65, 1.15, 0), (0.1, 2.3, 0.32), "door_wood", bevel=0.01)
b.box((0, 2.25, 0), (1.4, 0.1, 0.32), "door_wood", bevel=0.01)
for node, x, z in (("LeafLeft", -0.3, 0.04), ("LeafRight", 0.3, -0.04)):
    b = m.part(node, pivot=(x, 0, z))
    b.box((x, 1.1, z), (0.6, 2.18, 0.04), "door_wood", bevel=0.006)
    b.box((x, 1.55, z), (0.46, 0.7, 0.05), "glass", bevel=0.004)
    b.box((x + (0.24 if x < 0 else -0.24), 1.05, z), (0.03, 0.2, 0.06), "metal")
save(m, ao_dist=0.3)

# Cover crates: crawl, half and full height, 1.2 × 1.2 footprint.
for name, h in (("Crate_Crawl", 0.6), ("Crate_Half", 1.0), ("Crate_Full", 2.0)):
    m = Model(name)
    b = m.part(name)
    stack = [h] if h < 1.5 else [1.0, 1.0]
    y = 0.0
    for sh in stack:
        b.box((0, y + sh / 2, 0), (1.2, sh, 1.2), "wood_light", bevel=0.02)
        for sx in (-1, 1):  # frame boards on two faces
            b.box((sx * 0.61, y + sh / 2, 0), (0.03, sh - 0.04, 1.1), "wood_dark", bevel=0.005)
            b.box((0, y + sh / 2, sx * 0.61), (1.1, sh - 0.04, 0.03), "wood_dark", bevel=0.005)
        for yy in (y + 0.05, y + sh - 0.05):
            for sx in (-1, 1):
                b.box((0, yy, sx * 0.615), (1.22, 0.08, 0.03), "wood_dark", bevel=0.005)
                b.box((sx * 0.615, yy, 0), (0.03, 0.08, 1.22), "wood_dark", bevel=0.005)
        y += sh
    save(m, ao_dist=0.5)

# Barrels: diameter 0.6 in the same three heights (the full one is two drums).
for name, h in (("Barrel_Crawl", 0.6), ("Barrel_Half", 1.0), ("Barrel_Full", 2.0)):
    m = Model(name)
    b = m.part(name)
    stack = [h] if h < 1.5 else [1.0, 1.0]
    y = 0.0
    for sh in stack:
        b.cylinder((0, y, 0), (0, y + sh, 0), 0.28, "paint_blue", segs=16)
        for t in (0.04, 0.5, 0.96):
            b.cylinder((0, y + sh * t - 0.015, 0), (0, y + sh * t + 0.015, 0), 0.3, "metal", segs=16)
        b.cylinder((0.14, y + sh, 0.0), (0.14, y + sh + 0.01, 0.0), 0.03, "metal", segs=6)
        y += sh
    save(m, ao_dist=0.4)

# Shipping container: 6.0 × 2.6 × 2.4 m, corrugated sides.
m = Model("Container")
b = m.part("Container")
b.box((0, 1.3, 0), (6.0, 2.6, 2.4), "paint_red", bevel=0.03)
for k in range(24):
    x = -2.8 + k * (5.6 / 23)
    for sz in (-1, 1):
        b.box((x, 1.3, sz * 1.215), (0.1, 2.3, 0.04), "paint_red")
for sx in (-1, 1):
    for sy in (0.08, 2.52):
        for sz in (-1, 1):
            b.box((sx * 2.92, sy, sz * 1.12), (0.17, 0.17, 0.17), "metal")
    b.box((sx * 3.0, 1.3, 0.0), (0.04, 2.3, 2.2), "paint_red")
for z in (-0.5, 0.5):
    b.box((3.03, 1.3, z), (0.04, 2.2, 0.04), "metal")
save(m, ao_dist=0.8)

# Fence: 3 m section, 2 m high: posts, rails and mesh bars.
m = Model("Fence")
b = m.part("Fence")
for x in (-1.5, 1.5):
    b.cylinder((x, 0, 0), (x, 2.0, 0), 0.04, "metal", segs=8)
for y in (0.1, 1.95):
    b.cylinder((-1.5, y, 0), (1.5, y, 0), 0.02, "metal", segs=6)
for k in range(1, 15):
    x = -1.5 + k * 0.2
    b.box((x, 1.02, 0), (0.012, 1.86, 0.012), "metal")
save(m, ao_dist=0.3)

# Crawl tube: 5 m long (z), 1.8 wide, 1.5 high; inside 1.2 wide and 0.9 clear.
m = Model("Tube")
b = m.part("Tube")
b.box((-0.75, 0.75, 0), (0.3, 1.5, 5.0), "concrete", bevel=0.02)
b.box((0.75, 0.75, 0), (0.3, 1.5, 5.0), "concrete", bevel=0.02)
b.box((0, 1.2, 0), (1.8, 0.6, 5.0), "concrete", bevel=0.02)
for z in (-2.45, 2.45):
    b.box((0, 0.75, z), (1.86, 1.56, 0.1), "paint_yellow", bevel=0.01)
save(m, ao_dist=0.6)

# Goal tower: four 8 m legs at ±2 m, a deck at 8 m, a hut and a roof (as the maps place them).
m = Model("Tower")
b = m.part("Tower")
for x in (-2, 2):
    for z in (-2, 2):
        b.box((x, 4.0, z), (0.6, 8.0, 0.6), "wood_dark", bevel=0.03)
for y in (2.5, 5.5):
    for s in (-1, 1):
        b.box((0, y, s * 2), (4.0, 0.2, 0.2), "wood_dark", rot=(0, 0, 0))
        b.box((s * 2, y, 0), (0.2, 0.2, 4.0), "wood_dark")
b.box((0, 8.2, 0), (5.6, 0.4, 5.6), "wood_light", bevel=0.03)
for s in (-1, 1):
    b.box((0, 8.9, s * 2.75), (5.6, 0.1, 0.1), "wood_dark")
    b.box((s * 2.75, 8.9, 0), (0.1, 0.1, 5.6), "wood_dark")
b.box((0, 9.6, 0), (3.0, 2.4, 3.0), "wood_light", bevel=0.03)
b.box((0, 9.8, 1.51), (1.6, 0.8, 0.04), "glass")
b.box((0, 11.0, 0), (3.6, 0.4, 3.6), "paint_red", bevel=0.05)
b.box((0, 0.02, 0), (3.2, 0.04, 3.2), "paint_yellow")
save(m, ao_dist=1.0)
