"""The NPC bodies (the NPC prefab's mesh_body, slots uniform, underwear, hair, eyes): the
schoolgirl in the sailor cut, the teacher in a suit, the soldier in fatigues with a vest and a
helmet or a cap; and the cut-off head PresetHead on the Head skeleton (slots scalp, eyes, face)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import bmesh  # noqa: E402
from mathutils import Vector  # noqa: E402

import vexart  # noqa: E402
from vexart import ao, body, character, clothes, export, geo, mats, rig  # noqa: E402
from vexart.space import b2g, g2b  # noqa: E402

out = vexart.out_dir()


def npc(name, dress, headgear=()):
    """headgear: pieces worn on the head, joined into mesh_body after each is baked against the
    body alone (a cap under the helmet would come out dark), so either shows on its own."""
    export.reset()
    arm, bones, world = rig.make_armature("Humanoid")
    seg = rig.segments(bones, world, rig.HUMANOID_TAILS)
    b = geo.Builder()
    body.add_body(b, torso_from=1.24)
    body.add_scalp(b)
    clothes.underwear(b)
    dress(b)
    main = character.finish(b, "mesh_body", arm, seg)
    character.bake([main], floor=0.0)
    worn = []
    for node, fn in headgear:
        e = geo.Builder()
        fn(e)
        o = character.finish(e, node, arm, seg)
        ao.bake([o], distance=0.25, floor=0.0, extra=[main])
        worn.append(o)
    if worn:
        import bpy
        with bpy.context.temp_override(active_object=main, selected_editable_objects=[main] + worn):
            bpy.ops.object.join()
    export.glb(os.path.join(out, name + ".glb"), [arm, main])


def schoolgirl(b):
    clothes.socks_shoes(b)
    clothes.cut_schoolwear_000(b, "uniform")


def teacher(b):
    clothes.socks_shoes(b, socks=None)
    clothes.cut_teacher(b, "uniform")


def soldier(b):
    clothes.socks_shoes(b, socks=None)
    clothes.soldier_uniform(b, "uniform")


npc("Schoolgirl", schoolgirl)
npc("Teacher", teacher)
# Helmet and cap are in mesh_body, each in its own material (`helmet`; `cap`, `cap_accent`), so a
# prefab shows one by making the other's slot transparent; both go with a cut-off head.
npc("Soldier", soldier, headgear=(("Helmet", lambda e: clothes.helmet(e, "helmet")), ("Cap", lambda e: clothes.cap(e, "cap"))))

# The cut-off head, in the Head skeleton's units (the game scales it 0.43): body point p maps
# to (p - Head bone) / 0.43 + HeadFace.
export.reset()
arm, bones, world = rig.make_armature("Head", length=0.2)
b = geo.Builder()
body.add_head(b, skin="face")
body.add_scalp(b, mat="scalp")
s = b.sub(0)
s.loft([body.ring((0, 1.405, -0.008), 0.040, 0.039, 8), body.ring((0, 1.56, -0.005), 0.039, 0.037, 8)], "face",
       cap0=False, cap1=False)
s.done()
s = b.sub(0)
s.cylinder((0, 1.404, -0.008), (0, 1.407, -0.008), 0.039, "cut", segs=8)
s.done()
hf = Vector(world["HeadFace"])
hb = Vector((0, 1.52, 0))
for v in b.bm.verts:
    p = Vector(b2g(v.co))
    v.co = g2b(tuple((p - hb) / 0.43 + hf))
b.hints = [None] * len(b.bm.verts)
seg = {"NeckPoint": (Vector(world["NeckPoint"]), Vector(world["NeckPoint"]) + Vector((0, 0.4, 0))),
       "HeadFace": (Vector(world["HeadFace"]), Vector(world["HeadFace"]) + Vector((0, 0.5, 0)))}
for v in b.bm.verts:
    b.hints[v.index] = "NeckPoint" if b2g(v.co)[1] < 3.45 else "HeadFace"
bmesh.ops.recalc_face_normals(b.bm, faces=list(b.bm.faces))
obj = geo.to_object(b, "PresetHead")
rig.skin(obj, arm, seg, b.hints)
ao.bake([obj], distance=0.4)
export.glb(os.path.join(out, "PresetHead.glb"), [arm, obj])
