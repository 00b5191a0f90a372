"""Geometry in game coordinates, collected into one bmesh per model object.

Pieces are lofts of point rings (spheres, cylinders, limbs, skirts are all
lofts) or bevelled boxes. Organic pieces can be subdivided on their own
(Catmull-Clark) before they join the object. Each vertex keeps a skinning
hint: None (weights from the bone distances), a bone name (rigid), or a
tuple of bone names the weights may use."""
import math

import bmesh
import bpy
from mathutils import Matrix, Vector

from . import mats
from .space import g2b


def ring(center, rx, rz, n=12, axis="y", phase=0.0, ry=None):
    """n points of an ellipse around `center`, in the plane normal to `axis` (game coords).
    Points run counter-clockwise seen from +axis."""
    cx, cy, cz = center
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        if axis == "y":
            pts.append((cx + rx * c, cy, cz - rz * s))
        elif axis == "x":
            pts.append((cx, cy + rx * c, cz + rz * s))
        else:  # z
            pts.append((cx + rx * c, cy + rz * s, cz))
    return pts


def ring_frame(center, direction, r1, r2, n=12, phase=0.0):
    """Ring around an arbitrary direction (game coords)."""
    d = Vector(direction).normalized()
    up = Vector((0, 1, 0)) if abs(d.y) < 0.9 else Vector((1, 0, 0))
    u = d.cross(up).normalized()
    v = d.cross(u).normalized()
    c = Vector(center)
    out = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        p = c + u * (r1 * math.cos(a)) + v * (r2 * math.sin(a))
        out.append(tuple(p))
    return out


class Builder:
    def __init__(self):
        self.bm = bmesh.new()
        self.hints = []  # one per vertex, in creation order

    # -- raw adding ---------------------------------------------------------
    def _verts(self, pts, hint):
        vs = [self.bm.verts.new(g2b(p)) for p in pts]
        self.hints.extend([hint] * len(vs))
        return vs

    def _face(self, vs, mat, smooth=True):
        try:
            f = self.bm.faces.new(vs)
        except ValueError:
            return None
        f.material_index = mats.index(mat)
        f.smooth = smooth
        return f

    def loft(self, rings, mat, cap0=True, cap1=True, hint=None, smooth=True, closed=True, pole0=None, pole1=None):
        """Quads between consecutive rings (each a list of game points, same count).
        Caps: a fan to the ring centre (or to pole0/pole1 when given)."""
        rows = [self._verts(r, hint) for r in rings]
        n = len(rings[0])
        m = n if closed else n - 1
        for a, b in zip(rows, rows[1:]):
            for i in range(m):
                j = (i + 1) % n
                self._face([a[i], a[j], b[j], b[i]], mat, smooth)
        for cap, row, pole, flip in ((cap0, rows[0], pole0, True), (cap1, rows[-1], pole1, False)):
            if not cap and pole is None:
                continue
            if pole is None:
                c = [sum(p[k] for p in (rings[0] if flip else rings[-1])) / n for k in range(3)]
                pole = c
            pv = self._verts([pole], hint)[0]
            for i in range(m):
                j = (i + 1) % n
                self._face([row[j], row[i], pv] if flip else [row[i], row[j], pv], mat, smooth)
        return rows

    def sphere(self, center, radii, mat, segs=12, rings=7, hint=None, smooth=True, cut=None):
        """Ellipsoid; `cut` (0..1) keeps only the part above that fraction of the height."""
        cx, cy, cz = center
        rx, ry, rz = radii
        rs = []
        lo = -math.pi / 2
        if cut is not None:
            lo = math.asin(2 * cut - 1)
        for k in range(1, rings):
            t = lo + (math.pi / 2 - lo) * k / rings if cut is not None else -math.pi / 2 + math.pi * k / rings
            y = cy + ry * math.sin(t)
            r = math.cos(t)
            rs.append(ring((cx, y, cz), rx * r, rz * r, segs))
        if cut is not None:
            y0 = cy + ry * math.sin(lo)
            rs.insert(0, ring((cx, y0, cz), rx * math.cos(lo), rz * math.cos(lo), segs))
            return self.loft(rs, mat, cap0=False, pole1=(cx, cy + ry, cz), hint=hint, smooth=smooth)
        return self.loft(rs, mat, pole0=(cx, cy - ry, cz), pole1=(cx, cy + ry, cz), hint=hint, smooth=smooth)

    def cylinder(self, p0, p1, r, mat, segs=12, r1=None, caps=True, hint=None, smooth=True, r2=None):
        d = Vector(p1) - Vector(p0)
        rr1 = r if r1 is None else r1
        ra = [ring_frame(p0, d, r, r if r2 is None else r2, segs), ring_frame(p1, d, rr1, rr1 if r2 is None else r2 * rr1 / r, segs)]
        return self.loft(ra, mat, cap0=caps, cap1=caps, hint=hint, smooth=smooth)

    def box(self, center, size, mat, bevel=0.0, hint=None, rot=None, smooth=True):
        """Axis-aligned box (optionally rotated about its centre by Euler degrees rot=(x,y,z) game)."""
        cx, cy, cz = center
        sx, sy, sz = (s / 2 for s in size)
        corners = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, sy, -sz), (-sx, sy, -sz),
                   (-sx, -sy, sz), (sx, -sy, sz), (sx, sy, sz), (-sx, sy, sz)]
        if rot is not None:
            m = game_rot(rot)
            corners = [tuple(m @ Vector(c)) for c in corners]
        vs = self._verts([(cx + a, cy + b, cz + c) for a, b, c in corners], hint)
        # faces wound so normals point outward in Blender space (mirror flips handedness).
        quads = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (3, 2, 6, 7), (0, 3, 7, 4), (1, 5, 6, 2)]
        faces = [self._face([vs[i] for i in q], mat, smooth) for q in quads]
        if bevel > 0:
            edges = list({e for f in faces if f for e in f.edges})
            n0 = len(self.bm.verts)
            bmesh.ops.bevel(self.bm, geom=edges + vs, offset=bevel, segments=1, affect="EDGES", profile=0.5,
                            clamp_overlap=True)
            self.bm.verts.ensure_lookup_table()
            added = len(self.bm.verts) - n0
            self.hints.extend([hint] * added)
            for f in self.bm.faces:
                if f.material_index == 0 and mat != mats.names[0]:
                    pass
        return vs

    # -- organic pieces -------------------------------------------------------
    def sub(self, levels=1):
        """A child builder whose geometry is Catmull-Clark subdivided when merged back."""
        return _SubBuilder(self, levels)

    def merge_bm(self, other_bm, hints):
        tmp = bpy.data.meshes.new("tmp")
        other_bm.to_mesh(tmp)
        n0 = len(self.bm.verts)
        self.bm.from_mesh(tmp)
        self.bm.verts.ensure_lookup_table()
        added = len(self.bm.verts) - n0
        if callable(hints):
            for v in self.bm.verts[n0:]:
                self.hints.append(hints(v.co))
        else:
            self.hints.extend(hints[:added] + [None] * max(0, added - len(hints)))
        bpy.data.meshes.remove(tmp)

    def mirror_x(self, start_vert=0):
        """Adds a copy, mirrored across the body's x = 0 plane, of the geometry from start_vert on,
        swapping Left/Right in the hints."""
        self.bm.verts.ensure_lookup_table()
        src = self.bm.verts[start_vert:]
        srcset = set(src)
        faces = [f for f in self.bm.faces if all(v in srcset for v in f.verts)]
        mp = {}
        for v in src:
            nv = self.bm.verts.new((-v.co.x, v.co.y, v.co.z))
            h = self.hints[v.index]
            self.hints.append(swap_side(h))
            mp[v] = nv
        for f in faces:
            nf = self.bm.faces.new([mp[v] for v in reversed(f.verts)])
            nf.material_index = f.material_index
            nf.smooth = f.smooth
        self.bm.verts.index_update()

    def nverts(self):
        return len(self.bm.verts)


def swap_side(h):
    if h is None:
        return None
    if isinstance(h, str):
        return _swap(h)
    return tuple(_swap(x) for x in h)


def _swap(n):
    if "Left" in n:
        return n.replace("Left", "Right")
    if "Right" in n:
        return n.replace("Right", "Left")
    return n


class _SubBuilder(Builder):
    def __init__(self, parent, levels):
        super().__init__()
        self.parent = parent
        self.levels = levels

    def done(self, hint_fn=None):
        """Subdivides and merges into the parent. Hints of subdivided vertices come from
        hint_fn(blender_co) when given, else from the nearest original vertex."""
        self.bm.normal_update()
        tmp = bpy.data.meshes.new("subtmp")
        self.bm.to_mesh(tmp)
        obj = bpy.data.objects.new("subtmp", tmp)
        bpy.context.scene.collection.objects.link(obj)
        mod = obj.modifiers.new("sub", "SUBSURF")
        mod.levels = self.levels
        mod.render_levels = self.levels
        mod.boundary_smooth = "PRESERVE_CORNERS"
        mod.uv_smooth = "NONE"
        dg = bpy.context.evaluated_depsgraph_get()
        ev = obj.evaluated_get(dg)
        me = bpy.data.meshes.new_from_object(ev)
        out = bmesh.new()
        out.from_mesh(me)
        if hint_fn is None:
            orig = [(v.co.copy(), self.hints[v.index]) for v in self.bm.verts]
            if all(h == orig[0][1] for _, h in orig):
                h0 = orig[0][1] if orig else None
                hint_fn = lambda co: h0  # noqa: E731
            else:
                from mathutils.kdtree import KDTree
                kd = KDTree(len(orig))
                for i, (co, _) in enumerate(orig):
                    kd.insert(co, i)
                kd.balance()
                hint_fn = lambda co: orig[kd.find(co)[1]][1]  # noqa: E731
        self.parent.merge_bm(out, hint_fn)
        out.free()
        bpy.data.objects.remove(obj)
        bpy.data.meshes.remove(tmp)
        bpy.data.meshes.remove(me)
        self.bm.free()


def game_rot(rot):
    """Rotation matrix (game coords) from Euler degrees, applied Z, then X, then Y, as the game does."""
    rx, ry, rz = (math.radians(a) for a in rot)
    return (Matrix.Rotation(ry, 3, "Y") @ Matrix.Rotation(rx, 3, "X") @ Matrix.Rotation(rz, 3, "Z"))


def to_object(b, name, auto_smooth=None):
    """Turns a builder into a mesh object with every material of the registry."""
    me = bpy.data.meshes.new(name)
    b.bm.normal_update()
    b.bm.to_mesh(me)
    for m in mats.all_materials():
        me.materials.append(m)
    if auto_smooth is not None:
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(auto_smooth)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    obj["hints"] = 0
    obj_hints[name] = list(b.hints)
    return obj


obj_hints = {}


def add_uvs(me, scale=1.0):
    """Box-projected coordinates in metres (game axes) for the renderer's patterns."""
    uv = me.uv_layers.new(name="UVMap")
    for poly in me.polygons:
        n = poly.normal
        ax = max(range(3), key=lambda k: abs(n[k]))
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            if ax == 0:
                u, v = co.y, co.z
            elif ax == 1:
                u, v = co.x, co.z
            else:
                u, v = co.x, co.y
            uv.data[li].uv = (u * scale, v * scale)
