#!/usr/bin/env python3
"""Writes the characters' body content: the skeleton descriptions
(assets/skeletons/), the skeleton prefabs, the player's armature and the NPC's
body (assets/prefabs/), the keyframed clips (assets/clips/) and the two body
test scenes. The working NPC (assets/prefabs/NPC.json: the body with its agent,
vision cube and volumes) is kept by hand. The output is repeatable: re-running
it on an unchanged script changes nothing. See docs/bodies.md for the formats.

Usage: scripts/make-bodies.py [--check] [assets folder]
  --check   write nothing; fail when a file differs from what the script makes
"""
import json
import math
import os
import sys

ARGS = [a for a in sys.argv[1:] if a != "--check"]
CHECK = "--check" in sys.argv[1:]
ASSETS = ARGS[0] if ARGS else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
DIFFERENT = []  # with --check: the files that differ


def r(v):
    return [round(x, 4) + 0.0 for x in v]


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    text = json.dumps(doc, indent=1) + "\n"
    if CHECK:
        try:
            with open(path) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            DIFFERENT.append(rel)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


# ----------------------------------------------------------------------------
# Humanoid: bind pose is a T-pose with every bone rotation zero; positions are
# in character space (feet at the origin, facing +Z, +X right).
HUMANOID = [
    # name, parent, world position
    ("Hips", None, (0, 0.92, 0)),
    ("Spine", "Hips", (0, 1.02, 0)),
    ("Spine1", "Spine", (0, 1.13, 0)),
    ("Spine2", "Spine1", (0, 1.25, 0)),
    ("LeftShoulder", "Spine2", (-0.04, 1.38, 0)),
    ("LeftArm", "LeftShoulder", (-0.16, 1.38, 0)),
    ("LeftArmRoll", "LeftArm", (-0.29, 1.38, 0)),
    ("LeftForeArm", "LeftArmRoll", (-0.42, 1.38, 0)),
    ("LeftHand", "LeftForeArm", (-0.66, 1.38, 0)),
    ("RightShoulder", "Spine2", (0.04, 1.38, 0)),
    ("RightArm", "RightShoulder", (0.16, 1.38, 0)),
    ("RightArmRoll", "RightArm", (0.29, 1.38, 0)),
    ("RightForeArm", "RightArmRoll", (0.42, 1.38, 0)),
    ("RightForeArmRoll", "RightForeArm", (0.54, 1.38, 0)),
    ("RightHand", "RightForeArmRoll", (0.66, 1.38, 0)),
    ("Neck", "Spine2", (0, 1.42, 0)),
    ("Head", "Neck", (0, 1.52, 0)),
    ("LeftUpLeg", "Hips", (-0.09, 0.88, 0)),
    ("LeftLeg", "LeftUpLeg", (-0.09, 0.47, 0)),
    ("LeftFoot", "LeftLeg", (-0.09, 0.07, 0)),
    ("RightUpLeg", "Hips", (0.09, 0.88, 0)),
    ("RightLeg", "RightUpLeg", (0.09, 0.47, 0)),
    ("RightFoot", "RightLeg", (0.09, 0.07, 0)),
]


def part(bone, shape, role, pos, scale, rot=(0, 0, 0), accent=False, hair=False, detail=False):
    p = {"bone": bone, "shape": shape, "role": role, "position": r(pos), "scale": r(scale)}
    if any(rot):
        p["rotation"] = r(rot)
    if accent:
        p["accent"] = True
    if hair:
        p["hair"] = True
    if detail:
        p["detail"] = True
    return p


def humanoid_parts():
    P = []
    P.append(part("Hips", "Cone", "Outfit", (0, 0.1, 0), (0.5, 0.5, 0.3), (90, 0, 0), accent=True))  # skirt
    P.append(part("Hips", "Box", "Underwear", (0, -0.03, 0), (0.2, 0.09, 0.15), detail=True))
    P.append(part("Spine1", "Capsule", "Outfit", (0, 0.0, 0), (0.3, 0.15, 0.2)))
    P.append(part("Spine2", "Capsule", "Outfit", (0, 0.07, 0), (0.35, 0.11, 0.22)))
    P.append(part("Spine2", "Sphere", "Outfit", (0, 0.13, 0.1), (0.14, 0.07, 0.06), accent=True, detail=True))  # ribbon
    for side, s in (("Left", -1), ("Right", 1)):
        P.append(part(side + "Arm", "Capsule", "Outfit", (s * 0.13, 0, 0), (0.09, 0.14, 0.09), (0, 0, 90)))
        fore = side + "ForeArm"
        P.append(part(fore, "Capsule", "Skin", (s * 0.12, 0, 0), (0.075, 0.13, 0.075), (0, 0, 90)))
        P.append(part(side + "Hand", "Sphere", "Skin", (s * 0.06, 0, 0), (0.1, 0.05, 0.08), detail=True))
        P.append(part(side + "UpLeg", "Capsule", "Skin", (0, -0.21, 0), (0.13, 0.22, 0.13)))
        P.append(part(side + "Leg", "Capsule", "Skin", (0, -0.2, 0), (0.1, 0.21, 0.1)))
        P.append(part(side + "Foot", "Box", "Other", (0, -0.03, 0.05), (0.09, 0.07, 0.21), accent=True))  # shoes
    P.append(part("Neck", "Sphere", "Skin", (0, 0.05, 0), (0.08, 0.12, 0.08)))
    P.append(part("Head", "Sphere", "Skin", (0, 0.1, 0), (0.22, 0.25, 0.22)))
    P.append(part("Head", "Sphere", "Eyes", (-0.045, 0.1, 0.102), (0.04, 0.045, 0.02), detail=True))
    P.append(part("Head", "Sphere", "Eyes", (0.045, 0.1, 0.102), (0.04, 0.045, 0.02), detail=True))
    P.append(part("Head", "Sphere", "Hair", (0, 0.135, -0.02), (0.25, 0.25, 0.24), hair=True))
    P.append(part("Head", "Capsule", "Hair", (0, -0.06, -0.1), (0.22, 0.17, 0.08), hair=True))
    return P


# The cat: a small skeleton of its own (facing +Z, about 0.35 high).
CAT = [
    ("CatHips", None, (0, 0.2, -0.12)),
    ("CatSpine", "CatHips", (0, 0.21, 0.1)),
    ("CatNeck", "CatSpine", (0, 0.25, 0.2)),
    ("CatHead", "CatNeck", (0, 0.31, 0.25)),
    ("CatTail1", "CatHips", (0, 0.24, -0.24)),
    ("CatTail2", "CatTail1", (0, 0.34, -0.3)),
    ("CatFrontLeftLeg", "CatSpine", (-0.07, 0.15, 0.12)),
    ("CatFrontRightLeg", "CatSpine", (0.07, 0.15, 0.12)),
    ("CatBackLeftLeg", "CatHips", (-0.07, 0.15, -0.12)),
    ("CatBackRightLeg", "CatHips", (0.07, 0.15, -0.12)),
]


def cat_parts():
    P = []
    P.append(part("CatHips", "Capsule", "Fur", (0, 0, 0.02), (0.2, 0.12, 0.2), (90, 0, 0)))
    P.append(part("CatSpine", "Capsule", "Fur", (0, 0, 0.02), (0.19, 0.11, 0.19), (90, 0, 0)))
    P.append(part("CatSpine", "Capsule", "Fur", (0, 0.03, -0.06), (0.15, 0.12, 0.15), (90, 0, 0), accent=True))
    P.append(part("CatHead", "Sphere", "Fur", (0, 0, 0), (0.17, 0.15, 0.16)))
    for s in (-1, 1):
        P.append(part("CatHead", "Cone", "Fur", (s * 0.05, 0.19, 0), (0.06, 0.06, 0.08), (90, 0, 0), accent=True))
        P.append(part("CatHead", "Sphere", "Eyes", (s * 0.035, 0.02, 0.075), (0.03, 0.03, 0.015), detail=True))
    for leg in ("CatFrontLeftLeg", "CatFrontRightLeg", "CatBackLeftLeg", "CatBackRightLeg"):
        P.append(part(leg, "Cylinder", "Fur", (0, -0.075, 0), (0.045, 0.075, 0.045)))
    P.append(part("CatTail1", "Capsule", "Fur", (0, 0.05, -0.03), (0.035, 0.07, 0.035), (-30, 0, 0), accent=True))
    P.append(part("CatTail2", "Capsule", "Fur", (0, 0.05, 0), (0.03, 0.07, 0.03), (0, 0, 0), accent=True))
    return P


# A cut-off head ("PresetHead" of the NPC template). Its object is scaled by
# HEAD_SCALE and keeps the body's proportions in its own units: the neck cut
# ("NeckPoint", child 0) at y = 3.12 and the face ("HeadFace", child 1) at
# y = 3.618 above the object's origin, so a head made at an NPC's feet appears
# where her head was. The scalp cap is the hair slot (0), which a cut-off head
# turns transparent: the dead NPC's own hair root comes along instead.
HEAD_SCALE = 0.43
HEAD = [
    ("NeckPoint", None, (0, 3.12, 0)),
    ("HeadFace", None, (0, 3.618, 0)),
]


def head_parts():
    u = 1.0 / HEAD_SCALE  # metres to head units
    c = 0.252  # the skull's centre above "HeadFace"
    P = []
    P.append(part("NeckPoint", "Cylinder", "Skin", (0, 0.23, 0), (0.08 * u, 0.23, 0.08 * u)))
    P.append(part("HeadFace", "Sphere", "Skin", (0, c, 0), (0.22 * u, 0.25 * u, 0.22 * u)))
    for s in (-1, 1):
        P.append(part("HeadFace", "Sphere", "Eyes", (s * 0.045 * u, c, 0.102 * u), (0.04 * u, 0.045 * u, 0.02 * u),
                      detail=True))
    P.append(part("HeadFace", "Sphere", "Hair", (0, c + 0.035 * u, -0.02 * u), (0.25 * u, 0.25 * u, 0.24 * u)))
    return P


def skeleton_doc(bones, parts):
    world = {n: p for n, _, p in bones}
    out = []
    for name, parent, pos in bones:
        local = pos if parent is None else tuple(a - b for a, b in zip(pos, world[parent]))
        b = {"name": name, "parent": parent or "", "position": r(local)}
        out.append(b)
    return {"bones": out, "parts": parts}


def bone_tree(bones, extra=None):
    """The prefab object tree of a skeleton; `extra` maps bone names to children appended after its bones."""
    world = {n: p for n, _, p in bones}
    kids = {}
    for name, parent, _ in bones:
        kids.setdefault(parent, []).append(name)

    def node(name, parent):
        pos = world[name] if parent is None else tuple(a - b for a, b in zip(world[name], world[parent]))
        o = {"name": name, "position": r(pos)}
        ch = [node(c, name) for c in kids.get(name, [])]
        ch += (extra or {}).get(name, [])
        if ch:
            o["children"] = ch
        return o

    root = kids[None][0]
    return node(root, None)


def trigger(name, pos, size):
    return {
        "name": name,
        "layer": "Triggers",
        "position": r(pos),
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": r(size)}}],
    }


def main():
    write("skeletons/Humanoid.json", skeleton_doc(HUMANOID, humanoid_parts()))
    write("skeletons/Cat.json", skeleton_doc(CAT, cat_parts()))
    write("skeletons/Head.json", skeleton_doc(HEAD, head_parts()))
    write("prefabs/HumanoidSkeleton.json", bone_tree(HUMANOID))
    write("prefabs/CatSkeleton.json", {"name": "Armature", "children": [bone_tree(CAT)]})

    # The player's shared armature: her hair root "SuperParent" under the head.
    write(
        "prefabs/PlayerArmature.json",
        {
            "name": "Armature",
            "children": [
                {
                    "prefab": "HumanoidSkeleton",
                    "overrides": [{"path": "Head", "children": [{"name": "SuperParent"}]}],
                }
            ],
        },
    )

    # The NPC's body: the bone tree, the mesh and the helpers the game walks
    # (see docs/bodies.md for the child paths). The working NPC, NPC.json, is an
    # instance of it with the agent, the vision cube and the volumes added.
    helpers = [
        {"name": "DragColliderCube", "position": [0, 0.9, 0],
         "components": [{"type": "BoxCollider", "enabled": False, "fields": {"size": [0.6, 0.4, 1.6]}}]},
        {"name": "CubeArrestTrigger", "position": [0, 1.0, 0],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.2, 1.8, 1.2]}}]},
        {"name": "CubeArrestTriggerNeeded", "position": [0, 1.0, 0],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.8, 1.8, 0.8]}}]},
        {"name": "Handcuffs", "active": False, "position": [0, 0.95, -0.18]},
        {"name": "HandcuffsLegLeft", "active": False, "position": [-0.09, 0.1, 0]},
        {"name": "HandcuffsLegRight", "active": False, "position": [0.09, 0.1, 0]},
    ]
    npc = {
        "name": "NPCBody",
        "tag": "Respawn",
        "layer": "Characters",
        "components": [
            {"type": "Animator", "fields": {"controller": "NPC", "avatar": "Humanoid"}},
            {"type": "ThirdPersonCharacter"},
        ],
        "children": [
            {
                "name": "Body",
                "children": [
                    {
                        "name": "Meshes",
                        "children": [
                            {
                                "name": "mesh_body",
                                "components": [
                                    {
                                        "type": "MeshRenderer",
                                        "fields": {
                                            "mesh": "Character",
                                            "skinned": True,
                                            "materials": [
                                                {"name": "uniform", "texture": "schoolwear_000_m_Color_Red_Ribbon_White"},
                                                {"name": "underwear", "texture": "pantyWhite"},
                                                {"name": "hair", "texture": "hairBlack"},
                                                {"name": "eyes", "texture": "eyeBlue"},
                                            ],
                                            "model": "models/Schoolgirl.glb",
                                        },
                                    },
                                    {"type": "SkinnedBody", "fields": {"skeleton": "Humanoid"}},
                                ],
                            }
                        ],
                    },
                    {
                        "name": "Armature",
                        "children": [
                            {
                                "name": "Root",
                                "children": helpers
                                + [
                                    {
                                        "prefab": "HumanoidSkeleton",
                                        "overrides": [
                                            {"path": "Head", "children": [{"name": "face", "position": [0, 0.1, 0.1]}]},
                                            {
                                                "path": "Spine",
                                                "children": [
                                                    trigger("TriggerStealthKill", (0, 0.1, -0.55), (0.7, 1.2, 0.6)),
                                                    trigger("DragTrigger", (0, -0.1, 0), (1.4, 1.4, 1.8)),
                                                ],
                                            },
                                        ],
                                    }
                                ],
                            }
                        ],
                    },
                ],
            },
        ],
    }
    write("prefabs/NPCBody.json", npc)
    write_clips()
    write_ragdoll_scene()
    write_showcase_scene()
    if CHECK and DIFFERENT:
        print("make-bodies: these files differ from what scripts/make-bodies.py makes (re-run it):")
        for rel in DIFFERENT:
            print("  assets/" + rel)
        sys.exit(1)


# ----------------------------------------------------------------------------
# Clips: keyframed bone rotations (Euler degrees from the bind pose) at
# normalised times, optional position offsets; see docs/bodies.md.

def keys(fn, n=8):
    """Samples fn(t) -> (x, y, z) at n+1 evenly spaced normalised times (0..1)."""
    return [[round(i / n, 4) + 0.0] + r(fn(i / n)) for i in range(n + 1)]


def hold(*rot):
    return [[0.0] + r(rot), [1.0] + r(rot)]


def ramp(a, b, t1=1.0):
    return [[0.0] + r(a), [t1] + r(b)] + ([[1.0] + r(b)] if t1 < 1.0 else [])


def seq(*pairs):
    return [[t] + r(v) for t, v in pairs]


# Arm bones run along -X (left) and +X (right): a Z rotation lowers or raises an
# arm, a Y rotation swings it forward or back, an X rotation only twists it.
# A positive Y swings the left arm (or forearm) forward, a negative Y the right.
ARMS_DOWN = {"LeftArm": hold(0, 0, 75), "RightArm": hold(0, 0, -75),
             "LeftForeArm": hold(0, 10, 0), "RightForeArm": hold(0, -10, 0)}


def with_arms(d, **over):
    out = dict(ARMS_DOWN)
    out.update(d)
    out.update(over)
    return out


def gait(swing, knee, arm, bob, lean):
    S = math.sin
    C = math.cos
    tau = 2 * math.pi
    return with_arms({
        "LeftUpLeg": keys(lambda t: (-swing * S(tau * t), 0, 0)),
        "RightUpLeg": keys(lambda t: (swing * S(tau * t), 0, 0)),
        "LeftLeg": keys(lambda t: (knee * max(0.0, S(tau * t + 1.2)), 0, 0)),
        "RightLeg": keys(lambda t: (knee * max(0.0, -S(tau * t + 1.2)), 0, 0)),
        # Each arm swings against its leg.
        "LeftArm": keys(lambda t: (0, -arm * S(tau * t), 75)),
        "RightArm": keys(lambda t: (0, -arm * S(tau * t), -75)),
        "Spine1": hold(lean, 0, 0),
        "Hips": {"position": keys(lambda t: (0, -bob * abs(C(tau * t)), 0))},
    })


def humanoid_clips():
    c = {}
    c["Idle"] = with_arms({
        "Spine1": keys(lambda t: (2 * math.sin(2 * math.pi * t), 0, 0), 4),
        "Head": keys(lambda t: (0, 4 * math.sin(2 * math.pi * t), 0), 4),
    })
    c["Walk"] = gait(25, 35, 20, 0.02, 4)
    c["Run"] = gait(45, 70, 45, 0.05, 14)
    c["TurnLean"] = {"Spine1": hold(0, 0, -8), "Head": hold(0, 10, 0)}
    c["Jump"] = with_arms({
        "LeftUpLeg": seq((0, (0, 0, 0)), (0.3, (-50, 0, 0)), (0.8, (-20, 0, 0)), (1, (0, 0, 0))),
        "RightUpLeg": seq((0, (0, 0, 0)), (0.3, (-20, 0, 0)), (0.8, (-10, 0, 0)), (1, (0, 0, 0))),
        "LeftLeg": seq((0, (0, 0, 0)), (0.3, (70, 0, 0)), (1, (0, 0, 0))),
        "RightLeg": seq((0, (0, 0, 0)), (0.3, (40, 0, 0)), (1, (0, 0, 0))),
        "LeftArm": seq((0, (0, 0, 75)), (0.3, (-40, 0, 30)), (1, (0, 0, 75))),
        "RightArm": seq((0, (0, 0, -75)), (0.3, (-40, 0, -30)), (1, (0, 0, -75))),
    })
    tau = 2 * math.pi
    c["Crawling"] = {
        "Hips": {"rotation": hold(80, 0, 0), "position": hold(0, -0.62, 0)},
        "Neck": hold(-45, 0, 0), "Head": hold(-30, 0, 0),
        # Prone: the arms reach ahead along the floor in turn.
        "LeftArm": keys(lambda t: (0, 25, -60 + 20 * math.sin(tau * t))),
        "RightArm": keys(lambda t: (0, -25, 60 + 20 * math.sin(tau * t))),
        "LeftForeArm": hold(0, 35, 0), "RightForeArm": hold(0, -35, 0),
        "LeftUpLeg": keys(lambda t: (-15 - 15 * math.sin(tau * t), 0, 0)),
        "RightUpLeg": keys(lambda t: (-15 + 15 * math.sin(tau * t), 0, 0)),
        "LeftLeg": hold(20, 0, 0), "RightLeg": hold(20, 0, 0),
    }
    c["Dragging"] = {
        "Spine1": hold(25, 0, 0),
        "LeftArm": hold(0, 0, 75),
        "RightArm": keys(lambda t: (-20, -30, -20)),
        "RightForeArm": hold(0, 10, 0),
        "LeftUpLeg": keys(lambda t: (-20 * math.sin(tau * t), 0, 0)),
        "RightUpLeg": keys(lambda t: (20 * math.sin(tau * t), 0, 0)),
        "LeftLeg": keys(lambda t: (25 * max(0.0, math.sin(tau * t + 1.2)), 0, 0)),
        "RightLeg": keys(lambda t: (25 * max(0.0, -math.sin(tau * t + 1.2)), 0, 0)),
    }
    c["CrossbowAim"] = with_arms({
        "RightArm": hold(0, -80, 0), "RightForeArm": hold(0, 0, 0),
        "LeftArm": hold(0, 70, 10), "LeftForeArm": hold(0, 40, 0),
        "Spine1": hold(0, -15, 0), "Head": hold(0, 15, 0),
    })
    sit = {
        "Hips": {"position": hold(0, -0.42, 0)},
        "LeftUpLeg": hold(-90, 0, 0), "RightUpLeg": hold(-90, 0, 0),
        "LeftLeg": hold(90, 0, 0), "RightLeg": hold(90, 0, 0),
    }
    c["SitPose1"] = with_arms(dict(sit), LeftArm=hold(0, 10, 70), RightArm=hold(0, -10, -70),
                              LeftForeArm=hold(0, 50, 0), RightForeArm=hold(0, -50, 0))
    # Hands behind the back.
    tied = {"LeftArm": hold(0, -35, 70), "RightArm": hold(0, 35, -70),
            "LeftForeArm": hold(0, -70, 0), "RightForeArm": hold(0, 70, 0)}
    c["SitPoseTiedUp"] = dict(sit, **tied, Head=keys(lambda t: (10, 10 * math.sin(tau * t), 0), 4))
    c["SitPoseTiedUpLegSpread"] = dict(sit, **tied, LeftUpLeg=hold(-90, -25, 0), RightUpLeg=hold(-90, 25, 0),
                                       Head=hold(15, 0, 0))
    c["TiedUpStanding"] = dict(tied, Head=keys(lambda t: (15, 8 * math.sin(tau * t), 0), 4), Spine1=hold(6, 0, 0))
    c["Action"] = with_arms({
        "Spine1": seq((0, (0, 0, 0)), (0.3, (0, -30, 0)), (0.6, (0, 25, 0)), (1, (0, 0, 0))),
        "RightArm": seq((0, (0, 0, -75)), (0.3, (-30, 40, -30)), (0.55, (0, -85, 0)), (1, (0, 0, -75))),
        "RightForeArm": seq((0, (0, 10, 0)), (0.3, (0, 90, 0)), (0.55, (0, 0, 0)), (1, (0, 10, 0))),
    })
    c["ActionKatana"] = with_arms({
        "Spine1": seq((0, (0, 0, 0)), (0.3, (0, -35, 0)), (0.6, (10, 30, 0)), (1, (0, 0, 0))),
        "RightArm": seq((0, (0, -20, -60)), (0.3, (-60, 0, -80)), (0.6, (-10, -90, 20)), (1, (0, -20, -60))),
        "LeftArm": seq((0, (0, 0, 75)), (0.3, (-40, 60, 40)), (0.6, (-20, 40, 60)), (1, (0, 0, 75))),
    })
    c["Salute"] = with_arms({
        # Elbow out to the side, the hand at the brow.
        "RightArm": seq((0, (0, 0, -75)), (0.15, (0, -30, 30)), (0.85, (0, -30, 30)), (1, (0, 0, -75))),
        "RightForeArm": seq((0, (0, 10, 0)), (0.15, (0, -135, 60)), (0.85, (0, -135, 60)), (1, (0, 10, 0))),
        "Spine1": hold(-3, 0, 0), "Head": hold(-5, 0, 0),
    })
    c["BathTubSitting"] = dict(sit, Hips={"rotation": hold(-35, 0, 0), "position": hold(0, -0.55, -0.1)},
                               LeftUpLeg=hold(-55, 0, 0), RightUpLeg=hold(-55, 0, 0),
                               LeftLeg=hold(30, 0, 0), RightLeg=hold(30, 0, 0),
                               LeftArm=hold(0, 0, 40), RightArm=hold(0, 0, -40))
    c["StealthKill1_a"] = with_arms({
        "Spine1": seq((0, (0, 0, 0)), (0.3, (10, -30, 0)), (0.55, (25, 20, 0)), (1, (0, 0, 0))),
        "RightArm": seq((0, (0, -20, -60)), (0.3, (-70, 0, -90)), (0.55, (-10, -80, 10)), (1, (0, -20, -60))),
        "LeftArm": seq((0, (0, 0, 75)), (0.3, (-50, 60, 30)), (0.7, (-50, 60, 30)), (1, (0, 0, 75))),
        "LeftForeArm": seq((0, (0, -10, 0)), (0.3, (0, -70, 0)), (1, (0, -10, 0))),
    })
    c["StealthKill1_b"] = with_arms({
        "Head": seq((0, (0, 0, 0)), (0.5, (-25, 0, 0)), (1, (-10, 0, 15))),
        "Spine1": seq((0, (0, 0, 0)), (0.5, (-15, 0, 0)), (1, (20, 0, 0))),
        "LeftArm": seq((0, (0, 0, 75)), (0.5, (-60, 0, 40)), (1, (0, 0, 80))),
        "RightArm": seq((0, (0, 0, -75)), (0.5, (-60, 0, -40)), (1, (0, 0, -80))),
        "LeftLeg": seq((0, (0, 0, 0)), (1, (40, 0, 0))), "RightLeg": seq((0, (0, 0, 0)), (1, (30, 0, 0))),
    })
    c["StealthKill2_a"] = with_arms({
        "LeftArm": seq((0, (0, 0, 75)), (0.2, (-80, 60, 0)), (0.9, (-80, 60, 0)), (1, (0, 0, 75))),
        "RightArm": seq((0, (0, 0, -75)), (0.2, (-80, -60, 0)), (0.9, (-80, -60, 0)), (1, (0, 0, -75))),
        "LeftForeArm": seq((0, (0, -10, 0)), (0.2, (0, -90, 0)), (0.9, (0, -90, 0)), (1, (0, -10, 0))),
        "RightForeArm": seq((0, (0, 10, 0)), (0.2, (0, 90, 0)), (0.9, (0, 90, 0)), (1, (0, 10, 0))),
        "Spine1": keys(lambda t: (5, 12 * math.sin(3 * tau * t), 0)),
    })
    c["StealthKill2_b"] = with_arms({
        "Head": keys(lambda t: (-20, 20 * math.sin(3 * tau * t), 0)),
        "LeftArm": keys(lambda t: (-40 - 20 * math.sin(4 * tau * t), 30, 30)),
        "RightArm": keys(lambda t: (-40 + 20 * math.sin(4 * tau * t), -30, -30)),
        "LeftLeg": seq((0, (0, 0, 0)), (0.8, (10, 0, 0)), (1, (50, 0, 0))),
        "RightLeg": seq((0, (0, 0, 0)), (0.8, (10, 0, 0)), (1, (50, 0, 0))),
    })
    c["MakeRagDoll"] = with_arms({"Head": hold(-10, 0, 15), "Spine1": hold(20, 0, 0),
                                  "LeftLeg": hold(40, 0, 0), "RightLeg": hold(30, 0, 0)})
    c["Die"] = {
        "Hips": {"rotation": seq((0, (0, 0, 0)), (0.6, (-80, 0, 0)), (1, (-90, 0, 0))),
                 "position": seq((0, (0, 0, 0)), (0.6, (0, -0.6, -0.2)), (1, (0, -0.8, -0.3)))},
        "LeftArm": seq((0, (0, 0, 75)), (1, (0, 0, 20))), "RightArm": seq((0, (0, 0, -75)), (1, (0, 0, -20))),
        "Head": seq((0, (0, 0, 0)), (1, (0, 25, 0))),
        "LeftUpLeg": seq((0, (0, 0, 0)), (1, (-10, 0, 10))), "RightUpLeg": seq((0, (0, 0, 0)), (1, (0, 0, -5))),
    }
    # Carrying poses: only the bones they name are laid over the base pose.
    c["CarryKatana"] = {"RightArm": hold(0, -20, -60), "RightForeArm": hold(0, 20, 0)}
    c["CarryTwoHanded"] = {"RightArm": hold(-10, -50, -40), "RightForeArm": hold(0, 70, 0),
                           "LeftArm": hold(-10, 50, 50), "LeftForeArm": hold(0, -60, 0)}
    return c


def cat_clips():
    tau = 2 * math.pi
    S = math.sin
    c = {}
    c["CatIdle"] = {"CatTail1": keys(lambda t: (0, 20 * S(tau * t), 0), 4), "CatHead": keys(lambda t: (0, 8 * S(tau * t), 0), 4)}
    c["CatRun"] = {
        "CatFrontLeftLeg": keys(lambda t: (40 * S(tau * t), 0, 0)),
        "CatFrontRightLeg": keys(lambda t: (40 * S(tau * t + 0.5), 0, 0)),
        "CatBackLeftLeg": keys(lambda t: (-40 * S(tau * t), 0, 0)),
        "CatBackRightLeg": keys(lambda t: (-40 * S(tau * t + 0.5), 0, 0)),
        "CatSpine": keys(lambda t: (6 * S(tau * t), 0, 0)),
        "CatTail1": hold(60, 0, 0),
    }
    c["CatHungry"] = {
        "CatHips": {"rotation": hold(-25, 0, 0), "position": hold(0, -0.05, 0)},
        "CatBackLeftLeg": hold(25, 0, 0), "CatBackRightLeg": hold(25, 0, 0),
        "CatHead": keys(lambda t: (-20, 0, 10 * S(tau * t)), 4), "CatTail1": keys(lambda t: (0, 35 * S(tau * t), 0), 4),
    }
    c["CatSecurityCamera"] = {"CatHead": keys(lambda t: (-10, 45 * S(tau * t), 0), 4), "CatTail1": hold(20, 0, 0)}
    c["CatDead"] = {
        "CatHips": {"rotation": seq((0, (0, 0, 0)), (1, (0, 0, 85))), "position": seq((0, (0, 0, 0)), (1, (0, -0.1, 0)))},
        "CatHead": seq((0, (0, 0, 0)), (1, (20, 0, 0))),
    }
    return c


def write_clips():
    def doc(skeleton, clips):
        out = []
        for name, tracks in clips.items():
            t = {}
            for bone, k in tracks.items():
                t[bone] = k if isinstance(k, dict) else {"rotation": k}
            out.append({"name": name, "tracks": t})
        return {"skeleton": skeleton, "clips": out}

    write("clips/Humanoid.json", doc("Humanoid", humanoid_clips()))
    write("clips/Cat.json", doc("Cat", cat_clips()))


# ----------------------------------------------------------------------------
# The ragdoll: colliders, bodies and joints on the bones, by the game's table.
RAGDOLL = [
    # bone, collider, centre, radius, height or size, axis, connected to
    ("RightArm", "capsule", (0.1, 0, 0), 0.05, 0.25, 0, "Spine1"),
    ("LeftArm", "capsule", (-0.1, 0, 0), 0.05, 0.25, 0, "Spine1"),
    ("LeftArmRoll", "capsule", (-0.2, 0, 0.03), 0.05, 0.2, 0, "LeftArm"),
    ("RightArmRoll", "capsule", (0.2, 0, 0.03), 0.05, 0.2, 0, "RightArm"),
    ("LeftHand", "capsule", (-0.07, 0, 0.03), 0.04, 0.15, 0, "LeftArm"),
    ("RightHand", "capsule", (0.07, 0, 0.03), 0.04, 0.15, 0, "RightArmRoll"),
    ("RightUpLeg", "capsule", (0, -0.2, 0), 0.05, 0.4, 1, "Spine1"),
    ("LeftUpLeg", "capsule", (0, -0.2, 0), 0.05, 0.4, 1, "Spine1"),
    ("RightLeg", "capsule", (0, -0.25, 0), 0.05, 0.5, 1, "RightUpLeg"),
    ("LeftLeg", "capsule", (0, -0.25, 0), 0.05, 0.5, 1, "LeftUpLeg"),
    ("Head", "box", (0, 0.09, 0), None, (0.2, 0.2, 0.2), None, "Spine1"),
    ("Hips", "box", (0, 0.1, 0), None, (0.2, 0.1, 0.2), None, "Spine1"),
]


# Damping of the parts (the feel of a limp body; the table gives only the shapes).
BODY = {"mass": 1, "drag": 0.3, "angularDrag": 2}


def ragdoll_overrides():
    ov = [{"path": "Spine1", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.15, 0], "size": [0.2, 0.2, 0.15]}},
        {"type": "Rigidbody", "fields": dict(BODY)}]}]
    for bone, kind, centre, radius, size, axis, to in RAGDOLL:
        if kind == "capsule":
            col = {"type": "CapsuleCollider",
                   "fields": {"center": r(centre), "radius": radius, "height": size, "direction": axis}}
        else:
            col = {"type": "BoxCollider", "fields": {"center": r(centre), "size": r(size)}}
        ov.append({"path": bone, "components": [
            col, {"type": "Rigidbody", "fields": dict(BODY)},
            {"type": "CharacterJoint", "fields": {"connectedBody": to, "enablePreprocessing": False}}]})
    return ov


def stage(caption):
    return [
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": "Soft"}}]},
        {"name": "Floor", "scale": [2, 1, 2], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": [{"color": [0.45, 0.5, 0.42]}]}},
            {"type": "BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [10, 1, 10]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Caption", "components": [
            {"type": "Text", "fields": {"text": caption, "fontSize": 24, "color": [1, 1, 1, 1],
                                        "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                        "anchoredPosition": [0, -20], "sizeDelta": [900, 40]}}]}]},
    ]


def write_ragdoll_scene():
    objs = stage("Ragdoll: a body built from the ragdoll table falls and comes to rest")
    objs.insert(1, {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.6, -3.2], "rotation": [18, 0, 0],
                    "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]})
    objs.append({"prefab": "NPCBody", "name": "RagdollGirl", "tag": "Untagged", "position": [0, 0.6, 0],
                 "rotation": [25, 30, 10],
                 "overrides": [{"fields": {"Animator": {"ragdoll": True}}}] + ragdoll_overrides()})
    write("scenes/BodyRagdollTest.json",
          {"scene": "BodyRagdollTest", "comment": "written by scripts/make-bodies.py", "objects": objs})


SHOWCASE = [
    # name, motor flags, pose-hold state (for states no flag holds)
    ("Idle", {}, None), ("Walk", {}, ("Grounded", 0.5)), ("Run", {}, ("Grounded", 1.0)), ("Jump", {}, ("Jump", 0)),
    ("Crawling", {"m_Crawling": True}, None), ("Dragging", {"m_Dragging": True}, None),
    ("SitPose1", {"m_SitPose1": True}, None),
    ("SitPoseTiedUp", {"aiVariables": {"sitPoseTiedUpOnChair": True}}, None),
    ("SitPoseTiedUpLegSpread", {"aiVariables": {"sitPoseTiedUpOnChairLegSpread": True}}, None),
    ("TiedUpStanding", {"m_TiedUpStanding": True}, None), ("CrossbowAim", {"m_CrossbowAim": True}, None),
    ("Katana", {"m_EquippedWithKatana": True}, None), ("Crossbow", {"m_Crossbow": True}, None),
    ("Salute", {}, ("m_Salute", 0)), ("Action", {}, ("Action", 0)), ("ActionKatana", {}, ("ActionKatana", 0)),
    ("BathTubSitting", {}, ("BathTubSitting", 0)), ("StealthKill1_a", {}, ("StealthKill1_a", 0)),
    ("StealthKill1_b", {}, ("StealthKill1_b", 0)), ("StealthKill2_a", {}, ("StealthKill2_a", 0)),
    ("StealthKill2_b", {}, ("StealthKill2_b", 0)), ("Die", {"m_Die": True}, None),
]


def write_showcase_scene():
    objs = stage("Poses: every animator state of the characters")
    n = len(SHOWCASE)
    cols = 7
    objs.insert(1, {"name": "MainCamera", "tag": "MainCamera", "position": [0, 3.2, -6.5], "rotation": [16, 0, 0],
                    "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]})
    for i, (name, flags, hold) in enumerate(SHOWCASE):
        row, col = divmod(i, cols)
        pos = [round((col - (cols - 1) / 2) * 1.3, 3), 0, round(row * 1.6, 3)]
        ov = [{"fields": {"ThirdPersonCharacter": flags}} if flags else {},
              {"components": [{"type": "MotorPoseDriver"}] if not hold else
               [{"type": "PoseHold", "fields": {"state": hold[0], "forward": hold[1]}}]}]
        ov = [o for o in ov if o]
        objs.append({"prefab": "NPCBody", "name": "Pose " + name, "tag": "Untagged", "position": pos,
                     "rotation": [0, 180, 0], "overrides": ov})
    for j, state in enumerate(["CatIdle", "CatRun", "CatHungry", "CatSecurityCamera", "CatDead"]):
        objs.append({"name": "Cat " + state, "tag": "Cat", "layer": "Characters",
                     "position": [round((j - 2) * 0.8, 3), 0, -1.2], "rotation": [0, 180, 0],
                     "components": [{"type": "Animator", "fields": {"controller": "Cat", "avatar": "Cat"}},
                                    {"type": "PoseHold", "fields": {"state": state}}],
                     "children": [{"prefab": "CatSkeleton"},
                                  {"name": "cu_cat_body", "components": [
                                      {"type": "MeshRenderer", "fields": {"mesh": "Character", "materials": [
                                          {"name": "fur", "texture": "cu_cat_d_col_low_tiger_bright"}],
                                          "model": "models/Cat.glb"}},
                                      {"type": "SkinnedBody", "fields": {"skeleton": "Cat"}}]}]})
    write("scenes/BodyPoseShowcase.json",
          {"scene": "BodyPoseShowcase", "comment": "written by scripts/make-bodies.py", "objects": objs})


if __name__ == "__main__":
    main()
