"""What a built map offers a player: how much floor the soldiers watch, and whether she can
get from the start to the tower and to each chest unseen, walking or crawling and waiting
where needed. Also draws the overhead plan as a PNG.

The model, on a grid of half-metre cells over a few minutes of the level:

- soldiers walk their routes in the patrol rhythm of the game (a turn every 2 s from 5 s on,
  one soldier in ten per turn, so each one moves on about every 24 s), straight from waypoint
  to waypoint at the agent's speed, facing the way they walk and keeping that facing when they
  stop;
- each watches a 60-degree fan 14 m deep from 1.5 m up, its rays tilted 4 degrees down (the
  eye points of the soldier template); a ray is stopped by anything at least as high as the
  ray where it passes. Standing (1.6 m) she is met wherever a ray reaches her; crawling
  (0.7 m) only where the rays have come down to her, from 11.9 m on. The fan is taken as
  solid, though the game casts seven rays in it: a little stricter than the game;
- she walks at 2 m/s and crawls at 1 m/s, stands inside no tube, and may stop anywhere.

A cell is watched at a moment when a soldier's fan reaches it then. The search is over
(cell, posture, moment): breadth first in time, keeping only unwatched states.
"""

import math
import struct
import zlib

import numpy as np

CELL = 0.5
DT = 0.5
EYE = 1.5
TILT = math.tan(math.radians(4.0))
RAY = 14.0
HALF_FAN = math.radians(30.0)
BODY = 0.3
STAND_TOP = 1.6
CRAWL_TOP = 0.67
WALK_CELLS = 2   # cells per step: 2 m/s
CRAWL_CELLS = 1  # 1 m/s
SOLDIER_SPEED = 2.0
HORIZON = 240.0
FIRST_TICK, TICK = 5.0, 2.0
BANDS = [(1, 1), (1, 9), (10, 18), (19, 27), (28, 30)]
LEVEL_KEEP = {"LevelProfessional": 10, "LevelKiller": 19, "LevelAssassin": 28}


class Grid:
    def __init__(self, m, plan):
        self.m = m
        self.x0, self.x1, self.z0, self.z1 = m["bounds"]
        self.nx = int(math.ceil((self.x1 - self.x0) / CELL))
        self.nz = int(math.ceil((self.z1 - self.z0) / CELL))
        self.xs = self.x0 + (np.arange(self.nx) + 0.5) * CELL
        self.zs = self.z0 + (np.arange(self.nz) + 0.5) * CELL
        self.height = np.zeros((self.nz, self.nx), np.float32)
        self.solid = np.zeros((self.nz, self.nx), bool)  # no standing or crawling there
        self.optional = {k: np.zeros((self.nz, self.nx), bool) for k in LEVEL_KEEP}
        self.crawl_only = np.zeros((self.nz, self.nx), bool)
        for (x0, x1, z0, z1, what), h in zip(plan.rects, plan.heights):
            level = next((k for k in LEVEL_KEEP if what.startswith(k)), None)
            body = self.cells(x0 - BODY, x1 + BODY, z0 - BODY, z1 + BODY)
            if level:
                # Optional content counts against her both ways: in her way when it stays,
                # no cover when the draw removed it.
                self.optional[level][body] = True
                continue
            self.solid[body] = True
            touch = self.cells(x0, x1, z0, z1, touch=True)
            self.height[touch] = np.maximum(self.height[touch], h)
        for (x0, x1, z0, z1) in plan.crawl_only:
            inside = self.cells(x0, x1, z0, z1)
            self.crawl_only[inside] = True
            self.height[self.cells(x0, x1, z0, z1, touch=True)] = np.maximum(self.height[self.cells(x0, x1, z0, z1, touch=True)], 1.5)
        for (x0, x1, z0, z1, h) in plan.sight_only:
            touch = self.cells(x0, x1, z0, z1, touch=True)
            self.height[touch] = np.maximum(self.height[touch], h)
        self.solid[self.crawl_only] = False
        # Along the tube the side walls' margins leave its middle free; elsewhere stays solid.
        self.los_cache = {}
        r = int(math.ceil((RAY + BODY) / CELL))
        self.r = r
        dz, dx = np.mgrid[-r:r + 1, -r:r + 1]
        self.wdz, self.wdx = dz, dx
        self.wdist = np.hypot(dz, dx) * CELL
        self.wang = np.arctan2(dx, dz)  # 0 along +z, towards +x
        k = 2 * r + 2
        self.samples = np.linspace(0.0, 1.0, k)

    def cells(self, x0, x1, z0, z1, touch=False):
        if touch:  # every cell the rectangle overlaps (thin fences still stop rays)
            cx = (self.xs + CELL / 2 > x0) & (self.xs - CELL / 2 < x1)
            cz = (self.zs + CELL / 2 > z0) & (self.zs - CELL / 2 < z1)
        else:  # cells whose centre is inside
            cx = (self.xs > x0) & (self.xs < x1)
            cz = (self.zs > z0) & (self.zs < z1)
        return np.ix_(cz, cx)

    def cell_of(self, x, z):
        return (min(self.nz - 1, max(0, int((z - self.z0) / CELL))), min(self.nx - 1, max(0, int((x - self.x0) / CELL))))

    def centre(self, iz, ix):
        return (float(self.xs[ix]), float(self.zs[iz]))

    def sight(self, iz, ix):
        """Cells a soldier standing in (iz, ix) could meet her in, whatever way she faces:
        (standing, crawling) windows of (2r+1)^2 around the cell."""
        key = (iz, ix)
        hit = self.los_cache.get(key)
        if hit is not None:
            return hit
        r = self.r
        f = self.samples[:, None, None]
        sz = np.rint(iz + f * self.wdz).astype(int)
        sx = np.rint(ix + f * self.wdx).astype(int)
        outside = (sz < 0) | (sz >= self.nz) | (sx < 0) | (sx >= self.nx)
        h = self.height[np.clip(sz, 0, self.nz - 1), np.clip(sx, 0, self.nx - 1)]
        h = np.where(outside, 99.0, h)
        s = f * self.wdist[None]
        ray = EYE - TILT * s
        between = (s > 0.3) & (s < self.wdist[None] - 0.35)
        blocked = np.any(between & (h >= ray), axis=0)
        reach = (self.wdist <= RAY) & ~blocked
        stand = reach
        crawl = reach & (EYE - TILT * self.wdist <= CRAWL_TOP)
        hit = (stand, crawl)
        self.los_cache[key] = hit
        return hit


def soldiers_at(m, level):
    return [e for e in range(51) if e == 0 or e > 30 - level]


def simulate(m, level, horizon=HORIZON):
    """Positions and facings of the level's soldiers at every step: [(entry, x, z, yaw)] per step."""
    present = soldiers_at(m, level)
    state = {}
    for e in present:
        r = m["soldier_routes"][e]
        state[e] = {"pts": r["points"], "k": 0, "x": r["start"][0], "z": r["start"][1],
                    "yaw": math.radians(r["yaw"]), "tx": r["start"][0], "tz": r["start"][1]}
    counter = 0
    next_tick = FIRST_TICK
    out = []
    steps = int(horizon / DT) + 1
    t = 0.0
    for j in range(steps):
        out.append([(e, s["x"], s["z"], s["yaw"]) for e, s in state.items()])
        t_end = (j + 1) * DT
        while True:
            t_next = min(t_end, next_tick)
            dt = t_next - t
            for s in state.values():
                dx, dz = s["tx"] - s["x"], s["tz"] - s["z"]
                d = math.hypot(dx, dz)
                if d > 1e-6:
                    step = min(d, SOLDIER_SPEED * dt)
                    s["x"] += dx / d * step
                    s["z"] += dz / d * step
                    s["yaw"] = math.atan2(dx, dz)
            t = t_next
            if t >= next_tick - 1e-9:
                counter += 1
                if counter >= 11:
                    counter = -1
                for e, s in state.items():
                    if (e - counter) in (0, 10, 20, 30, 40, 50):
                        s["k"] = (s["k"] + 1) % len(s["pts"])
                        s["tx"], s["tz"] = s["pts"][s["k"]]
                next_tick += TICK
            if t >= t_end - 1e-9:
                break
    return out


def watched(grid, frames):
    """Per step: (cells watched for her standing, for her crawling)."""
    r = grid.r
    stand_all, crawl_all = [], []
    for frame in frames:
        st = np.zeros((grid.nz + 2 * r, grid.nx + 2 * r), bool)
        cr = np.zeros_like(st)
        for (_, x, z, yaw) in frame:
            iz, ix = grid.cell_of(x, z)
            vs, vc = grid.sight(iz, ix)
            off = np.abs((grid.wang - yaw + math.pi) % (2 * math.pi) - math.pi)
            cone = off <= HALF_FAN + np.arctan2(BODY, np.maximum(grid.wdist, 0.1))
            st[iz:iz + 2 * r + 1, ix:ix + 2 * r + 1] |= vs & cone
            cr[iz:iz + 2 * r + 1, ix:ix + 2 * r + 1] |= vc & cone
        stand_all.append(st[r:r + grid.nz, r:r + grid.nx])
        crawl_all.append(cr[r:r + grid.nz, r:r + grid.nx])
    return stand_all, crawl_all


def dilate(a):
    b = a.copy()
    b[1:] |= a[:-1]
    b[:-1] |= a[1:]
    c = b.copy()
    c[:, 1:] |= b[:, :-1]
    c[:, :-1] |= b[:, 1:]
    return c


def search(grid, level, seen_s, seen_c, crawl=True):
    """Forward over time: which (cell, posture) she can be in, unseen, at every step."""
    blocked = grid.solid.copy()
    for name, from_level in LEVEL_KEEP.items():
        if level >= from_level:
            blocked |= grid.optional[name]
    stand_free = ~blocked & ~grid.crawl_only
    crawl_free = ~blocked
    S = np.zeros_like(blocked)
    C = np.zeros_like(blocked)
    S[grid.cell_of(*grid.m["start"])] = True
    reach_s, reach_c = [S], [C]
    for j in range(1, len(seen_s)):
        ok_s = stand_free & ~seen_s[j]
        ok_c = crawl_free & ~seen_c[j] if crawl else np.zeros_like(blocked)
        s1 = S
        for _ in range(WALK_CELLS):
            s1 = dilate(s1) & ok_s
        c1 = C
        for _ in range(CRAWL_CELLS):
            c1 = dilate(c1) & ok_c
        S, C = s1 | (C & ok_s), c1 | (S & ok_c)
        reach_s.append(S)
        reach_c.append(C)
    return reach_s, reach_c, stand_free


def first_reach(reach_s, reach_c, goal):
    for j, (s, c) in enumerate(zip(reach_s, reach_c)):
        if (s & goal).any() or (c & goal).any():
            return j
    return None


def backtrack(grid, reach_s, reach_c, goal, j):
    """One unseen way to the goal: [(x, z, t, crawling)] from the start."""
    s_hit = reach_s[j] & goal
    crawling = not s_hit.any()
    cur = tuple(np.argwhere(s_hit if not crawling else (reach_c[j] & goal))[0])
    path = [(cur, j, crawling)]
    while j > 0:
        j -= 1
        found = None
        for layer, arr in ((crawling, reach_c[j] if crawling else reach_s[j]), (not crawling, reach_s[j] if crawling else reach_c[j])):
            reach = CRAWL_CELLS if layer else WALK_CELLS
            if layer != crawling:
                reach = 0  # changing posture takes a step in place
            z0, x0 = max(0, cur[0] - reach), max(0, cur[1] - reach)
            win = arr[z0:cur[0] + reach + 1, x0:cur[1] + reach + 1]
            cand = np.argwhere(win)
            if len(cand):
                d = np.abs(cand[:, 0] + z0 - cur[0]) + np.abs(cand[:, 1] + x0 - cur[1])
                k = int(np.argmin(d))
                found = ((int(cand[k, 0] + z0), int(cand[k, 1] + x0)), layer)
                break
        if not found:
            break
        cur, crawling = found
        path.append((cur, j, crawling))
    path.reverse()
    return [(*grid.centre(*c), round(t * DT, 1), cr) for (c, t, cr) in path]


def goal_masks(grid):
    m = grid.m
    tx, tz = m["tower"]
    goals = {"tower": np.zeros((grid.nz, grid.nx), bool)}
    goals["tower"][grid.cells(tx - 1.6, tx + 1.6, tz - 1.6, tz + 1.6)] = True
    for i, (cx, cz) in enumerate(m["chests"]):
        g = np.zeros((grid.nz, grid.nx), bool)
        g[grid.cells(cx - 1.6, cx + 1.6, cz - 1.4, cz + 1.4)] = True
        goals["chest%d" % (i + 1)] = g
    return goals


def analyse(m, plan, bands=BANDS):
    """Per band of levels (its hardest level: the most soldiers, the most optional content in
    her way, none of it as cover): the watched floor and the unseen ways."""
    grid = Grid(m, plan)
    goals = goal_masks(grid)
    rows = []
    for lo, hi in bands:
        frames = simulate(m, hi)
        seen_s, seen_c = watched(grid, frames)
        reach_s, reach_c, stand_free = search(grid, hi, seen_s, seen_c, crawl=True)
        walk_s, walk_c, _ = search(grid, hi, seen_s, seen_c, crawl=False)
        floor = stand_free.sum()
        ever = np.zeros_like(stand_free)
        inst = []
        for s in seen_s:
            ever |= s
            inst.append((s & stand_free).sum() / floor)
        row = {"band": (lo, hi), "level": hi, "soldiers": len(frames[0]),
               "watched_once": float((ever & stand_free).sum() / floor), "watched_mean": float(np.mean(inst)),
               "ways": {}, "frames": frames, "seen": seen_s}
        for name, goal in goals.items():
            j_any = first_reach(reach_s, reach_c, goal)
            j_walk = first_reach(walk_s, walk_c, goal)
            way = backtrack(grid, reach_s, reach_c, goal, j_any) if j_any is not None else None
            row["ways"][name] = {"any": None if j_any is None else j_any * DT,
                                 "walk": None if j_walk is None else j_walk * DT, "path": way,
                                 "crawled": None if not way else round(sum(DT for p in way if p[3]), 1)}
        rows.append(row)
    return grid, rows


def format_rows(m, rows):
    lines = ["%s (%s)" % (m["scene"], m["title"].split("(")[-1].rstrip(")")),
             "  levels  soldiers  watched once / on average  tower: unseen walking / with crawling   chests 1, 2, 3 (walking / with crawling)"]

    def t(v):
        return "none" if v is None else "%.0f s" % v

    for r in rows:
        lo, hi = r["band"]
        band = "%d" % lo if lo == hi else "%d-%d" % (lo, hi)
        w = r["ways"]
        chests = "  ".join("%s / %s" % (t(w["chest%d" % i]["walk"]), t(w["chest%d" % i]["any"])) for i in (1, 2, 3))
        lines.append("  %-6s  %8d  %5.1f %% / %4.1f %%            %6s / %-6s                  %s" % (
            band, r["soldiers"], 100 * r["watched_once"], 100 * r["watched_mean"], t(w["tower"]["walk"]),
            t(w["tower"]["any"]), chests))
    return "\n".join(lines)


def failures(m, rows):
    out = []
    for r in rows:
        for name, w in r["ways"].items():
            if w["any"] is None:
                out.append("%s: levels %d-%d: no unseen way from the start to the %s" % (
                    m["file"], r["band"][0], r["band"][1], name if name == "tower" else "chest " + name[-1]))
    return out


# --- the overhead plan ---------------------------------------------------------------

PX = 6  # pixels per metre


def write_png(path, rgb):
    h, w, _ = rgb.shape
    raw = b"".join(b"\x00" + rgb[y].tobytes() for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


COLOURS = {
    "floor": (120, 124, 128), "room": (104, 116, 110), "solid": (52, 54, 60), "full": (150, 86, 40),
    "half": (222, 180, 70), "crawl": (150, 210, 235), "tube": (40, 90, 190), "optional": (150, 70, 160),
    "watched": (220, 40, 40), "patrol": (245, 245, 245), "post": (10, 10, 10), "loud": (235, 40, 40),
    "quiet": (40, 200, 80), "crawlroute": (30, 220, 230), "found": (255, 240, 60), "start": (40, 110, 250),
    "tower": (200, 20, 20), "chest": (250, 200, 40), "soldier": (20, 20, 30), "landmark": (230, 60, 170),
}


def draw_plan(path, m, plan, grid, row, moment=30.0):
    x0, x1, z0, z1 = m["bounds"]
    w, h = int((x1 - x0) * PX), int((z1 - z0) * PX)
    img = np.zeros((h, w, 3), np.float32)
    img[:] = COLOURS["floor"]

    def px(x, z):
        return int((x - x0) * PX), int((z1 - z) * PX)

    def rect(ax0, ax1, az0, az1, colour, alpha=1.0):
        c0, r0 = px(ax0, az1)
        c1, r1 = px(ax1, az0)
        c0, c1 = max(0, c0), min(w, max(c1, c0 + 1))
        r0, r1 = max(0, r0), min(h, max(r1, r0 + 1))
        img[r0:r1, c0:c1] = img[r0:r1, c0:c1] * (1 - alpha) + np.array(colour) * alpha

    def line(a, b, colour, width=1, dash=0):
        n = max(1, int(math.dist(a, b) * PX))
        for k in range(n + 1):
            if dash and (k // dash) % 2:
                continue
            x, z = a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n
            c, r = px(x, z)
            img[max(0, r - width // 2):min(h, r + width // 2 + 1), max(0, c - width // 2):min(w, c + width // 2 + 1)] = colour

    def dot(x, z, colour, size):
        rect(x - size / 2, x + size / 2, z - size / 2, z + size / 2, colour)

    for room in m["rooms"]:
        cx, cz, sx, sz = room["rect"]
        rect(cx - sx / 2, cx + sx / 2, cz - sz / 2, cz + sz / 2, COLOURS["room"])
    # The watched floor at one moment of level 30.
    j = min(int(moment / DT), len(row["seen"]) - 1)
    seen = row["seen"][j]
    big = np.repeat(np.repeat(seen[::-1], int(PX * CELL), axis=0), int(PX * CELL), axis=1)[:h, :w]
    img[big] = img[big] * 0.55 + np.array(COLOURS["watched"]) * 0.45
    kinds = {}
    for c in m["cover"]:
        kinds["Cover%d" % (m["cover"].index(c) + 1)] = c["class"]
    for (ax0, ax1, az0, az1, what) in plan.rects:
        if what.startswith("Level"):
            rect(ax0, ax1, az0, az1, COLOURS["optional"], 0.8)
        elif what.startswith("Cover"):
            rect(ax0, ax1, az0, az1, COLOURS[kinds.get(what, "full")])
        elif what.startswith("Tube"):
            rect(ax0, ax1, az0, az1, COLOURS["tube"])
        elif what.startswith("landmark"):
            rect(ax0 - 0.4, ax1 + 0.4, az0 - 0.4, az1 + 0.4, COLOURS["landmark"])
        elif what.startswith("Treassure"):
            continue
        else:
            rect(ax0, ax1, az0, az1, COLOURS["solid"])
    for (ax0, ax1, az0, az1) in plan.crawl_only:
        rect(ax0, ax1, az0, az1, COLOURS["tube"], 0.5)
    # Patrols (thin, white; waits as a square) and posts (black squares).
    for pat in m["patrols"]:
        pts = pat["points"]
        for k in range(len(pts)):
            line(pts[k], pts[(k + 1) % len(pts)], COLOURS["patrol"], 1, dash=4)
            if pat["waits"][k]:
                dot(pts[k][0], pts[k][1], COLOURS["patrol"], 0.8)
    for r in m["soldier_routes"]:
        if r["role"] == "post":
            dot(r["start"][0], r["start"][1], COLOURS["post"], 1.0)
    # The player's routes.
    for route in m["routes"]:
        pts = route["points"]
        colour = COLOURS["crawlroute" if route["kind"] == "crawl" else route["kind"]]
        for k in range(len(pts) - 1):
            line(pts[k][:2], pts[k + 1][:2], colour, 3, dash=0 if not pts[k][2] else 3)
    way = row["ways"]["tower"]["path"]
    if way:
        for k in range(len(way) - 1):
            line(way[k][:2], way[k + 1][:2], COLOURS["found"], 1)
    # The soldiers at that moment, with a stroke the way they face.
    for (_, x, z, yaw) in row["frames"][j]:
        dot(x, z, COLOURS["soldier"], 0.7)
        line((x, z), (x + math.sin(yaw) * 1.5, z + math.cos(yaw) * 1.5), COLOURS["soldier"], 1)
    sx, sz = m["start"]
    dot(sx, sz, COLOURS["start"], 2.0)
    tx, tz = m["tower"]
    rect(tx - 2.3, tx + 2.3, tz - 2.3, tz + 2.3, COLOURS["tower"])
    rect(tx - 1.6, tx + 1.6, tz - 1.6, tz + 1.6, (60, 220, 90))
    for (cx, cz) in m["chests"]:
        dot(cx, cz, COLOURS["chest"], 1.4)
    write_png(path, np.clip(img, 0, 255).astype(np.uint8))
