"""Tibu the cat on the Cat skeleton: mesh cu_cat_body (slot fur; fur_accent for the ears' and
the tail's marks), green eyes and a pink nose."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import character, export, geo, rig  # noqa: E402
from vexart.geo import ring  # noqa: E402

export.reset()
arm, bones, world = rig.make_armature("Cat", length=0.03)
tails = {"CatHead": (0, 0.04, 0.09), "CatTail2": (0, 0.12, -0.06), "CatNeck": (0, 0.06, 0.05),
         "CatFrontLeftLeg": (0, -0.15, 0), "CatFrontRightLeg": (0, -0.15, 0),
         "CatBackLeftLeg": (0, -0.15, 0), "CatBackRightLeg": (0, -0.15, 0)}
seg = rig.segments(bones, world, tails)
b = geo.Builder()
s = b.sub(1)
rows = []
for z, rx, ry, yc in [(-0.23, 0.03, 0.03, 0.2), (-0.2, 0.065, 0.07, 0.2), (-0.1, 0.072, 0.075, 0.2),
                      (0.02, 0.066, 0.07, 0.205), (0.12, 0.064, 0.07, 0.215), (0.19, 0.045, 0.055, 0.24),
                      (0.23, 0.035, 0.04, 0.27)]:
    rows.append(ring((0, yc, z), rx, ry, 10, axis="z"))
s.loft(rows, "fur")
s.done()
s = b.sub(1)
s.sphere((0, 0.31, 0.27), (0.068, 0.058, 0.062), "fur", segs=10, rings=6)
s.sphere((0, 0.292, 0.318), (0.035, 0.024, 0.03), "fur", segs=8, rings=5)  # muzzle
s.done(hint_fn=lambda co: "CatHead")
s = b.sub(0)
for side in (-1, 1):
    x = side * 0.038
    s.loft([ring((x, 0.345, 0.262), 0.022, 0.012, 4, axis="y"), ring((side * 0.045, 0.4, 0.258), 0.003, 0.002, 4)],
           "fur_accent", cap0=True, cap1=True)
    s.sphere((side * 0.026, 0.318, 0.322), (0.013, 0.014, 0.006), "cateyes", segs=8, rings=4)
    s.sphere((side * 0.026, 0.318, 0.327), (0.003, 0.011, 0.003), "pupil", segs=6, rings=3)
s.sphere((0, 0.3, 0.349), (0.007, 0.005, 0.004), "nose", segs=6, rings=3)
s.done(hint_fn=lambda co: "CatHead")
for name in ("CatFrontLeftLeg", "CatFrontRightLeg", "CatBackLeftLeg", "CatBackRightLeg"):
    x, y, z = world[name]
    x *= 0.65  # the paws sit under the body; the leg bones stand a little wider
    s = b.sub(0)
    s.loft([ring((x, y + 0.03, z), 0.028, 0.03, 8), ring((x, y - 0.06, z), 0.022, 0.022, 8),
            ring((x, 0.012, z + 0.005), 0.02, 0.022, 8)], "fur", cap0=True, pole1=(x, 0.0, z + 0.01))
    s.done(hint_fn=lambda co, n=name: n)
s = b.sub(0)
pts = [(0, 0.22, -0.21), (0, 0.26, -0.26), (0, 0.33, -0.3), (0, 0.4, -0.33), (0, 0.45, -0.36)]
rows = []
for k, p in enumerate(pts):
    r = 0.02 - 0.003 * k
    d = (0, 1, -0.5) if k else (0, 0.6, -1)
    rows.append(geo.ring_frame(p, d, r, r, 6))
s.loft(rows[:3], "fur", cap0=True, cap1=False)
s.loft(rows[2:], "fur_accent", cap0=False, cap1=True)
s.done(hint_fn=lambda co: ("CatTail1", "CatTail2", "CatHips"))
obj = character.finish(b, "cu_cat_body", arm, seg, power=4.0)
character.bake([obj], floor=0.0, dist=0.12)
export.glb(os.path.join(vexart.out_dir(), "Cat.glb"), [arm, obj])
