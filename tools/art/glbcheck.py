#!/usr/bin/env python3
"""Compares the structure of two sets of .glb files: node names, meshes (per primitive: material,
vertex and index counts, bounds), skins (joint names, rest translations) and materials.
Numbers are compared with tolerances, so a rebuild that differs by rounding passes.

python3 tools/art/glbcheck.py COMMITTED_DIR REBUILT_DIR"""
import json
import os
import struct
import sys

import numpy as np

COMPONENTS = {5120: np.int8, 5121: np.uint8, 5122: np.int16, 5123: np.uint16, 5125: np.uint32, 5126: np.float32}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack("<4sII", data[:12])
    if magic != b"glTF" or version != 2:
        raise ValueError(f"{path}: not a glTF 2 binary")
    jlen, jtype = struct.unpack("<II", data[12:20])
    doc = json.loads(data[20:20 + jlen])
    off = 20 + jlen
    blob = b""
    if off < len(data):
        blen, _ = struct.unpack("<II", data[off:off + 8])
        blob = data[off + 8:off + 8 + blen]
    return doc, blob


def accessor(doc, blob, i):
    a = doc["accessors"][i]
    bv = doc["bufferViews"][a["bufferView"]]
    dt = np.dtype(COMPONENTS[a["componentType"]])
    w = WIDTH[a["type"]]
    start = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
    stride = bv.get("byteStride", dt.itemsize * w)
    n = a["count"]
    if stride == dt.itemsize * w:
        arr = np.frombuffer(blob, dt, n * w, start).reshape(n, w)
    else:
        raw = np.frombuffer(blob, np.uint8, stride * (n - 1) + dt.itemsize * w, start)
        arr = np.stack([np.frombuffer(raw[k * stride:k * stride + dt.itemsize * w].tobytes(), dt) for k in range(n)])
    return arr


def summary(glb):
    doc, blob = glb
    mats = [m.get("name", "") for m in doc.get("materials", [])]
    nodes = doc.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    out = {"nodes": sorted(n.get("name", "") for n in nodes), "materials": sorted(mats), "meshes": {}, "skins": {},
           "parents": {n.get("name", ""): nodes[parent[i]].get("name", "") if i in parent else "" for i, n in enumerate(nodes)}}
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        m = doc["meshes"][n["mesh"]]
        prims = []
        lo = np.full(3, np.inf)
        hi = np.full(3, -np.inf)
        for p in m["primitives"]:
            pos = accessor(doc, blob, p["attributes"]["POSITION"])
            idx = doc["accessors"][p["indices"]]["count"] if "indices" in p else len(pos)
            plo, phi = pos.min(axis=0), pos.max(axis=0)
            lo, hi = np.minimum(lo, plo), np.maximum(hi, phi)
            prims.append({"material": mats[p["material"]] if "material" in p else "", "vertices": len(pos),
                          "indices": idx, "attributes": sorted(p["attributes"].keys()),
                          "bounds": (plo.tolist(), phi.tolist())})
        prims.sort(key=lambda p: p["material"])
        out["meshes"][n.get("name", "")] = {"primitives": prims, "bounds": (lo.tolist(), hi.tolist())}
        if "skin" in n:
            sk = doc["skins"][n["skin"]]
            out["skins"][n.get("name", "")] = {
                nodes[j].get("name", ""): (nodes[j].get("translation", [0, 0, 0]), nodes[j].get("rotation", [0, 0, 0, 1]))
                for j in sk["joints"]}
    return out


def close(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b)) and len(a) == len(b)


def compare(name, a, b, count_tol=0.02, pos_tol=0.002):
    errs = []
    for key in ("nodes", "materials"):
        if a[key] != b[key]:
            errs.append(f"{name}: {key} differ: {sorted(set(a[key]) ^ set(b[key]))}")
    if a["parents"] != b["parents"]:
        diff = [k for k in set(a["parents"]) | set(b["parents"]) if a["parents"].get(k) != b["parents"].get(k)]
        errs.append(f"{name}: node parents differ for {sorted(diff)[:8]}")
    for mesh in sorted(set(a["meshes"]) | set(b["meshes"])):
        ma, mb = a["meshes"].get(mesh), b["meshes"].get(mesh)
        if ma is None or mb is None:
            errs.append(f"{name}: mesh {mesh} only in {'rebuilt' if ma is None else 'committed'}")
            continue
        if [p["material"] for p in ma["primitives"]] != [p["material"] for p in mb["primitives"]]:
            errs.append(f"{name}/{mesh}: primitive materials differ")
            continue
        for pa, pb in zip(ma["primitives"], mb["primitives"]):
            where = f"{name}/{mesh}/{pa['material']}"
            for k in ("vertices", "indices"):
                if abs(pa[k] - pb[k]) > max(3, count_tol * pa[k]):
                    errs.append(f"{where}: {k} {pa[k]} committed, {pb[k]} rebuilt")
            if pa["attributes"] != pb["attributes"]:
                errs.append(f"{where}: attributes {pa['attributes']} committed, {pb['attributes']} rebuilt")
            for e in (0, 1):
                if not close(pa["bounds"][e], pb["bounds"][e], pos_tol):
                    errs.append(f"{where}: bounds {pa['bounds']} committed, {pb['bounds']} rebuilt")
                    break
    for mesh in sorted(set(a["skins"]) | set(b["skins"])):
        sa, sb = a["skins"].get(mesh, {}), b["skins"].get(mesh, {})
        if sorted(sa) != sorted(sb):
            errs.append(f"{name}/{mesh}: joints differ: {sorted(set(sa) ^ set(sb))}")
            continue
        for j in sa:
            if not close(sa[j][0], sb[j][0], 1e-4) or not close(sa[j][1], sb[j][1], 1e-4):
                errs.append(f"{name}/{mesh}: joint {j} rest pose differs")
    return errs


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    ref, new = argv[1], argv[2]
    names_ref = sorted(f for f in os.listdir(ref) if f.endswith(".glb"))
    names_new = sorted(f for f in os.listdir(new) if f.endswith(".glb"))
    errs = []
    for f in sorted(set(names_ref) ^ set(names_new)):
        errs.append(f"{f}: only in {'committed' if f in names_ref else 'rebuilt'} models")
    for f in sorted(set(names_ref) & set(names_new)):
        try:
            errs += compare(f, summary(read_glb(os.path.join(ref, f))), summary(read_glb(os.path.join(new, f))))
        except (ValueError, KeyError, IndexError, struct.error) as e:
            errs.append(f"{f}: cannot read: {e}")
    for e in errs:
        print("MISMATCH", e)
    print(f"checked {len(set(names_ref) & set(names_new))} models, {len(errs)} mismatches")
    return 1 if errs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
