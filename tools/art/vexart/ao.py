"""Ambient occlusion baked into a vertex colour (COLOR_0 on export), by ray casting against
the model at rest pose with a fixed set of directions, so every build gives the same result."""
import math

import bmesh
import bpy
from mathutils import Vector
from mathutils.bvhtree import BVHTree


def _directions(n=32):
    # cosine-weighted hemisphere (z up), golden-angle spiral: fixed and even.
    out = []
    ga = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        r = math.sqrt((i + 0.5) / n)
        a = i * ga
        out.append(Vector((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1 - r * r)))))
    return out


DIRS = _directions()


def bake(objs, distance=0.35, strength=0.85, floor=None, extra=()):
    """objs: mesh objects (rest pose) baked together; extra: more occluder objects.
    floor: Blender z of a ground plane that occludes too (models standing on the ground)."""
    bm = bmesh.new()
    for o in list(objs) + list(extra):
        tmp = o.data.copy()
        tmp.transform(o.matrix_world)
        bm.from_mesh(tmp)
        bpy.data.meshes.remove(tmp)
    if floor is not None:
        s = 50.0
        vs = [bm.verts.new((x, y, floor)) for x, y in ((-s, -s), (s, -s), (s, s), (-s, s))]
        bm.faces.new(vs)
    bm.verts.ensure_lookup_table()
    tree = BVHTree.FromBMesh(bm)
    for o in objs:
        me = o.data
        mw = o.matrix_world
        nmat = mw.to_3x3().inverted().transposed()
        attr = me.color_attributes.new("AO", "FLOAT_COLOR", "POINT")
        vals = []
        for v in me.vertices:
            p = mw @ v.co
            n = (nmat @ v.normal).normalized()
            t = n.orthogonal().normalized()
            b = n.cross(t)
            occ = 0.0
            origin = p + n * 0.002
            for d in DIRS:
                w = t * d.x + b * d.y + n * d.z
                hit = tree.ray_cast(origin, w, distance)
                if hit[0] is not None:
                    occ += 1.0 - (hit[3] / distance) ** 2 * 0.5
            a = 1.0 - strength * occ / len(DIRS)
            a = max(0.15, min(1.0, a))
            vals.extend((a, a, a, 1.0))
        attr.data.foreach_set("color", vals)
        me.color_attributes.active_color = attr
        me.color_attributes.render_color_index = me.color_attributes.find("AO")
    bm.free()
