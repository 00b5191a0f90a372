"""The game's skeletons as Blender armatures, and skin weights from bone distances.

Every bone points straight up (Blender +Z = game +Y) with roll 0, so the exporter writes each
joint with identity rotation and the skeleton file's offset as translation: the bind pose is
the game's T-pose exactly."""
import json
import math
import os

import bpy
from mathutils import Vector

from .space import b2g, g2b

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def load_skeleton(name):
    with open(os.path.join(ROOT, "assets", "skeletons", name + ".json")) as f:
        d = json.load(f)
    bones = []
    world = {}
    for b in d["bones"]:
        p = Vector(b["position"])
        if b["parent"]:
            p = world[b["parent"]] + p
        world[b["name"]] = p
        bones.append((b["name"], b["parent"], tuple(p)))
    return bones, {k: tuple(v) for k, v in world.items()}


def make_armature(skeleton, name="Armature", length=0.05, scale=1.0):
    bones, world = load_skeleton(skeleton)
    arm = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    eb = {}
    for n, parent, p in bones:
        b = arm.edit_bones.new(n)
        h = g2b(tuple(c * scale for c in p))
        b.head = h
        b.tail = h + Vector((0, 0, length))
        b.roll = 0.0
        if parent:
            b.parent = eb[parent]
            b.use_connect = False
        eb[n] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj, bones, {k: tuple(c * scale for c in v) for k, v in world.items()}


def segments(bones, world, tails):
    """Each bone's segment (game coords): head to its chain child's head, or to head + tails[bone]."""
    kids = {}
    for n, parent, _ in bones:
        if parent:
            kids.setdefault(parent, []).append(n)
    seg = {}
    for n, _, p in bones:
        if n in tails:
            t = tails[n]
            seg[n] = (Vector(p), Vector(p) + Vector(t))
        elif n in kids:
            seg[n] = (Vector(p), Vector(world[kids[n][0]]))
        else:
            seg[n] = (Vector(p), Vector(p) + Vector((0, 0.05, 0)))
    return seg


def _dist(p, a, b):
    ab = b - a
    L = ab.length_squared
    t = 0.0 if L == 0 else max(0.0, min(1.0, (p - a).dot(ab) / L))
    return (p - (a + ab * t)).length


def skin(obj, arm, seg, hints, power=6.0, side_gap=0.025, exclude=None, bias=None):
    """Writes vertex groups (bone names) for obj and binds it to arm.

    hints[i]: None (any bone), a bone name (rigid) or a tuple of allowed bones.
    Vertices left of the body (game x < -side_gap) take no Right* bone and vice versa.
    bias: {bone: factor} multiplies a bone's distance (smaller = stronger)."""
    names = list(seg.keys())
    groups = {n: obj.vertex_groups.new(name=n) for n in names}
    bias = bias or {}
    for v in obj.data.vertices:
        h = hints[v.index] if v.index < len(hints) else None
        if isinstance(h, str):
            groups[h].add([v.index], 1.0, "REPLACE")
            continue
        p = Vector(b2g(v.co))
        allowed = names if h is None else list(h)
        ws = []
        for n in allowed:
            if p.x < -side_gap and n.startswith("Right") and h is None:
                continue
            if p.x > side_gap and n.startswith("Left") and h is None:
                continue
            if exclude and exclude(n, p):
                continue
            a, b = seg[n]
            d = _dist(p, a, b) * bias.get(n, 1.0) + 0.004
            ws.append((1.0 / d ** power, n))
        ws.sort(reverse=True)
        ws = ws[:4]
        tot = sum(w for w, _ in ws)
        ws = [(w / tot, n) for w, n in ws]
        ws = [(w, n) for w, n in ws if w > 0.02]
        tot = sum(w for w, _ in ws)
        for w, n in ws:
            groups[n].add([v.index], w / tot, "REPLACE")
    obj.parent = arm
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm


HUMANOID_TAILS = {
    "Hips": (0, 0.1, 0),
    "LeftHand": (-0.17, 0, 0), "RightHand": (0.17, 0, 0),
    "LeftFoot": (0, -0.05, 0.16), "RightFoot": (0, -0.05, 0.16),
    "Head": (0, 0.22, 0),
    "Neck": (0, 0.1, 0),
    "Spine2": (0, 0.17, 0),
    "LeftShoulder": (-0.12, 0, 0), "RightShoulder": (0.12, 0, 0),
}
