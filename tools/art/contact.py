"""Renders a contact sheet of the committed models (docs/art-models.png): every .glb in a grid,
lit by Workbench with the material colours times the baked AO.

blender -b --factory-startup -P tools/art/contact.py -- [--models DIR] [--png OUT] [--only a,b]"""
import json
import math
import os
import struct
import sys

import bpy
import numpy
from mathutils import Vector

# the glTF importer of this Blender still says numpy.bool, which newer numpy dropped
if not hasattr(numpy, "bool") or numpy.bool is not bool:
    numpy.bool = bool

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
opts = {argv[i]: argv[i + 1] for i in range(0, len(argv) - 1, 2)}
models = opts.get("--models", os.path.join(ROOT, "assets", "models"))
png = opts.get("--png", os.path.join(ROOT, "docs", "art-models.png"))
only = opts.get("--only")
res = [int(x) for x in opts.get("--res", "1600x1000").split("x")]
view = opts.get("--view", "front")

bpy.ops.wm.read_factory_settings(use_empty=True)
files = sorted(f for f in os.listdir(models) if f.endswith(".glb"))
if only:
    keep = only.split(",")
    files = [f for f in files if f[:-4] in keep]

items = []


def load(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    return [o for o in bpy.data.objects if o not in before]


def bounds(objs):
    lo = Vector((1e9,) * 3)
    hi = Vector((-1e9,) * 3)
    for o in objs:
        if o.type != "MESH" or o.hide_render:
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


# Files whose nodes share one space and would overlap (the hair pieces, docs/art.md).
SPREAD = {"Hair"}

for f in files:
    path = os.path.join(models, f)
    new = load(path)
    skinned = [o for o in new if o.type == "MESH" and any(m.type == "ARMATURE" for m in o.modifiers)]
    if len(skinned) > 1:
        # several outfits on one skeleton: one copy of the file per outfit, side by side
        names = [o.name for o in skinned]
        for o in new:
            o.hide_render = o.type == "MESH" and o.name != names[0]
        items.append((f[:-4] + ":" + names[0], new) + bounds(new))
        for k in range(1, len(names)):
            more = load(path)
            ms = [o for o in more if o.type == "MESH" and any(m.type == "ARMATURE" for m in o.modifiers)]
            for j, o in enumerate(ms):
                o.hide_render = j != k
            for o in more:
                if o.type == "MESH" and o not in ms:
                    o.hide_render = True
            items.append((f[:-4] + ":" + names[k], more) + bounds(more))
    else:
        if f[:-4] in SPREAD:
            # pieces each modelled in its own unit space round the origin: side by side
            roots = [o for o in new if o.parent is None and o.type == "MESH"]
            for i, o in enumerate(roots):
                o.location.x += 1.2 * i
            bpy.context.view_layer.update()
        items.append((f[:-4], new) + bounds(new))

# lay out in a grid of equal cells, each model scaled to fit its cell, its name and size below
cols = int(opts.get("--cols", "8"))
cell = 2.0
for k, (name, objs, lo, hi) in enumerate(items):
    size = hi - lo
    sc = 1.6 / max(size.x, size.z, size.y * 0.6, 1e-3)
    col, row = k % cols, k // cols
    holder = bpy.data.objects.new("cell_" + name, None)
    bpy.context.scene.collection.objects.link(holder)
    holder.location = Vector((col * cell, 0, -row * cell * 1.2))
    holder.scale = (sc, sc, sc)
    for o in objs:
        if o.parent is None:
            o.parent = holder
            o.location = o.location - Vector(((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z))
    label = bpy.data.curves.new("label_" + name, "FONT")
    label.body = "%s  %.2f x %.2f x %.2f m" % (name, size.x, size.z, size.y)
    label.size = 0.11
    label.align_x = "CENTER"
    t = bpy.data.objects.new("label_" + name, label)
    bpy.context.scene.collection.objects.link(t)
    t.location = Vector((col * cell, -1.0, -row * cell * 1.2 - 0.25))
    t.rotation_euler = (math.radians(90), 0, 0)
    tm = bpy.data.materials.new("label")
    tm.diffuse_color = (0.95, 0.95, 0.95, 1)
    label.materials.append(tm)
    print(name, "size", tuple(round(v, 3) for v in size))

bpy.context.view_layer.update()

# Workbench draws material.diffuse_color: take each material's baseColorFactor from the files
factors = {}
for f in files:
    with open(os.path.join(models, f), "rb") as fh:
        data = fh.read()
    n = struct.unpack("<I", data[12:16])[0]
    for m in json.loads(data[20:20 + n]).get("materials", []):
        factors[m["name"]] = m.get("pbrMetallicRoughness", {}).get("baseColorFactor", [0.8, 0.8, 0.8, 1])
for m in bpy.data.materials:
    base = m.name.split(".")[0]
    if base in factors:
        m.diffuse_color = factors[base]

scene = bpy.context.scene
scene.render.engine = "BLENDER_WORKBENCH"
sh = scene.display.shading
sh.light = "STUDIO"
sh.color_type = "MATERIAL"
sh.show_cavity = False
sh.show_shadows = True
sh.shadow_intensity = 0.3
scene.display.shading.show_object_outline = False
scene.render.resolution_x, scene.render.resolution_y = res
scene.render.film_transparent = False
world = bpy.data.worlds.new("w")
scene.world = world

# camera looking at everything
lo = Vector((1e9,) * 3)
hi = Vector((-1e9,) * 3)
for o in bpy.data.objects:
    if o.type in ("MESH", "FONT") and not o.hide_render:
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
if "--focus" in opts:  # x0,z0,x1,z1: frame only this part (close-ups while iterating)
    x0, z0, x1, z1 = (float(v) for v in opts["--focus"].split(","))
    lo = Vector((x0, lo.y, z0))
    hi = Vector((x1, hi.y, z1))
centre = (lo + hi) / 2
cam = bpy.data.cameras.new("cam")
cam.type = "ORTHO"
aspect = res[0] / res[1]
cam.ortho_scale = max(hi.x - lo.x, ((hi.z - lo.z) * 0.98 + (hi.y - lo.y) * 0.2) * aspect) * 1.05
co = bpy.data.objects.new("cam", cam)
scene.collection.objects.link(co)
if view == "front":
    co.location = centre + Vector((0, -30, 6))
    d = centre - co.location
else:
    co.location = centre + Vector((0, 30, 12))
    d = centre - co.location
co.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
scene.camera = co
scene.render.filepath = png
bpy.ops.render.render(write_still=True)
print("rendered", png)
