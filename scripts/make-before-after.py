#!/usr/bin/env python3
"""Before and after the models, scene by scene, in one PNG (docs/art-before-after.png).

Each row is one scene at half size: on the left as drawn without the model files and icons
(the primitive fallback every renderer keeps), on the right with them. The "before" run reads
a content folder that links everything but assets/models and assets/ui/icons.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 scripts/make-before-after.py [OUT.png] [SCENE ...]

Needs the built program (build/bin/vexmoor, or $VEXMOOR_BIN) and numpy.
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("VEXMOOR_BIN", os.path.join(ROOT, "build", "bin", "vexmoor"))
SCENES = ["KirelOrvoIntro", "SceneKirelsHome", "SceneKirelsSkillTree", "SceneKirelsMercenariesSelection",
          "SceneKirelsMercenaries", "SceneKirelsMercenaries_Map_2", "SceneKirelsMercenaries_Map_3",
          "SceneFinalOutputSelectionReal", "BodyPoseShowcase", "BodyRagdollTest"]

sheet_source = importlib.util.spec_from_file_location("sheet", os.path.join(ROOT, "scripts", "make-contact-sheet.py"))
sheet = importlib.util.module_from_spec(sheet_source)
sheet_source.loader.exec_module(sheet)


def without_models(tmp):
    """A content folder with every entry of assets/ but the models and the icons."""
    assets = os.path.join(tmp, "assets-before")
    os.makedirs(os.path.join(assets, "ui"))
    src = os.path.join(ROOT, "assets")
    for name in os.listdir(src):
        if name not in ("models", "ui"):
            os.symlink(os.path.join(src, name), os.path.join(assets, name))
    for name in os.listdir(os.path.join(src, "ui")):
        if name != "icons":
            os.symlink(os.path.join(src, "ui", name), os.path.join(assets, "ui", name))
    return assets


def shoot(scene, path, data, assets=None):
    env = dict(os.environ)
    if assets:
        env["VEXMOOR_ASSETS_DIR"] = assets
    subprocess.run([BIN, "--scene", scene, "--screenshot", path, "--after", "2.5", "--data-dir", data, "--quiet"],
                   check=True, env=env, timeout=300)
    width, rows = sheet.read_png(path)
    img = np.frombuffer(b"".join(rows), np.uint8).reshape(len(rows), width, 3).astype(np.float32)
    return ((img[0::2, 0::2] + img[1::2, 0::2] + img[0::2, 1::2] + img[1::2, 1::2]) / 4).astype(np.uint8)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "art-before-after.png")
    scenes = sys.argv[2:] or SCENES
    with tempfile.TemporaryDirectory() as tmp:
        before_assets = without_models(tmp)
        rows = []
        for scene in scenes:
            pair = []
            for tag, assets in (("before", before_assets), ("after", None)):
                data = os.path.join(tmp, "data-" + tag + "-" + scene)
                os.makedirs(data)
                pair.append(shoot(scene, os.path.join(tmp, scene + "-" + tag + ".png"), data, assets))
            gap = np.full((pair[0].shape[0], 4, 3), 255, np.uint8)
            rows.append(np.concatenate([pair[0], gap, pair[1]], axis=1))
            rows.append(np.full((4, rows[-1].shape[1], 3), 255, np.uint8))
            print("shot", scene)
        img = np.concatenate(rows[:-1], axis=0)
        sheet.write_png(out, img.shape[1], [bytes(r) for r in img])
    print("before/after sheet written to", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
