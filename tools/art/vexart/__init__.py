"""Shared helpers for the model scripts: scene reset, game-space geometry,
materials named by slot, skinning to the game's skeletons, baked ambient
occlusion and the glTF export with fixed options."""
import os
import sys

from . import space, geo, mats, rig, ao, export  # noqa: F401


def out_dir():
    """The --out DIR given after `--` on Blender's command line (assets/models by default)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = None
    for i, a in enumerate(argv):
        if a == "--out" and i + 1 < len(argv):
            out = argv[i + 1]
    if out is None:
        here = os.path.dirname(os.path.abspath(__file__))
        out = os.path.normpath(os.path.join(here, "..", "..", "..", "assets", "models"))
    os.makedirs(out, exist_ok=True)
    return out
