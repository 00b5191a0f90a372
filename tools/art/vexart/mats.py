"""Materials named by the game's slot names (see docs/art.md), one registry per script run."""
import bpy

names = []
_mats = {}

# Default colours (linear-ish sRGB values) for slot and fixed materials.
DEFAULTS = {
    "outfit": (0.18, 0.38, 0.78), "outfit_accent": (0.78, 0.16, 0.23),
    "uniform": (0.37, 0.42, 0.23), "uniform_accent": (0.23, 0.26, 0.15),
    "underwear": (0.95, 0.95, 0.94), "hair": (0.12, 0.66, 0.63), "eyes": (0.12, 0.66, 0.63),
    "skin": (0.95, 0.80, 0.71), "face": (0.95, 0.80, 0.71), "scalp": (0.12, 0.12, 0.14),
    "brows": (0.16, 0.10, 0.08), "mouth": (0.72, 0.30, 0.32), "eyewhite": (0.97, 0.97, 0.97),
    "shoes": (0.10, 0.08, 0.07), "socks": (0.12, 0.12, 0.15), "gear": (0.20, 0.22, 0.16),
    "metal": (0.60, 0.62, 0.66), "cut": (0.55, 0.05, 0.05), "fur": (0.88, 0.60, 0.28),
    "fur_accent": (0.48, 0.32, 0.19), "nose": (0.85, 0.45, 0.50), "cateyes": (0.85, 0.75, 0.20),
    "blade": (0.85, 0.87, 0.90), "guard": (0.75, 0.60, 0.20), "grip": (0.15, 0.10, 0.10),
    "stock": (0.45, 0.28, 0.12), "limbs": (0.20, 0.20, 0.22), "string": (0.90, 0.90, 0.85),
    "bolt": (0.55, 0.40, 0.22), "barrel": (0.12, 0.12, 0.14), "scope": (0.08, 0.08, 0.10),
    "wall_plaster": (0.86, 0.84, 0.78), "wood_light": (0.72, 0.55, 0.36), "wood_dark": (0.38, 0.24, 0.14),
    "door_wood": (0.55, 0.36, 0.22), "floor_wood": (0.60, 0.42, 0.26), "floor_parquet": (0.66, 0.48, 0.30),
    "concrete": (0.58, 0.58, 0.56), "trim": (0.40, 0.38, 0.36), "paint_red": (0.62, 0.14, 0.12),
    "paint_blue": (0.16, 0.30, 0.55), "paint_green": (0.20, 0.42, 0.26), "paint_yellow": (0.85, 0.68, 0.18),
    "cloth": (0.85, 0.85, 0.88), "cushion": (0.55, 0.22, 0.25), "porcelain": (0.94, 0.95, 0.96),
    "glass": (0.55, 0.70, 0.78), "rope": (0.70, 0.60, 0.42), "tape": (0.55, 0.55, 0.58),
    "gold": (0.85, 0.66, 0.20), "rubber": (0.10, 0.10, 0.10), "water": (0.45, 0.65, 0.80),
    "bed_sheet": (0.70, 0.75, 0.90), "ceramic": (0.95, 0.95, 0.97), "locker_paint": (0.31, 0.50, 0.42),
    "locker_paint_accent": (0.26, 0.42, 0.35),
    "hairBlonde": (0.86, 0.70, 0.42), "hairtie": (0.70, 0.16, 0.22),
    "helmet": (0.27, 0.30, 0.19), "cap": (0.37, 0.42, 0.23), "cap_accent": (0.23, 0.26, 0.15),
}


def reset():
    names.clear()
    _mats.clear()
    for m in list(bpy.data.materials):
        bpy.data.materials.remove(m)


def index(name):
    if name not in _mats:
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        bsdf = m.node_tree.nodes.get("Principled BSDF")
        col = DEFAULTS.get(name, (0.7, 0.7, 0.7))
        bsdf.inputs["Base Color"].default_value = (col[0], col[1], col[2], 1.0)
        bsdf.inputs["Metallic"].default_value = 0.0
        bsdf.inputs["Roughness"].default_value = 0.45 if name in ("metal", "blade", "glass", "gold", "porcelain") else 0.8
        bsdf.inputs["Specular"].default_value = 0.5
        m.diffuse_color = (col[0], col[1], col[2], 1.0)
        _mats[name] = m
        names.append(name)
    return names.index(name)


def all_materials():
    return [_mats[n] for n in names]
