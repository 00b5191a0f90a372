"""Assembling a skinned character: builder -> object, normals, weights, AO, export."""
import bmesh

from . import ao, geo, rig


def finish(b, name, arm, seg, ao_dist=0.25, power=6.0, bias=None):
    bmesh.ops.recalc_face_normals(b.bm, faces=list(b.bm.faces))
    obj = geo.to_object(b, name)
    rig.skin(obj, arm, seg, b.hints, power=power, bias=bias)
    return obj


def bake(objs, floor=None, dist=0.25):
    ao.bake(objs, distance=dist, floor=floor)
