"""Rigid models: one node per moving part, the part's pivot at its node origin, hard edges
split by auto smooth, AO baked over all parts together, one .glb per model."""
import os

import bmesh
from mathutils import Vector

from . import ao, export, geo, mats
from .space import g2b


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = []  # (node name, builder, pivot, parent node name)

    def part(self, node, pivot=(0, 0, 0), parent=None):
        b = geo.Builder()
        self.parts.append((node, b, pivot, parent))
        return b

    def save(self, out, smooth_angle=35.0, ao_dist=0.5, floor=True, ao_strength=0.85):
        objs = {}
        for node, b, pivot, parent in self.parts:
            bmesh.ops.recalc_face_normals(b.bm, faces=list(b.bm.faces))
            pv = g2b(pivot)
            for v in b.bm.verts:
                v.co -= pv
            obj = geo.to_object(b, node, auto_smooth=smooth_angle)
            obj.location = pv
            objs[node] = obj
        import bpy
        for node, b, pivot, parent in self.parts:
            if parent:
                o = objs[node]
                o.parent = objs[parent]
                o.location = g2b(pivot) - g2b(dict((p[0], p[2]) for p in self.parts)[parent])
        bpy.context.view_layer.update()
        ao.bake(list(objs.values()), distance=ao_dist, floor=0.0 if floor else None, strength=ao_strength)
        path = os.path.join(out, self.name + ".glb")
        export.glb(path, list(objs.values()))
        for o in objs.values():
            bpy.data.objects.remove(o)
        mats.reset()
        return path
