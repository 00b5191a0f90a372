#!/usr/bin/env python3
"""The appearance contact sheet: every outfit, hair colour, lens, underwear
and cat fur as the renderer draws it, in one PNG (docs/contact-sheet.png).

Builds three small scenes from the home scene's player and cat (the same
cuts, material slots and skeletons), dresses each figure with one item's
texture (the texture the avatar gives that item key), takes a screenshot of
each with the game's own renderer and stacks them into one picture.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 scripts/make-contact-sheet.py [OUT.png]

Needs the built program (build/bin/vexmoor, or $VEXMOOR_BIN).
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("VEXMOOR_BIN", os.path.join(ROOT, "build", "bin", "vexmoor"))

# Item key -> texture, in shop order (the avatar's mapping).
SAILOR = [("UNIFORM_BLUE_RIBBON_RED", "schoolwear_000_m_Color_Blue_Ribbon_Red"),
          ("UNIFORM_BLUE_RIBBON_WHITE", "schoolwear_000_m_Color_Blue_Ribbon_White"),
          ("UNIFORM_CRIMSON_RIBBON_BLACK", "schoolwear_000_m_Color_Red_Ribbon_Black"),
          ("UNIFORM_CRIMSON_RIBBON_WHITE", "schoolwear_000_m_Color_Red_Ribbon_White"),
          ("UNIFORM_BLACK_RIBBON_RED", "schoolwear_000_m_Color_Black_Ribbon_Red"),
          ("UNIFORM_BLACK_RIBBON_WHITE", "schoolwear_000_m_Color_Black_Ribbon_White"),
          ("UNIFORM_WHITE_RIBBON_RED", "schoolwear_000_m_Color_White_Ribbon_Red"),
          ("UNIFORM_WHITE_RIBBON_BLACK", "schoolwear_000_m_Color_White_Ribbon_Black"),
          ("UNIFORM_CAMOUFLAGE", "schoolwear_000_m_Color_Camouflage"),
          ("UNIFORM_SURPRISE1", "schoolwear_000_m_Color_Transparent_Surprise_1")]
SUMMER_SAILOR = [("UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_RED", "schoolwear_200_m_Color_White_Ribbon_Red"),
                 ("UNIFORM_SUMMER_SAILOR_GREEN_RIBBON_BLACK", "schoolwear_200_m_Color_Green_Ribbon_Black"),
                 ("UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_BLACK", "schoolwear_200_m_Color_White_Ribbon_Black"),
                 ("UNIFORM_SUMMER_SAILOR_BLACK_RIBBON_WHITE", "schoolwear_200_m_Color_Black_Ribbon_White"),
                 ("UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK", "schoolwear_200_m_Color_Midnight_Black"),
                 ("UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "schoolwear_200_m_Color_Camouflage")]
WINTER_BLAZER = [("UNIFORM_WINTER_BLAZER_FLAWN_RED", "blazer_000_m_Color_flawn_red"),
                 ("UNIFORM_WINTER_BLAZER_TEAL_WHITE", "blazer_000_m_Color_teal_white"),
                 ("UNIFORM_WINTER_BLAZER_PURPLE_BLACK", "blazer_000_m_Color_purple_black"),
                 ("UNIFORM_WINTER_BLAZER_RED_BLACK", "blazer_000_m_Color_red_black"),
                 ("UNIFORM_WINTER_BLAZER_GREEN_BLACK", "blazer_000_m_Color_green_black"),
                 ("UNIFORM_WINTER_BLAZER_BLUE_BLACK", "blazer_000_m_Color_blue_black"),
                 ("UNIFORM_WINTER_BLAZER_BLUE_WHITE", "blazer_000_m_Color_blue_white"),
                 ("UNIFORM_WINTER_BLAZER_BLACK_RED", "blazer_000_m_Color_black_red"),
                 ("UNIFORM_WINTER_BLAZER_MIDNIGHT_BLACK", "blazer_000_m_Color_midnight_black"),
                 ("UNIFORM_WINTER_BLAZER_CAMOUFLAGE", "blazer_000_m_Color_camouflage")]
SUMMER_BLAZER = [("UNIFORM_SUMMER_BLAZER_YELLOW_RED", "blazer_200_m_Color_yellow_red"),
                 ("UNIFORM_SUMMER_BLAZER_CAMOUFLAGE", "blazer_200_m_Color_camouflage")]
HAIR = [("HAIR_GREEN", "hairGreen"), ("HAIR_BLUE", "hairBlue"), ("HAIR_TEAL", "hairTeal"),
        ("HAIR_CRIMSON", "hairCrimson"), ("HAIR_ORANGE", "hairOrange"), ("HAIR_BLACK", "hairBlack"),
        ("HAIR_WHITE", "hairWhite"), ("HAIR_PINK", "hairPink"), ("HAIR_VIOLET", "hairPurple")]
LENSES = [("LENSE_GREEN", "eyeGreen"), ("LENSE_BLUE", "eyeBlue"), ("LENSE_RED", "eyeRed"), ("LENSE_PINK", "eyePink"),
          ("LENSE_ORANGE", "eyeOrange"), ("LENSE_PURPLE", "eyePurple"), ("LENSE_YELLOW", "eyeYellow"),
          ("LENSE_TEAL", "eyeTeal"), ("LENSE_WHITE", "eyeWhite"), ("LENSE_BLACK", "eyeBlack"),
          ("LENSE_DARKBLUE", "eyeDarkblue")]
PANTIES = [("PANTY_WHITE", "pantyWhite"), ("PANTY_KIRELS_SPECIAL", "pantyKirelsSpecial"),
           ("PANTY_STRIPE_TEAL_WHITE", "pantyStripeTealWhite"), ("PANTY_BLACK", "pantyBlack"),
           ("PANTY_PINK", "pantyPink"), ("PANTY_GREEN", "pantyGreen"), ("PANTY_DARK_RED", "pantyDarkRed"),
           ("PANTY_CRIMSON", "pantyCrimson"), ("PANTY_YELLOW", "pantyYellow"), ("PANTY_DARK_BLUE", "pantyDarkBlue"),
           ("PANTY_GREY", "pantyGrey"), ("PANTY_BLUE", "pantyBlue")]
FURS = [("FUR_TIGER_BRIGHT", "cu_cat_d_col_low_tiger_bright"), ("FUR_TIGER_DARK", "cu_cat_e_col_low_tiger_dark"),
        ("FUR_WHITE", "cu_cat_c_col_low_white"), ("FUR_BLACK", "cu_cat_b_col_low_black"),
        ("FUR_BLACK_WHITE", "cu_cat_f_col_low_black_white"), ("FUR_HALF_BROWN", "cu_cat_col_low_brown_white"),
        ("FUR_WHITE_GREY", "cu_cat_i_col_low_white_grey"), ("FUR_WHITE_BROWN", "cu_cat_h_col_low_white_brown")]
CUTS = ["schoolwear_000", "schoolwear_200", "blazer_000", "blazer_200"]
OUTFIT_SLOT = {"schoolwear_000": 0, "schoolwear_200": 1, "blazer_000": 3, "blazer_200": 3}
HAIR_SLOT = {"schoolwear_000": 2, "schoolwear_200": 2, "blazer_000": 0, "blazer_200": 0}
EYE_SLOT = {"schoolwear_000": 3, "schoolwear_200": 3, "blazer_000": 1, "blazer_200": 1}

with open(os.path.join(ROOT, "assets", "scenes", "SceneKirelsHome.json")) as f:
    HOME = {o.get("name"): o for o in json.load(f)["objects"]}


def figure(name, cut, pos, outfit=None, hair=None, eyes=None, scale=1.0):
    """A posed player figure in one cut, facing the camera, with textures set by slot."""
    player = HOME["Player"]
    k = CUTS.index(cut)
    model = json.loads(json.dumps(player["children"][k]))
    model["active"] = True
    mesh = model["children"][0]["children"][0]["components"][0]["fields"]
    mats = mesh["materials"]
    if outfit:
        mats[OUTFIT_SLOT[cut]]["texture"] = outfit
    if hair:
        mats[HAIR_SLOT[cut]]["texture"] = hair
    if eyes:
        mats[EYE_SLOT[cut]]["texture"] = eyes
    return {"name": name, "position": pos, "rotation": [0, 180, 0], "scale": [scale] * 3,
            "components": [player["components"][0]], "children": [model, {"prefab": "PlayerArmature"}]}


def cat(name, fur, pos, scale=1.0):
    src = HOME["CuCat"]
    body = json.loads(json.dumps(src["children"][-1]))
    body["components"][0]["fields"]["materials"][0]["mainTexture"] = fur
    return {"name": name, "position": pos, "rotation": [0, 150, 0], "scale": [scale] * 3,
            "components": [src["components"][0]], "children": [src["children"][0], body]}


def label(text, pos, size=0.05):
    return {"name": "Label " + text, "position": pos, "rotation": [0, 0, 0],
            "components": [{"type": "TextMesh", "fields": {"text": text, "characterSize": size, "fontSize": 10,
                                                          "color": [1, 1, 1, 1], "anchor": "UpperCenter"}}]}


def short(key):
    for p in ("UNIFORM_SUMMER_SAILOR_", "UNIFORM_WINTER_BLAZER_", "UNIFORM_SUMMER_BLAZER_", "UNIFORM_", "HAIR_",
              "LENSE_", "PANTY_", "FUR_"):
        if key.startswith(p):
            return key[len(p):].replace("_", " ").lower()
    return key


def scene(objects, camera_pos, ortho_size, caption):
    return {"objects": [
        {"name": "Sun", "rotation": [40, 20, 0], "components": [{"type": "Light", "fields": {"type": "Directional",
                                                                                          "shadows": "None"}}]},
        {"name": "MainCamera", "tag": "MainCamera", "position": camera_pos,
         "components": [{"type": "Camera", "fields": {"orthographic": True, "orthographicSize": ortho_size,
                                                      "backgroundColor": [0.16, 0.17, 0.21, 1]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Caption", "components": [{"type": "Text", "fields": {
                "text": caption, "fontSize": 20, "color": [1, 0.85, 0.3, 1], "anchorMin": [0.5, 1],
                "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -6], "sizeDelta": [1200, 30]}}]}]},
    ] + objects}


def row(items, y, spacing, make, z=0.0, label_dy=-0.22, label_size=0.05):
    out = []
    x0 = -spacing * (len(items) - 1) / 2
    for i, (key, texture) in enumerate(items):
        x = x0 + i * spacing
        out.append(make(key, texture, [x, y, z]))
        out.append(label(short(key), [x, y + label_dy, z - 0.6], label_size))
    return out


def outfits_scene():
    objs = []
    objs += row(SAILOR, 5.1, 1.3, lambda k, t, p: figure(k, "schoolwear_000", p, outfit=t), label_size=0.1)
    summer = [(k, t, "schoolwear_200") for k, t in SUMMER_SAILOR] + [(k, t, "blazer_200") for k, t in SUMMER_BLAZER]
    cuts = {k: c for k, _, c in summer}
    objs += row([(k, t) for k, t, _ in summer], 2.55, 1.3, lambda k, t, p: figure(k, cuts[k], p, outfit=t),
                label_size=0.1)
    objs += row(WINTER_BLAZER, 0.0, 1.3, lambda k, t, p: figure(k, "blazer_000", p, outfit=t), label_size=0.1)
    return scene(objs, [0, 3.2, -2.5], 3.9,
                 "Outfits: sailor (top), summer sailor and summer blazer (middle), winter blazer (bottom)")


def heads_scene():
    objs = []
    # Hair (behind) and lenses (in front): busts, the bodies hang below the picture.
    objs += row(HAIR, -1.05, 0.46, lambda k, t, p: figure(k, "schoolwear_000", p, hair=t), z=1.0, label_dy=1.97,
                label_size=0.025)
    objs += row(LENSES, -2.25, 0.4, lambda k, t, p: figure(k, "schoolwear_000", p, eyes=t), z=0.0, label_dy=1.82,
                label_size=0.025)
    return scene(objs, [0, 0.05, -3.0], 1.25, "Hair colours (top) and contact lenses (bottom)")


def fur_scene():
    objs = []
    objs += row(FURS, 0.05, 0.43, lambda k, t, p: cat(k, t, p, 0.85), label_dy=-0.06, label_size=0.022)
    # Underwear as swatches: a box drawn with each texture.
    for i, (key, texture) in enumerate(PANTIES):
        x = -0.29 * (len(PANTIES) - 1) / 2 + i * 0.29
        objs.append({"name": key, "position": [x, -0.55, 0], "rotation": [15, 30, 0], "scale": [0.2, 0.12, 0.08],
                     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [texture]}}]})
        objs.append(label(short(key), [x, -0.68, -0.6], 0.02))
    return scene(objs, [0, -0.05, -3.0], 1.0, "Cat fur (top) and underwear (bottom)")


# PNG reading and writing for stacking the three shots (8-bit RGB or RGBA, any filter).
def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA expected"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
        prev = line
    return width, rows


def write_png(path, width, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "contact-sheet.png")
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        os.makedirs(os.path.join(assets, "scenes"))
        for entry in os.listdir(os.path.join(ROOT, "assets")):
            if entry != "scenes":
                os.symlink(os.path.join(ROOT, "assets", entry), os.path.join(assets, entry))
        width, rows = 0, []
        for name, build in (("SheetOutfits", outfits_scene), ("SheetHeads", heads_scene), ("SheetFur", fur_scene)):
            with open(os.path.join(assets, "scenes", name + ".json"), "w") as f:
                json.dump(build(), f, indent=1)
            shot = os.path.join(tmp, name + ".png")
            env = dict(os.environ, VEXMOOR_ASSETS_DIR=assets)
            subprocess.run([BIN, "--scene", name, "--data-dir", os.path.join(tmp, "data"), "--quiet",
                            "--set", "DESKTOP_CONTROLS_HINT=false", "--screenshot", shot, "--after", "0.5"],
                           env=env, check=True)
            w, r = read_png(shot)
            width = width or w
            rows += r
        write_png(out, width, rows)
        print("contact sheet written to " + out)


if __name__ == "__main__":
    main()
