#!/usr/bin/env python3
"""Prints a .glb's meshes: triangles and vertices per material, bounds, joints, file size.

python3 tools/art/glbinfo.py assets/models/*.glb"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glbcheck import read_glb, summary  # noqa: E402

for path in sys.argv[1:]:
    s = summary(read_glb(path))
    tris = sum(p["indices"] // 3 for m in s["meshes"].values() for p in m["primitives"])
    print(f"{os.path.basename(path)}: {tris} triangles, {os.path.getsize(path) // 1024} KB")
    for name, m in s["meshes"].items():
        per = ", ".join(f"{p['material']} {p['indices'] // 3}" for p in m["primitives"])
        lo, hi = m["bounds"]
        print(f"  {name}: {per}; bounds {[round(v, 3) for v in lo]} .. {[round(v, 3) for v in hi]}")
