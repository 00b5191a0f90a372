#!/usr/bin/env python3
"""Writes the three Mercenaries map scenes from their plan files (plans/map1.json ..).

    python3 tools/mercenaries-maps/generate.py          # scenes, route data (routes/) and plan PNGs (docs/images/)
    python3 tools/mercenaries-maps/generate.py --report # what each map offers a player, per band of levels
    python3 tools/mercenaries-maps/generate.py --check  # fails when a committed scene or route file differs
                                                        # from its plan, or a band has no unseen way
    python3 tools/mercenaries-maps/generate.py --plan-file FILE  # checks one plan, writes nothing

Each map is a lit graybox built from its plan (mapplan.py reads it): a floor at the height
of its start point with its named rooms, an outer wall, buildings and long walls that shape
the routes, cover pieces of the place kit in three heights, crawl-only tubes (0.9 m clear: a
crawling player fits, a standing one does not, and the volume inside keeps her down),
landmarks, three chests ("Treassure1".."Treassure3", one stays per run), the tower with its
goal volume, the optional content of the higher levels ("LevelProfessional", "LevelKiller",
"LevelAssassin"), weapons to pick up, the opening flight, the HUD and the 51 soldiers on
their posts and patrols. A plan that puts something where it cannot be is refused with the
file, the item and the reason. Everything the maps share (the store, sound, HUD wiring,
player, cat, camera rigs) is in play-scene-base.json next to this file. report.py measures
what a built map offers (docs/mercenaries.md); docs/mercenaries.md lists the object names
the game and its tools look for.

Soldiers are instances of the NPC template, assets/prefabs/NPC.json, placed by name and pose.
"""

import argparse
import copy
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(ROOT, "assets", "scenes")

SOLDIERS = 51  # entries 0..50 of AIMovement.arArrays; names Schoolgirl_10_AI .. Schoolgirl_60_AI
COVER_HEIGHT = 2.0
TUBE_CLEAR = 0.9
SAFE_START_RADIUS = 20.0  # no soldier starts or patrols this close to the player's start point (rays reach 14 m)

# Colours of the graybox, by role (r, g, b).
PALETTE = {
    "floor": [0.42, 0.44, 0.46],
    "floor_zone": [0.36, 0.40, 0.38],
    "outer": [0.62, 0.62, 0.64],
    "building": [0.72, 0.72, 0.70],
    "wall": [0.80, 0.78, 0.74],
    "cover": [0.78, 0.52, 0.24],
    "cover_crawl": [0.55, 0.75, 0.85],
    "cover_half": [0.86, 0.70, 0.30],
    "cover_full": [0.70, 0.42, 0.22],
    "landmark": [0.85, 0.20, 0.60],
    "tube": [0.25, 0.45, 0.70],
    "tube_mark": [0.35, 0.75, 0.95],
    "tower": [0.70, 0.16, 0.14],
    "tower_trim": [0.95, 0.95, 0.95],
    "goal": [0.15, 0.85, 0.35],
    "chest": [0.55, 0.36, 0.16],
    "chest_lid": [0.92, 0.76, 0.20],
    "start": [0.20, 0.55, 0.95],
    "LevelProfessional": [0.85, 0.80, 0.25],
    "LevelKiller": [0.90, 0.45, 0.15],
    "LevelAssassin": [0.75, 0.15, 0.35],
    "marker": [0.95, 0.25, 0.25],
}

PLAN_DIR = os.path.join(HERE, "plans")
ROUTES_DIR = os.path.join(HERE, "routes")
sys.path.insert(0, HERE)
import mapplan  # noqa: E402
from mapplan import KIT, PlanError  # noqa: E402

PLANS = {}  # floor plans as text, by scene (--plan)
LAST_PLAN = {}  # the placement plan of each map as built, by scene (for the report)
LEVEL_NAMES = ("LevelProfessional", "LevelKiller", "LevelAssassin")
CHEST_NAMES = ("Treassure1", "Treassure2", "Treassure3")


def r3(v):
    return [round(float(x), 4) for x in v]


def mat(name, color, texture=None):
    m = {"name": name, "color": list(color) + [1]}
    if texture:
        m["mainTexture"] = texture
    return m


def kit_model(obj, node, file=None):
    """Draws a box of the map as a place-kit model fitted into it (the box stays its collider and,
    when the model cannot be drawn, its look)."""
    fields = obj["components"][0]["fields"]
    fields.update({"model": "models/%s.glb" % (file or node), "node": node, "fitToBox": True})
    return obj


def box(name, center, size, color_key, collider=True, texture=None, extra=None, kinematic=False, tag=None,
        layer=None):
    """A lit box: its mesh at the object's scale and, unless told otherwise, a box collider."""
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [mat(name, PALETTE[color_key], texture)]}}]
    if kinematic:
        # Optional and removable content is a kinematic body, so it is not part of the
        # navigation mesh's geometry and the cached mesh serves every run of the map.
        comps.append({"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}})
    if collider:
        comps.append({"type": "BoxCollider"})
    comps += extra or []
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    o.update({"position": r3(center), "scale": r3(size), "components": comps})
    return o


class Plan:
    """The map's floor plan: what stands where, for the placement checks."""

    def __init__(self, m):
        self.m = m
        self.rects = []  # (min x, max x, min z, max z, what)
        self.heights = []  # the height of each of those, for the sight lines of the report
        self.crawl_only = []  # inside the tubes: (min x, max x, min z, max z)
        self.sight_only = []  # trigger volumes the eye rays stop at: (min x, max x, min z, max z, height)

    def add(self, cx, cz, sx, sz, what, height=2.0):
        self.rects.append((cx - sx / 2, cx + sx / 2, cz - sz / 2, cz + sz / 2, what))
        self.heights.append(height)

    def blocked(self, x, z, margin):
        for (x0, x1, z0, z1, what) in self.rects:
            if x0 - margin < x < x1 + margin and z0 - margin < z < z1 + margin:
                return what
        bx0, bx1, bz0, bz1 = self.m["bounds"]
        if not (bx0 + margin < x < bx1 - margin and bz0 + margin < z < bz1 - margin):
            return "the outer wall"
        return None

    def require_free(self, x, z, margin, what):
        hit = self.blocked(x, z, margin)
        if hit:
            raise PlanError(self.m.get("file", self.m["scene"]), "%s at (%.2f, %.2f)" % (what, x, z),
                            "stands in %s" % hit if hit != "the outer wall" else "off the floor (in the outer wall)")

    def overlapping(self, cx, cz, sx, sz, prefixes):
        for (x0, x1, z0, z1, what) in self.rects:
            if what.startswith(prefixes) and x0 < cx + sx / 2 and cx - sx / 2 < x1 and z0 < cz + sz / 2 and cz - sz / 2 < z1:
                return what
        return None


def build_geometry(m, plan):
    g = m["ground"]
    bx0, bx1, bz0, bz1 = m["bounds"]
    w, d = bx1 - bx0, bz1 - bz0
    cx, cz = (bx0 + bx1) / 2, (bz0 + bz1) / 2
    objs = []
    # The floor: a slab whose top is the ground height, drawn with the ground texture.
    floor = {
        "name": "Ground",
        "position": r3([cx, g - 0.5, cz]),
        "components": [{"type": "BoxCollider", "fields": {"size": r3([w + 2, 1, d + 2])}}],
        "children": [
            {
                "name": "GroundTop",
                "position": [0, 0.5, 0],
                "scale": r3([(w + 2) / 10, 1, (d + 2) / 10]),
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": [mat("ground", PALETTE["floor"], "ground")]}}],
            }
        ],
    }
    for i, (zx, zz, zw, zd) in enumerate(m.get("zones", [])):
        floor["children"].append({
            "name": "Zone%d" % (i + 1),
            "position": r3([zx - cx, 0.505, zz - cz]),
            "scale": r3([zw / 10, 1, zd / 10]),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": [mat("zone", PALETTE["floor_zone"], "ground")]}}],
        })
    objs.append(floor)
    # The outer wall.
    outer = {"name": "OuterWall", "children": []}
    h = 5.0
    for name, c, s in (
        ("North", (cx, bz1 + 0.5), (w + 2, 1)),
        ("South", (cx, bz0 - 0.5), (w + 2, 1)),
        ("West", (bx0 - 0.5, cz), (1, d)),
        ("East", (bx1 + 0.5, cz), (1, d)),
    ):
        outer["children"].append(box("OuterWall" + name, [c[0], g + h / 2, c[1]], [s[0], h, s[1]], "outer", texture="wall_concrete"))
    objs.append(outer)
    # Buildings and long walls.
    blocks = {"name": "Buildings", "children": []}
    for i, (x, z, sx, sz, hh) in enumerate(m["buildings"]):
        blocks["children"].append(box("Building%d" % (i + 1), [x, g + hh / 2, z], [sx, hh, sz], "building", texture="wall_concrete"))
        plan.add(x, z, sx, sz, "Building%d" % (i + 1), hh)
    objs.append(blocks)
    walls = {"name": "Walls", "children": []}
    for i, (x, z, sx, sz, hh) in enumerate(m["walls"]):
        for k, (px, pz, psx, psz) in enumerate(wall_pieces(m, x, z, sx, sz)):
            name = "Wall%d" % (i + 1) + ("" if k == 0 else "_%d" % k)
            walls["children"].append(box(name, [px, g + hh / 2, pz], [psx, hh, psz], "wall", texture="wall_concrete"))
            plan.add(px, pz, psx, psz, name, hh)
    objs.append(walls)
    # Cover from the place kit: the material is named after the kit piece, so a model can stand in.
    cover = {"name": "Cover", "children": []}
    for i, c in enumerate(m["cover"]):
        x, z, sx, sz = mapplan.cover_rect(c)
        name = "Cover%d" % (i + 1)
        hit = plan.overlapping(x, z, sx, sz, ("Building", "Wall", "Tube"))
        if hit:
            raise PlanError(m["file"], "cover %d (%s at (%.2f, %.2f))" % (c["entry"], c["kind"], x, z), "overlaps %s" % hit)
        bx0, bx1, bz0, bz1 = m["bounds"]
        if x - sx / 2 < bx0 or x + sx / 2 > bx1 or z - sz / 2 < bz0 or z + sz / 2 > bz1:
            raise PlanError(m["file"], "cover %d (%s at (%.2f, %.2f))" % (c["entry"], c["kind"], x, z), "overlaps the outer wall")
        o = box(name, [x, g + c["height"] / 2, z], [sx, c["height"], sz], "cover_" + c["class"])
        o["components"][0]["fields"]["materials"][0]["name"] = c["kind"]
        kit_model(o, c["model"])
        cover["children"].append(o)
        plan.add(x, z, sx, sz, name, c["height"])
    objs.append(cover)
    marks = {"name": "Landmarks", "children": []}
    for l in m["landmarks"]:
        marks["children"].append(landmark(l, g, plan))
    objs.append(marks)
    # Crawl-only tubes through the walls.
    tubes = {"name": "Tubes", "children": []}
    for i, t in enumerate(m["tubes"]):
        tubes["children"].append(tube("Tube%d" % (i + 1), t, g, plan))
    objs.append(tubes)
    return objs


def landmark(l, g, plan):
    """A tall mark to steer by: a mast (a lit pole with a flag) or a crane (two legs and a jib)."""
    x, z = l["at"]
    plan.require_free(x, z, 0.5, "landmark " + l["name"])
    parts = []
    if l["kind"] == "crane":
        for k, dx in enumerate((-1.5, 1.5)):
            parts.append(box(l["name"] + "Leg%d" % (k + 1), [dx, 5.0, 0], [0.5, 10.0, 0.5], "landmark"))
            plan.add(x + dx, z, 0.5, 0.5, "landmark " + l["name"], 10.0)
        parts.append(box(l["name"] + "Jib", [0, 10.2, 3.0], [0.6, 0.6, 12.0], "landmark", collider=False))
    else:
        parts.append(box(l["name"] + "Pole", [0, 4.0, 0], [0.4, 8.0, 0.4], "landmark"))
        parts.append(box(l["name"] + "Flag", [0.9, 7.4, 0], [1.6, 1.0, 0.05], "landmark", collider=False))
        plan.add(x, z, 0.4, 0.4, "landmark " + l["name"], 8.0)
    parts.append({"name": l["name"] + "Light", "position": [0, 8.5, 0], "components": [{"type": "Light", "fields": {"type": "Point", "intensity": 1.5, "color": [1, 0.5, 0.8, 1], "shadows": "None"}}]})
    return {"name": l["name"], "position": r3([x, g, z]), "children": parts}


TUBE_INNER = 1.2  # clear width of a tube
TUBE_OUTER = TUBE_INNER + 0.6


def wall_pieces(m, x, z, sx, sz):
    """A wall split where a tube runs through it, so the tube is the only way through there."""
    pieces = [(x, z, sx, sz)]
    for t in m["tubes"]:
        tx, tz = t["at"]
        out = []
        for (px, pz, psx, psz) in pieces:
            inside = abs(tx - px) < psx / 2 and abs(tz - pz) < psz / 2
            if not inside:
                out.append((px, pz, psx, psz))
                continue
            if psx >= psz:  # runs along x: cut an opening at tx
                a0, a1 = px - psx / 2, tx - TUBE_OUTER / 2
                b0, b1 = tx + TUBE_OUTER / 2, px + psx / 2
                out += [((a0 + a1) / 2, pz, a1 - a0, psz)] if a1 > a0 else []
                out += [((b0 + b1) / 2, pz, b1 - b0, psz)] if b1 > b0 else []
            else:
                a0, a1 = pz - psz / 2, tz - TUBE_OUTER / 2
                b0, b1 = tz + TUBE_OUTER / 2, pz + psz / 2
                out += [(px, (a0 + a1) / 2, psx, a1 - a0)] if a1 > a0 else []
                out += [(px, (b0 + b1) / 2, psx, b1 - b0)] if b1 > b0 else []
        pieces = out
    return pieces


def tube(name, t, g, plan):
    x, z = t["at"]
    length = t["length"]
    inner = TUBE_INNER
    along_z = t["axis"] == "z"

    def rect(dx, dz, sx, sz):
        return (x + dx, z + dz, sx, sz) if along_z else (x + dz, z + dx, sz, sx)

    parts = []
    sides = []
    for side, dx in (("Left", -(inner / 2 + 0.15)), ("Right", inner / 2 + 0.15)):
        cx, cz, sx, sz = rect(dx, 0, 0.3, length)
        parts.append(box(name + side, [cx - x, g + 0.65, cz - z], [sx, 1.3, sz], "tube"))
        sides.append((cx, cz, sx, sz))
    cx, cz, sx, sz = rect(0, 0, inner + 0.6, length)
    parts.append(box(name + "Roof", [cx - x, g + TUBE_CLEAR + 0.3, cz - z], [sx, 0.6, sz], "tube"))
    # The mouths are marked on the floor, so the way in reads from afar.
    for end, dz in (("MouthA", -(length / 2 + 0.6)), ("MouthB", length / 2 + 0.6)):
        mx, mz, msx, msz = rect(0, dz, inner, 1.0)
        parts.append(box(name + end, [mx - x, g + 0.01, mz - z], [msx, 0.02, msz], "tube_mark", collider=False))
    # Inside, standing up is not possible.
    tx, tz, tsx, tsz = rect(0, 0, inner, length + 0.4)
    parts.append({
        "name": name + "Inside",
        "layer": "Triggers",
        "position": r3([tx - x, g + 0.45, tz - z]),
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": r3([tsx, 0.9, tsz])}},
            {"type": "TriggerPreventStandingInTubes"},
        ],
    })
    # Both ends must be reachable: open ground just beyond each mouth.
    for dz in (-(length / 2 + 1.5), length / 2 + 1.5):
        px, pz, _, _ = rect(0, dz, 0, 0)
        plan.require_free(px, pz, 0.4, "the way into " + name)
    for (cx, cz, sx, sz) in sides:
        plan.add(cx, cz, sx, sz, name, 1.5)
    plan.crawl_only.append((tx - tsx / 2, tx + tsx / 2, tz - tsz / 2, tz + tsz / 2))
    return {"name": name, "position": r3([x, 0, z]), "children": parts}


def chest(name, pos, g, plan):
    x, z = pos
    plan.require_free(x, z, 0.9, "chest " + name)
    plan.add(x, z, 1.2, 0.8, name, 0.8)
    return {
        "name": name,
        "position": r3([x, g, z]),
        "components": [
            {"type": "DoorSliding"},
            {"type": "DoorSlidingActualDoorNoParent", "fields": {"easyLocked": True}},
        ],
        "children": [
            kit_model(box("ChestBody", [0, 0.3, 0], [1.2, 0.6, 0.8], "chest", collider=False), "ChestBody", "Chest"),
            # What the look ray meets: the lid, locked, opened with a bobby pin.
            kit_model(box("Lid", [0, 0.7, 0], [1.25, 0.2, 0.85], "chest_lid", kinematic=True, tag="Treasure Box",
                          extra=[{"type": "DoorSlidingOneParentUp"}]), "Lid", "Chest"),
            {"name": "ChestLight", "position": [0, 1.6, 0], "components": [{"type": "Light", "fields": {"type": "Point", "intensity": 1.2, "color": [1, 0.85, 0.4, 1], "shadows": "None"}}]},
        ],
    }


def tower(m, g, plan):
    x, z = m["tower"]
    plan.require_free(x, z, 2.6, "the tower")
    # The kit's tower is drawn over the boxes, which keep their colliders and are its look when
    # the model cannot be drawn.
    frame = []
    for i, (dx, dz) in enumerate(((-2, -2), (2, -2), (-2, 2), (2, 2))):
        frame.append(box("TowerLeg%d" % (i + 1), [dx, 4.0, dz], [0.6, 8.0, 0.6], "tower"))
        plan.add(x + dx, z + dz, 0.6, 0.6, "the tower", 8.0)
    frame.append(box("TowerDeck", [0, 8.2, 0], [5.6, 0.4, 5.6], "tower_trim"))
    frame.append(box("TowerHut", [0, 9.6, 0], [3.0, 2.4, 3.0], "tower"))
    frame.append(box("TowerRoof", [0, 11.0, 0], [3.6, 0.4, 3.6], "tower_trim"))
    parts = [{"name": "TowerModel", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Box", "model": "models/Tower.glb", "node": "Tower", "fallback": "Primitives"}}],
        "children": [{"name": "Primitives", "children": frame}]}]
    parts.append(box("TowerGoalPad", [0, 0.02, 0], [3.2, 0.04, 3.2], "goal", collider=False))
    parts.append({
        "name": "TowerGoal",
        "layer": "Triggers",
        "position": [0, 1.0, 0],
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.2, 2.0, 3.2]}},
            {"type": "TriggerMercenariesEndingMission1"},
        ],
    })
    plan.sight_only.append((x - 1.6, x + 1.6, z - 1.6, z + 1.6, 2.0))
    parts.append({"name": "TowerLight", "position": [0, 7.0, 0], "components": [{"type": "Light", "fields": {"type": "Point", "intensity": 2.0, "color": [1, 0.4, 0.3, 1], "shadows": "None"}}]})
    return {"name": "Tower", "position": r3([x, g, z]), "children": parts}


def level_content(m, g, plan):
    objs = []
    for name in LEVEL_NAMES:
        for gi, group in enumerate(m["level"][name]):
            children = []
            for i, (x, z, sx, sz) in enumerate(group):
                hh = COVER_HEIGHT + (0.6 if name == "LevelKiller" else 0.0)
                children.append(box("%s%d_%d" % (name, gi + 1, i + 1), [x, g + hh / 2, z], [sx, hh, sz], name, kinematic=True))
                plan.add(x, z, sx, sz, name, hh)
            if gi == 0:
                # A weapon that comes with this level's content.
                for prefab, (wx, wz) in m.get("level_weapons", {}).get(name, []):
                    plan.require_free(wx, wz, 0.8, "%s's %s" % (name, prefab))
                    children.append({"prefab": prefab, "name": prefab + name, "position": r3([wx, g + 0.1, wz])})
            objs.append({"name": name, "components": [{"type": "MercenariesDestroyRandom"}], "children": children})
    return objs


def weapons(m, g, plan):
    objs = []
    for prefab, (x, z) in m["weapons"]:
        plan.require_free(x, z, 0.8, "weapon " + prefab)
        objs.append({"prefab": prefab, "name": prefab, "position": r3([x, g + 0.1, z])})
    return objs


def check_points(m, plan):
    """Patrol waypoints, posts and the player's routes must stand on open floor (where the
    navigation mesh is), and a patrol leg must not run through anything."""
    sx, sz = m["start"]
    f = m["file"]

    def on_floor(x, z, item, margin=0.45):
        hit = plan.blocked(x, z, margin)
        if hit:
            raise PlanError(f, "%s (%.2f, %.2f)" % (item, x, z), "off the navigation mesh (in %s)" % hit)

    def clear_leg(a, b, item):
        n = max(1, int(math.dist(a, b) / 0.25))
        for k in range(1, n):
            x, z = a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n
            hit = plan.blocked(x, z, 0.3)
            if hit:
                raise PlanError(f, item, "runs through %s at (%.2f, %.2f)" % (hit, x, z))

    for pat in m["patrols"]:
        for k, (x, z) in enumerate(pat["points"]):
            on_floor(x, z, "patrol %s waypoint %d" % (pat["name"], k + 1))
            if math.hypot(x - sx, z - sz) < SAFE_START_RADIUS:
                raise PlanError(f, "patrol %s waypoint %d" % (pat["name"], k + 1),
                                "within %.0f m of the start point" % SAFE_START_RADIUS)
    for pat in m["patrols"]:
        pts = pat["points"]
        for k in range(len(pts)):
            clear_leg(pts[k], pts[(k + 1) % len(pts)], "patrol %s leg %d" % (pat["name"], k + 1))
    for e, r in enumerate(m["soldier_routes"]):
        if r["role"] != "post":
            continue
        for k, (x, z) in enumerate(r["points"]):
            on_floor(x, z, "post %s%s" % (r["group"], "" if k == 0 else " look %d" % k))
        if math.hypot(r["start"][0] - sx, r["start"][1] - sz) < SAFE_START_RADIUS:
            raise PlanError(f, "post %s" % r["group"], "within %.0f m of the start point" % SAFE_START_RADIUS)
    for r in m["routes"]:
        for k, (x, z, crawl) in enumerate(r["points"]):
            if not crawl:
                on_floor(x, z, "route %s point %d" % (r["name"], k + 1), 0.3)


def soldiers(m, g, plan):
    people = {"name": "Soldiers", "children": []}
    routes = {"name": "PatrolRoutes", "children": []}
    names, route_names = [], []
    for i, r in enumerate(m["soldier_routes"]):
        name = "Schoolgirl_%d_AI" % (10 + i)
        yaw = r["yaw"]
        pos = [r["start"][0], g, r["start"][1]]
        people["children"].append({"prefab": "NPC", "name": name, "position": r3(pos), "rotation": [0, round(yaw, 1), 0]})
        route = {"name": "Route_%d" % (10 + i), "children": []}
        for k, (px, pz) in enumerate(r["points"]):
            route["children"].append({
                "name": "Waypoint_%d%s" % (k, "X" if k == 0 else ""),
                "position": r3([px, g, pz]),
            })
        routes["children"].append(route)
        names.append(name)
        route_names.append(route["name"])
    # The hint text is named here: when the patrol starts, the Mercenaries HUD is not shown yet
    # (a lookup by name sees active objects only).
    movement = {"name": "AIMovement", "components": [{"type": "AIMovement", "fields": {
        "arArrays": names, "arArraysCheckPoint": route_names,
        "textCloestEnemy": "HUD/ChallengeOnlyStuff/PanelMercenaries/closestNPCS"}}]}
    return [people, routes, movement]


def flight(m, g):
    """The opening flight: from high above the start towards the tower."""
    sx, sz = m["start"]
    tx, tz = m["tower"]
    dx, dz = tx - sx, tz - sz
    n = math.hypot(dx, dz)
    ux, uz = dx / n, dz / n
    a = [sx - ux * 4, g + 16.0, sz - uz * 4]
    b = [tx - ux * 14, g + 14.0, tz - uz * 14]
    yaw = math.degrees(math.atan2(ux, uz))
    length = math.dist(a, b)
    objs = [
        {"name": "FlightStart", "position": r3(a)},
        {"name": "FlightEnd", "position": r3(b)},
        # Tagged as a main camera and listed after the play rig: the start-up switches the rig's
        # camera off, so this one shows the map until the flight is skipped.
        {"name": "FlightCamera", "tag": "MainCamera", "position": r3(a), "rotation": [32, round(yaw, 2), 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "backgroundColor": [0.55, 0.65, 0.78, 1]}}]},
        {"name": "CanvasCornerRight", "layer": "UI",
         "components": [{"type": "Canvas", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "sortingOrder": 5}}],
         "children": [
             {"name": "ButtonSkipFlight", "layer": "UI",
              "components": [{"type": "Button", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -130], "sizeDelta": [170, 56], "normalColor": "#2c3e50e6",
                                                          "onClick": [{"target": "CameraManagerStoryMode", "component": "CameraManagerStoryMode", "method": "uiButtonSkip"}]}}],
              "children": [{"name": "Label", "layer": "UI", "components": [{"type": "Text", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "text": "Skip flight", "fontSize": 20, "color": "#ffffffff", "alignment": "MiddleCenter", "raycastTarget": False}}]}]},
             {"name": "TextMapTitle", "layer": "UI",
              "components": [{"type": "Text", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -110], "sizeDelta": [900, 44], "text": m["title"], "fontSize": 28, "color": "#ffffffff", "alignment": "MiddleCenter", "raycastTarget": False}}]},
         ]},
    ]
    # About seven seconds over the map; "Skip flight" (or a restart) ends it.
    speed = round(length / 7.0, 3)
    return objs, speed


HUD_OVERRIDES = [
    # The mark beside the interaction prompt, shown while something in view can be used.
    {"path": "CanvasCrosshair",
     "children": [{"name": "InteractionPromptMark", "layer": "UI", "components": [{"type": "Image", "enabled": False, "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 46], "sizeDelta": [14, 14], "sprite": "dot", "color": "#ffd24aff", "raycastTarget": False}}]}]},
    # Right of the Menu / Stats / To start buttons, left of the help button.
    {"path": "ChallengeOnlyStuff/PanelMercenaries", "fields": {"Image": {"sizeDelta": [540, 64], "anchoredPosition": [70, -42]}}},
    {"path": "ChallengeOnlyStuff/PanelMercenaries/TextSoldiersLeft",
     "fields": {"Text": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [12, -4], "sizeDelta": [516, 28], "fontSize": 18, "text": ""}}},
    {"path": "ChallengeOnlyStuff/PanelMercenaries/TextHealthLeft",
     "fields": {"Text": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [12, 4], "sizeDelta": [150, 28], "fontSize": 16, "alignment": "MiddleLeft"}}},
    {"path": "ChallengeOnlyStuff/PanelMercenaries/TextTreasure", "active": False},
    {"path": "ChallengeOnlyStuff/PanelMercenaries",
     "children": [{"name": "closestNPCS", "layer": "UI", "components": [{"type": "Text", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-12, 4], "sizeDelta": [360, 28], "text": "", "fontSize": 16, "color": "#ffffffff", "alignment": "MiddleRight", "raycastTarget": False}}]}]},
]


def dialogue_reader():
    """The interaction prompts: the look ray starts at her chest and runs along the play
    camera's view, so what is in front of her and in view is what a double tap acts on."""
    return {
        "name": "InteractionPrompts",
        "position": [0, 0, 0],
        "components": [{"type": "DialogueReader", "fields": {
            "rayCastHit": "Player/LookOrigin",
            "imageObjectInformationCrosshair": "HUD/CanvasCrosshair/InteractionPromptMark",
            "textInformationCrosshair": "HUD/CanvasCrosshair/TextInformationCrosshair",
            "textInformationCrosshairExtra": "HUD/CanvasCrosshair/TextInformationCrosshairExtra",
            "gdemoGUITextGameObject": "HUD/CanvasCrosshair/TextCrosshair",
            "demoTalkDistance": 3.0,
        }}],
    }


def ascii_plan(m, plan, spots, cell=2.0):
    """The floor plan as text, north up: # building or wall, c cover, = tube, o optional
    content, T tower, 1-3 chests, S start, s soldier (level 1), + soldier of higher levels."""
    bx0, bx1, bz0, bz1 = m["bounds"]
    cols, rows = int((bx1 - bx0) / cell), int((bz1 - bz0) / cell)
    grid = [["." for _ in range(cols)] for _ in range(rows)]

    def put(x, z, ch):
        c, r = int((x - bx0) / cell), int((bz1 - z) / cell)
        if 0 <= c < cols and 0 <= r < rows:
            grid[r][c] = ch

    for (x0, x1, z0, z1, what) in plan.rects:
        ch = "#" if what.startswith(("Building", "Wall")) else "c" if what.startswith("Cover") else "=" if what.startswith("Tube") else "o" if what.startswith("Level") else None
        if not ch:
            continue
        x = x0
        while x < x1:
            z = z0
            while z < z1:
                put(x, z, ch)
                z += cell / 2
            x += cell / 2
    for i, (x, z) in enumerate(spots):
        put(x, z, "s" if i == 0 or i >= 30 else "+")
    for i, (x, z) in enumerate(m["chests"]):
        put(x, z, str(i + 1))
    put(*m["tower"], "T")
    put(*m["start"], "S")
    return "\n".join("".join(r) for r in grid)


def make_scene(m, base):
    plan = Plan(m)
    g = m["ground"]
    sx, sz = m["start"]
    plan.require_free(sx, sz, 1.0, "the start point")
    objs = copy.deepcopy(base["objects"])
    by_name = {o.get("name"): o for o in objs}
    # The player stands at the start point as the scene is built (the start-up places her there too).
    player = by_name["Player"]
    player["position"] = r3([sx, g + 0.122 if m["scene"] != "SceneKirelsMercenaries_Map_3" else g + 0.134, sz])
    player["rotation"] = [0, m["start_yaw"], 0]
    player.setdefault("children", []).append({"name": "LookOrigin", "position": [0, 1.2, 0.35]})
    by_name["CuCat"]["position"] = r3([sx + 0.8, g + 0.05, sz])
    by_name["FINAL_Camera"]["position"] = r3([sx, g, sz])
    # The play camera starts behind her, looking the way she faces (into the map).
    by_name["FINAL_Camera"]["children"][0]["rotation"] = [0, m["start_yaw"], 0]
    hud = by_name["HUD"]
    hud["overrides"] = copy.deepcopy(HUD_OVERRIDES)
    save_fields = by_name["SaveGame"]["components"][0]["fields"]
    save_fields["remainingNumberOfNPCS"] = "HUD/ChallengeOnlyStuff/PanelMercenaries/TextSoldiersLeft"
    # The interaction prompts ride on the play camera.
    cam = by_name["FINAL_Camera"]["children"][0]["children"][0]
    cam.setdefault("children", []).append(dialogue_reader())

    geometry = build_geometry(m, plan)
    twr = tower(m, g, plan)
    chests = [chest(n, p, g, plan) for n, p in zip(CHEST_NAMES, m["chests"])]
    optional = level_content(m, g, plan)
    arms = weapons(m, g, plan)
    check_points(m, plan)
    people = soldiers(m, g, plan)
    spots = [(c["position"][0], c["position"][2]) for c in people[0]["children"]]
    PLANS[m["scene"]] = ascii_plan(m, plan, spots)
    LAST_PLAN[m["scene"]] = plan
    fl, speed = flight(m, g)
    cms = by_name["CameraManagerStoryMode"]["components"][0]["fields"]
    cms.update({"stealthkill1Camera1": "FlightCamera", "canvasCornerRight": "CanvasCornerRight",
                "startMarker": "FlightStart", "endMarker": "FlightEnd", "speed": speed})

    lights = [
        {"name": "Directional Light", "position": r3([0, g + 20, 0]), "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "shadows": "Soft"}}]},
        {"name": "Fill Light", "position": r3([0, g + 20, 0]), "rotation": [35, 150, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 0.35, "shadows": "None"}}]},
    ]
    start_pad = box("StartPad", [sx, g + 0.01, sz], [3.0, 0.02, 3.0], "start", collider=False)
    startup = {"name": "MercenariesMap", "components": [{"type": "InitStuffForChallenge"}]}
    scene = {
        "scene": m["scene"],
        "comment": "Generated by tools/mercenaries-maps/generate.py from its layout of this map; edit the layout and run the generator.",
        "objects": objs + lights + geometry + [start_pad, twr] + chests + optional + arms + people + fl + [startup],
    }
    return scene


SELECTION = "SceneKirelsMercenariesSelection"
LEVEL_HANDLERS = {1: "uiSelectedLevel", 2: "uiSelectedLevelMap2", 3: "uiSelectedLevelMap3"}


def wire_selection(scene):
    """The selection screen's wiring: each level button calls its map's handler with its level,
    the start button starts, and the check box and the watch-ad button sit above it."""
    objs = scene["objects"]
    logic = next(o for o in objs if o.get("name") == "MercenariesSelection")
    logic["components"] = [{"type": "MercenariesSelection", "fields": {
        "textSelectedLevel": "CanvasSelection/TextSelectedLevel",
        "textSelectedMap": "CanvasSelection/TextSelectedMap",
        "info": "CanvasSelection/TextInfo",
        "playMerc": "CanvasSelection/ButtonStartKilling",
    }}]
    canvas = next(o for o in objs if o.get("name") == "CanvasSelection")
    kids = canvas["children"]
    for m, handler in LEVEL_HANDLERS.items():
        group = next(c for c in kids if c.get("name") == "SurvivorMap%d" % m)
        for k in range(30):
            button = group["children"][k]
            fields = next(c for c in button["components"] if c["type"] == "Button")["fields"]
            fields["interactable"] = False
            fields["onClick"] = [{"target": "MercenariesSelection", "component": "MercenariesSelection", "method": handler, "arg": k + 1}]
    # The info text holds fifteen lines.
    info = next(c for c in kids if c.get("name") == "TextInfo")
    info["components"][0]["fields"].update({"anchoredPosition": [40, 8], "sizeDelta": [900, 240], "fontSize": 12})
    start = next(c for c in kids if c.get("name") == "ButtonStartKilling")
    next(c for c in start["components"] if c["type"] == "Button")["fields"]["onClick"] = [
        {"target": "MercenariesSelection", "component": "MercenariesSelection", "method": "uiStartKilling"}]
    kids[:] = [c for c in kids if c.get("name") not in ("ToggleNoStealthKillCamera", "ButtonWatchAd")]

    def label(text, size, align="MiddleCenter", offset=(0, 0), delta=(0, 0)):
        return {"name": "Label", "layer": "UI", "components": [{"type": "Text", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": list(offset),
            "sizeDelta": list(delta), "text": text, "fontSize": size, "color": "#ffffffff", "alignment": align,
            "raycastTarget": False}}]}

    kids.append({"name": "ToggleNoStealthKillCamera", "layer": "UI", "components": [{"type": "Toggle", "fields": {
        "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-40, 196], "sizeDelta": [260, 32],
        "isOn": False, "onValueChanged": [{"target": "MercenariesSelection", "component": "MercenariesSelection", "method": "uiCheckboxToggleRemoveOutOfTheGame"}]}}],
        "children": [label("No stealth-kill camera", 16, "MiddleLeft", (17, 0), (-34, 0))]})
    kids.append({"name": "ButtonWatchAd", "layer": "UI", "components": [
        {"type": "Button", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-40, 238], "sizeDelta": [260, 46],
                                      "interactable": True, "onClick": [{"target": "MercenariesSelection", "component": "MercenariesSelection", "method": "uiButtonWatchAdGetAdditionalShells"}]}},
        {"type": "Image", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "sprite": "button", "color": [0.15, 0.35, 0.2, 0.95]}}],
        "children": [label("Watch ad", 18)]})
    return scene


def route_data(m, rows):
    """What a player who has learnt the map knows, for tools and the bot: the routes, the
    cover by kind, the patrols and posts, and one unseen way per band of levels."""

    def thin(path):
        if not path:
            return None
        out = [path[0]]
        for k in range(1, len(path) - 1):
            p, q, n = path[k - 1], path[k], path[k + 1]
            turn = (q[0] - p[0], q[1] - p[1]) != (n[0] - q[0], n[1] - q[1])
            if q[3] != p[3] or turn or (q[0], q[1]) == (p[0], p[1]):
                if (q[0], q[1], q[3]) != (out[-1][0], out[-1][1], out[-1][3]):
                    out.append(q)
        out.append(path[-1])
        return [[round(x, 2), round(z, 2), t, bool(c)] for (x, z, t, c) in out]

    return {
        "scene": m["scene"],
        "comment": "Written by tools/mercenaries-maps/generate.py from %s; do not edit." % m["file"],
        "routes": [{"name": r["name"], "kind": r["kind"], "says": r["says"],
                    "points": [[x, z, "crawl" if c else "walk"] for (x, z, c) in r["points"]]} for r in m["routes"]],
        "cover": [{"name": "Cover%d" % (i + 1), "kind": c["kind"], "model": c["model"], "class": c["class"], "height": c["height"],
                   "rect": [round(v, 3) for v in mapplan.cover_rect(c)]} for i, c in enumerate(m["cover"])],
        "patrols": [{"name": p["name"], "points": [list(q) for q in p["points"]], "waits": p["waits"],
                     "entries": [e for e, r in enumerate(m["soldier_routes"]) if r["group"] == p["name"]]}
                    for p in m["patrols"]],
        "posts": [{"name": r["group"], "entry": e, "at": list(r["start"]), "yaw": r["yaw"]}
                  for e, r in enumerate(m["soldier_routes"]) if r["role"] == "post"],
        "unseen": [{"levels": list(r["band"]), "watched_once": round(r["watched_once"], 3),
                    "watched_mean": round(r["watched_mean"], 3),
                    "ways": {k: {"seconds": w["any"], "walking_seconds": w["walk"], "path": thin(w["path"])}
                             for k, w in r["ways"].items()}} for r in rows],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true",
                    help="compare with the committed scenes and route data, and fail when a band of levels has no unseen way")
    ap.add_argument("--plan", action="store_true", help="print each map's floor plan as text and write nothing")
    ap.add_argument("--report", action="store_true", help="print what each map offers a player and write nothing")
    ap.add_argument("--plan-file", help="read and check this plan file only, and write nothing")
    args = ap.parse_args()
    with open(os.path.join(HERE, "play-scene-base.json"), encoding="utf-8") as f:
        base = json.load(f)
    import report  # noqa: E402  (numpy is needed from here on)
    try:
        if args.plan_file:
            m = mapplan.load(args.plan_file)
            make_scene(m, base)
            print("%s: the plan holds" % args.plan_file)
            return 0
        maps = mapplan.load_all(PLAN_DIR, ROOT)
    except PlanError as e:
        print("plan refused: %s" % e, file=sys.stderr)
        return 2
    bad = False
    for m in maps:
        try:
            scene = make_scene(m, base)
        except PlanError as e:
            print("plan refused: %s" % e, file=sys.stderr)
            return 2
        if args.plan:
            print("%s\n%s\n" % (m["title"], PLANS[m["scene"]]))
            continue
        grid, rows = report.analyse(m, LAST_PLAN[m["scene"]])
        if args.report or args.check:
            print(report.format_rows(m, rows))
            for line in report.failures(m, rows):
                print("no way: " + line, file=sys.stderr)
                bad = True
        if args.report:
            continue
        routes_text = json.dumps(route_data(m, rows), indent=1) + "\n"
        routes_path = os.path.join(ROUTES_DIR, m["scene"] + ".json")
        text = json.dumps(scene, indent=1, ensure_ascii=False) + "\n"
        path = os.path.join(SCENES, m["scene"] + ".json")
        if args.check:
            for p, t in ((path, text), (routes_path, routes_text)):
                try:
                    with open(p, encoding="utf-8") as f:
                        same = f.read() == t
                except OSError:
                    same = False
                if not same:
                    print("%s differs from its plan; run %s" % (p, os.path.relpath(__file__, ROOT)), file=sys.stderr)
                    bad = True
            continue
        os.makedirs(ROUTES_DIR, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        with open(routes_path, "w", encoding="utf-8") as f:
            f.write(routes_text)
        png = os.path.join(ROOT, "docs", "images", "mercenaries-map%d.png" % (maps.index(m) + 1))
        os.makedirs(os.path.dirname(png), exist_ok=True)
        report.draw_plan(png, m, LAST_PLAN[m["scene"]], grid, rows[-1])
        print("wrote %s, %s and %s" % (os.path.relpath(path, ROOT), os.path.relpath(routes_path, ROOT),
                                       os.path.relpath(png, ROOT)))
    if args.report:
        return 1 if bad else 0
    if args.plan:
        return 0
    path = os.path.join(SCENES, SELECTION + ".json")
    with open(path, encoding="utf-8") as f:
        current = f.read()
    text = json.dumps(wire_selection(json.loads(current)), indent=1, ensure_ascii=False) + "\n"
    if args.check:
        if text != current:
            print("%s is not wired as the generator wires it" % path, file=sys.stderr)
            bad = True
    elif text != current:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wired %s" % os.path.relpath(path, ROOT))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
