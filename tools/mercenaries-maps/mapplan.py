"""Reads a Mercenaries map plan (plans/mapN.json) into the layout the generator builds.

A plan is the designer's data for one map: the floor and its rooms, buildings and walls,
crawl tubes, cover pieces from the place kit (by kind), landmarks, the routes a player can
take from the start to the tower, the soldiers' posts and patrols, the chests, the tower and
the optional content of the higher levels. Everything is in metres on the floor plan: x
grows east, z grows north, a yaw of 0 faces north (+z) and 90 faces east.

Bad plans are refused with the file, the item and the reason (PlanError).
"""

import json
import math
import os

SOLDIERS = 51  # entries 0..50 of AIMovement.arArrays

# The place kit: the cover pieces a plan places by kind, with the sizes of the kit's models
# (assets/models, docs/art.md: Crate_Crawl, Crate_Half, Crate_Full, Barrel_*, Container), in
# metres: length along the piece's axis, depth across it, height. The height class says what
# the piece hides, given the soldiers' eye rays (from 1.5 m up, tilted 4 degrees down, so they
# come down 0.07 m per metre) and her body (1.6 m standing, 0.7 m crawling):
#   crawl: hides her only while she crawls, and only from rays that have come down to it;
#   half:  stops the rays that have come down below 1 m (from about 7 m from the eyes on);
#   full:  stops every eye ray.
# A plan places one piece, or a row of `count` pieces side by side along the axis.
KIT = {
    "crate_crawl": {"length": 1.2, "depth": 1.2, "height": 0.6, "class": "crawl", "model": "Crate_Crawl"},
    "crate_half": {"length": 1.2, "depth": 1.2, "height": 1.0, "class": "half", "model": "Crate_Half"},
    "crate_full": {"length": 1.2, "depth": 1.2, "height": 2.0, "class": "full", "model": "Crate_Full"},
    "barrel_crawl": {"length": 0.6, "depth": 0.6, "height": 0.6, "class": "crawl", "model": "Barrel_Crawl"},
    "barrel_half": {"length": 0.6, "depth": 0.6, "height": 1.0, "class": "half", "model": "Barrel_Half"},
    "barrel_full": {"length": 0.6, "depth": 0.6, "height": 2.0, "class": "full", "model": "Barrel_Full"},
    "container": {"length": 6.0, "depth": 2.4, "height": 2.6, "class": "full", "model": "Container"},
}
ROUTE_KINDS = ("loud", "quiet", "crawl")


class PlanError(Exception):
    """A plan the generator refuses: which file, which item, why."""

    def __init__(self, path, item, reason):
        super().__init__("%s: %s: %s" % (path, item, reason))
        self.path, self.item, self.reason = path, item, reason


def _num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def _point(path, item, v):
    if not (isinstance(v, list) and len(v) >= 2 and _num(v[0]) and _num(v[1])):
        raise PlanError(path, item, "a point is [x, z], not %s" % json.dumps(v))
    return (float(v[0]), float(v[1]))


def _rect(path, item, v):
    if not (isinstance(v, list) and len(v) == 4 and all(_num(x) for x in v) and v[2] > 0 and v[3] > 0):
        raise PlanError(path, item, "a rectangle is [centre x, centre z, size x, size z], not %s" % json.dumps(v))
    return [float(x) for x in v]


def cover_rect(piece):
    """(centre x, centre z, size x, size z) of a placed kit piece."""
    length, depth = piece["length"], piece["depth"]
    if piece["axis"] == "x":
        return piece["at"][0], piece["at"][1], length, depth
    return piece["at"][0], piece["at"][1], depth, length


def load(path, rel=None):
    rel = rel or path
    try:
        with open(path, encoding="utf-8") as f:
            p = json.load(f)
    except OSError as e:
        raise PlanError(rel, "file", "cannot be read (%s)" % e.strerror)
    except ValueError as e:
        raise PlanError(rel, "file", "is not JSON (%s)" % e)
    if not isinstance(p, dict):
        raise PlanError(rel, "file", "holds no plan object")

    def need(key, item=None):
        if key not in p:
            raise PlanError(rel, item or key, "missing")
        return p[key]

    m = {"file": rel}
    for key in ("scene", "title"):
        v = need(key)
        if not isinstance(v, str) or not v:
            raise PlanError(rel, key, "must be a text")
        m[key] = v
    m["ground"] = float(need("ground"))
    m["start"] = _point(rel, "start", need("start"))
    m["start_yaw"] = float(need("start_yaw"))
    b = need("bounds")
    if not (isinstance(b, list) and len(b) == 4 and all(_num(x) for x in b) and b[0] < b[1] and b[2] < b[3]):
        raise PlanError(rel, "bounds", "must be [min x, max x, min z, max z]")
    m["bounds"] = tuple(float(x) for x in b)
    if "tower" not in p:
        raise PlanError(rel, "tower", "missing: the map has no goal")
    m["tower"] = _point(rel, "tower", p["tower"])
    chests = need("chests")
    if not (isinstance(chests, list) and len(chests) == 3):
        raise PlanError(rel, "chests", "three chests are needed (one stays per run)")
    m["chests"] = [_point(rel, "chest %d" % (i + 1), c) for i, c in enumerate(chests)]
    m["weapons"] = [(w[0], _point(rel, "weapon %s" % w[0], w[1])) for w in need("weapons")]

    m["rooms"] = []
    for i, r in enumerate(p.get("rooms", [])):
        m["rooms"].append({"name": r.get("name", "room %d" % (i + 1)), "rect": _rect(rel, "room %s" % r.get("name", i + 1), r.get("rect"))})
    m["zones"] = [r["rect"] for r in m["rooms"]]
    for key in ("buildings", "walls"):
        out = []
        for i, w in enumerate(p.get(key, [])):
            name = w.get("name", "%s %d" % (key, i + 1))
            x, z, sx, sz = _rect(rel, "%s %s" % (key[:-1], name), w.get("rect"))
            h = w.get("height")
            if not _num(h) or h <= 0:
                raise PlanError(rel, "%s %s" % (key[:-1], name), "needs a height")
            out.append([x, z, sx, sz, float(h)])
        m[key] = out
        m[key + "_names"] = [w.get("name", "") for w in p.get(key, [])]
    m["tubes"] = []
    for i, t in enumerate(p.get("tubes", [])):
        at = _point(rel, "tube %d" % (i + 1), t.get("at"))
        if t.get("axis") not in ("x", "z") or not _num(t.get("length")):
            raise PlanError(rel, "tube %d" % (i + 1), "needs an axis (x or z) and a length")
        m["tubes"].append({"at": at, "axis": t["axis"], "length": float(t["length"])})

    m["cover"] = []
    for i, c in enumerate(p.get("cover", [])):
        item = "cover %d (%s)" % (i + 1, c.get("kind"))
        kind = KIT.get(c.get("kind"))
        if not kind:
            raise PlanError(rel, item, "unknown kind; the kit has %s" % ", ".join(sorted(KIT)))
        at = _point(rel, item, c.get("at"))
        axis = c.get("axis", "x")
        if axis not in ("x", "z"):
            raise PlanError(rel, item, "axis must be x or z")
        count = c.get("count", 1)
        if not (isinstance(count, int) and 1 <= count <= 12):
            raise PlanError(rel, item, "count is 1..12 pieces in a row")
        for k in range(count):
            off = (k - (count - 1) / 2) * kind["length"]
            piece = dict(kind)
            piece["kind"] = c["kind"]
            piece["axis"] = axis
            piece["at"] = (at[0] + off, at[1]) if axis == "x" else (at[0], at[1] + off)
            piece["entry"] = i + 1
            m["cover"].append(piece)

    m["landmarks"] = [{"name": l["name"], "kind": l.get("kind", "mast"), "at": _point(rel, "landmark " + l["name"], l.get("at"))}
                      for l in p.get("landmarks", [])]

    m["routes"] = []
    for i, r in enumerate(p.get("routes", [])):
        item = "route %s" % r.get("name", i + 1)
        if r.get("kind") not in ROUTE_KINDS:
            raise PlanError(rel, item, "kind must be one of %s" % ", ".join(ROUTE_KINDS))
        pts = r.get("points") or []
        if len(pts) < 2:
            raise PlanError(rel, item, "needs at least two points")
        points = []
        for k, v in enumerate(pts):
            x, z = _point(rel, "%s point %d" % (item, k + 1), v)
            points.append((x, z, len(v) > 2 and v[2] == "crawl"))
        m["routes"].append({"name": r.get("name", "route%d" % (i + 1)), "kind": r["kind"], "says": r.get("says", ""),
                            "points": points})

    # Soldiers: every entry 0..50 is named by exactly one post or patrol.
    assigned = {}

    def assign(entry, item, what):
        if not (isinstance(entry, int) and 0 <= entry < SOLDIERS):
            raise PlanError(rel, item, "soldier entry %s is not one of 0..%d" % (entry, SOLDIERS - 1))
        if entry in assigned:
            raise PlanError(rel, item, "soldier entry %d already has a route (%s)" % (entry, assigned[entry]["group"]))
        assigned[entry] = what

    for i, post in enumerate(p.get("posts", [])):
        name = post.get("name", "post %d" % (i + 1))
        item = "post %s" % name
        at = _point(rel, item, post.get("at"))
        if not _num(post.get("yaw")):
            raise PlanError(rel, item, "needs the yaw the guard faces")
        pts = [at]
        yaw = float(post["yaw"])
        # A guard who looks about: she steps 1.5 m towards each look in turn and back.
        for k, look in enumerate(post.get("looks", [])):
            a = math.radians(look)
            pts += [(at[0] + math.sin(a) * 1.5, at[1] + math.cos(a) * 1.5), at]
        assign(post.get("entry"), item, {"group": name, "role": "post", "points": pts, "start": at, "yaw": yaw})
    m["patrols"] = []
    for i, pat in enumerate(p.get("patrols", [])):
        name = pat.get("name", "patrol %d" % (i + 1))
        item = "patrol %s" % name
        raw = pat.get("points") or []
        if len(raw) < 2:
            raise PlanError(rel, item, "needs at least two waypoints")
        way = []
        for k, v in enumerate(raw):
            x, z = _point(rel, "%s waypoint %d" % (item, k + 1), v)
            wait = v[2] if len(v) > 2 else 0
            if not (isinstance(wait, int) and 0 <= wait <= 4):
                raise PlanError(rel, "%s waypoint %d" % (item, k + 1), "a wait is 0..4 patrol turns")
            way += [(x, z)] * (1 + wait)
        m["patrols"].append({"name": name, "points": [_point(rel, item, v) for v in raw], "waits": [v[2] if len(v) > 2 else 0 for v in raw]})
        soldiers = pat.get("soldiers") or []
        if not soldiers:
            raise PlanError(rel, item, "walks no soldier")
        for s in soldiers:
            if not (isinstance(s, list) and len(s) == 2 and isinstance(s[1], int) and 0 <= s[1] < len(raw)):
                raise PlanError(rel, item, "a soldier is [entry, index of her first waypoint], not %s" % json.dumps(s))
            # Her route starts at her first waypoint (waits expanded: one more turn standing each).
            first = sum(1 + (raw[k][2] if len(raw[k]) > 2 else 0) for k in range(s[1]))
            pts = way[first:] + way[:first]
            nxt = next((q for q in pts if q != pts[0]), pts[0])
            yaw = math.degrees(math.atan2(nxt[0] - pts[0][0], nxt[1] - pts[0][1]))
            assign(s[0], item, {"group": name, "role": "patrol", "points": pts, "start": pts[0], "yaw": yaw % 360})
    missing = [e for e in range(SOLDIERS) if e not in assigned]
    if missing:
        raise PlanError(rel, "soldier entry %d" % missing[0],
                        "has no route: no post or patrol names it (%d entries without one)" % len(missing))
    m["soldier_routes"] = [assigned[e] for e in range(SOLDIERS)]
    m["posts"] = p.get("posts", [])

    m["level"] = p.get("level", {})
    for name in ("LevelProfessional", "LevelKiller", "LevelAssassin"):
        groups = m["level"].get(name)
        if not groups:
            raise PlanError(rel, "level " + name, "needs at least one group of optional content")
        for gi, g in enumerate(groups):
            for k, r in enumerate(g):
                _rect(rel, "level %s group %d box %d" % (name, gi + 1, k + 1), r)
    m["level_weapons"] = {k: [(w[0], _point(rel, "level weapon %s" % w[0], w[1])) for w in v]
                          for k, v in p.get("level_weapons", {}).items()}
    return m


def load_all(folder, root):
    maps = []
    for n in (1, 2, 3):
        path = os.path.join(folder, "map%d.json" % n)
        maps.append(load(path, os.path.relpath(path, root)))
    return maps
