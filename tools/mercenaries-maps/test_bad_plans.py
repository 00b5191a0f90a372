#!/usr/bin/env python3
"""Bad map plans are refused with the file, the item and the reason (run by CTest).

Each case takes map 1's plan, breaks one thing and expects the generator to refuse it with a
message naming the plan file, the item and why.
"""

import copy
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def patrol(p, name):
    return next(q for q in p["patrols"] if q["name"] == name)


def off_mesh(p):
    patrol(p, "QuayWest")["points"][1] = [-16.0, 30.0]  # inside warehouse A


def through_wall(p):
    patrol(p, "GateLane")["points"][1] = [-4.0, 6.0]  # the way back crosses the harbour wall


def cover_on_wall(p):
    p["cover"].append({"kind": "crate_half", "at": [-4.0, 0.4]})


def no_route(p):
    p["posts"] = [q for q in p["posts"] if q["entry"] != 33]


def no_tower(p):
    del p["tower"]


def unknown_kind(p):
    p["cover"][2]["kind"] = "sofa"


CASES = [
    # (what, change, the item named, the reason given)
    ("a patrol waypoint off the navigation mesh", off_mesh, "patrol QuayWest waypoint 2", "off the navigation mesh (in Building1)"),
    ("a patrol leg through a wall", through_wall, "patrol GateLane leg 1", "runs through Wall1"),
    ("a cover piece on a wall", cover_on_wall, "cover 26 (crate_half at (-4.00, 0.40))", "overlaps Wall1"),
    ("a soldier without a route", no_route, "soldier entry 33", "has no route"),
    ("no tower", no_tower, "tower", "missing: the map has no goal"),
    ("a piece the kit does not have", unknown_kind, "cover 3 (sofa)", "unknown kind"),
]


def main():
    with open(os.path.join(HERE, "plans", "map1.json"), encoding="utf-8") as f:
        good = json.load(f)
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for what, change, item, reason in CASES:
            plan = copy.deepcopy(good)
            change(plan)
            path = os.path.join(tmp, "broken.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(plan, f)
            r = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--plan-file", path],
                               capture_output=True, text=True)
            said = r.stderr.strip()
            ok = r.returncode == 2 and path in said and item in said and reason in said
            print("%s: %s\n    %s" % ("ok" if ok else "FAILED", what, said or r.stdout.strip()))
            failed += not ok
        # And the good plan holds.
        r = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--plan-file",
                            os.path.join(HERE, "plans", "map1.json")], capture_output=True, text=True)
        print("%s: the committed plan of map 1 holds" % ("ok" if r.returncode == 0 else "FAILED"))
        failed += r.returncode != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
