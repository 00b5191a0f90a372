#!/usr/bin/env python3
"""Builds the story-mode school into assets/scenes/SceneFinalOutputSelectionReal.json.

The scene file keeps the objects every play scene shares (the store, the HUD,
the player, the cat, the camera rigs ...); this script replaces the school's
own objects in it, so it can be run again after editing the layout below:

    python3 tools/school/make_school.py            # rewrite the scene
    python3 tools/school/make_school.py --check    # exit 1 when the file is out of date

The school (world units are metres, Y up, +Z north):

    z 134 +-----------+--------------------+-----------+
          |  (closed) |        Hall        |           |
          +-----------+   stage with the   | Storeroom |
          | Classroom |     guillotine     | (combi-   |
          |     1     |                    | nation    |
    z 114 +--door-----+----open entrance---+--door-----+
          |   waiting chairs    Corridor      lockers  |
    z 108 +--door-----+--HQ door--+------------+-door--+
          | Classroom |   Staff   |    (basement door) |
          |     2     |   room    |                    |
    z 100 +-----------+-----------+--------------------+
        x 100       112         124                  140

The guillotine stands on the stage so that a victim lying under the blade is at
about (120.70, 1.54, 127.90), where the execution puts her, and the head falls
at (120.74, 1.42, 127.98).
"""

import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENE = os.path.join(ROOT, "assets", "scenes", "SceneFinalOutputSelectionReal.json")
NPC_PREFAB = os.path.join(ROOT, "assets", "prefabs", "NPC.json")
PLAYER_MASS = 15  # kg of her rigid body: the jump's impulse lifts her about half a metre
SCENE_NAME = "SceneFinalOutputSelectionReal"

# Objects of the older placeholder room and of earlier runs of this script.
REPLACED = {
    "SceneFinalOutputSelectionRealFloor", "SceneFinalOutputSelectionRealWallNorth",
    "SceneFinalOutputSelectionRealWallSouth", "SceneFinalOutputSelectionRealWallWest",
    "SceneFinalOutputSelectionRealWallEast", "CanvasPlaceholder",
    "School", "Dialogue Manager", "DialogueSystemConversationStartEndHandler", "MyPrefab_All_AI_Characters",
    "AI_InitStuffRoutine", "AI_Checkpoints", "InitStuffRoutine", "StoryModeCanvas", "QuestLog", "StoryModeScene",
    "SchoolLamps", "SchoolRooms", "SchoolSigns",
}

WALL_HEIGHT = 3.2
WALL_THICK = 0.2
PLAYER_START = (103.0, 0.3, 110.0)

# Colours of the school's surfaces.
FLOOR = "#8c8f94"
CORRIDOR_FLOOR = "#a49b8c"
WALL = "#ece5d6"
WALL_TRIM = "#b8ad98"
WOOD = "#8a6240"
DESK = "#b88b5a"
CHAIR = "#4d6a8c"
METAL = "#8d9399"
LOCKER = "#4f7f6a"
BOARD = "#2f4a3a"
STAGE = "#6b4a33"


def mat(color, texture=None, name=None):
    m = {"color": color}
    if texture:
        m["texture"] = texture
    if name:
        m["name"] = name
    return m


def box(name, center, size, color, collider=True, tag=None, layer=None, rotation=None, texture=None,
        components=None, children=None, active=None, model=None):
    """A visible box; its collider is the unit box at the object's scale. `model`: the
    furniture model (file name under assets/models, node) fitted into the box."""
    o = {"name": name, "position": list(center), "scale": list(size)}
    if rotation:
        o["rotation"] = list(rotation)
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [mat(color, texture, name)]}}]
    if model:
        comps[0]["fields"].update({"model": "models/%s.glb" % model[0], "node": model[1], "fitToBox": True})
    if collider:
        comps.append({"type": "BoxCollider"})
    comps += components or []
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def group(name, children, position=(0, 0, 0), rotation=None, components=None, tag=None, layer=None):
    o = {"name": name, "position": list(position)}
    if rotation:
        o["rotation"] = list(rotation)
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if components:
        o["components"] = components
    o["children"] = children
    return o


def wall_x(name, z, x0, x1, gaps=()):
    """A wall along X at z from x0 to x1, open at the (xa, xb) gaps."""
    out, x, i = [], x0, 0
    for a, b in sorted(gaps) + [(x1, x1)]:
        if a - x > 0.01:
            out.append(box(f"{name}_{i}", ((x + a) / 2, WALL_HEIGHT / 2, z), (a - x, WALL_HEIGHT, WALL_THICK), WALL,
                           texture="wall_plaster"))
            i += 1
        x = b
    return out


def wall_z(name, x, z0, z1, gaps=()):
    out, z, i = [], z0, 0
    for a, b in sorted(gaps) + [(z1, z1)]:
        if a - z > 0.01:
            out.append(box(f"{name}_{i}", (x, WALL_HEIGHT / 2, (z + a) / 2), (WALL_THICK, WALL_HEIGHT, a - z), WALL,
                           texture="wall_plaster"))
            i += 1
        z = b
    return out


def chair(position, yaw, name="chair"):
    """A free school chair: tag "SchoolChair", facing along its forward (where the sitter looks).

    Its collider is a trigger on the chair itself, so the look ray finds the
    chair and a seated body is not pushed off it; the navigation mesh does not
    see it."""
    x, z = position
    return {
        "name": name, "tag": "SchoolChair", "position": [x, 0, z], "rotation": [0, yaw, 0],
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.45, 0.1],
                                                          "size": [0.46, 0.9, 0.46]}}],
        "children": [
            box("Seat", (0, 0.45, 0.1), (0.44, 0.05, 0.42), CHAIR, collider=False),
            box("Back", (0, 0.75, -0.1), (0.44, 0.5, 0.04), CHAIR, collider=False),
            box("LegFL", (0.19, 0.22, 0.28), (0.03, 0.44, 0.03), METAL, collider=False),
            box("LegFR", (-0.19, 0.22, 0.28), (0.03, 0.44, 0.03), METAL, collider=False),
            box("LegBL", (0.19, 0.22, -0.08), (0.03, 0.44, 0.03), METAL, collider=False),
            box("LegBR", (-0.19, 0.22, -0.08), (0.03, 0.44, 0.03), METAL, collider=False),
        ],
    }


def desk(name, x, z, width=1.0):
    return box(name, (x, 0.37, z), (width, 0.74, 0.55), DESK, texture="wood_light", model=("Table", "Table"))


def classroom(prefix, x0, x1, z0, z1, board_z, facing_yaw, columns, rows, chair_offset):
    """Desks in rows with a chair behind each, the board on the wall the class faces."""
    out = []
    n = 0
    for r, z in enumerate(rows):
        for c, x in enumerate(columns):
            out.append(desk(f"{prefix}Desk{n}", x, z))
            out.append(chair((x, z + chair_offset), facing_yaw))
            n += 1
    cx = (x0 + x1) / 2
    out.append(box(f"{prefix}Board", (cx, 1.55, board_z), (4.0, 1.2, 0.06), BOARD))
    return out


def door_sliding(name, hinge, leaf_len, color):
    """A sliding door (DoorSliding and its animator) along X; the leaf child carries the marker.

    The leaf is on the characters' layer: the look ray and bodies meet it, the
    navigation mesh does not, so agents plan through the doorway."""
    x, z = hinge
    return {
        "name": name, "position": [x, 1.05, z], "rotation": [0, 90, 0],
        "components": [
            {"type": "Animator", "fields": {"controller": "DoorSliding", "applyRootMotion": True}},
            {"type": "DoorSliding", "fields": {"m_Animator": name, "audioManager": "AudioManager",
                                               "audioManagerArchive": "AudioManager"}},
        ],
        "children": [
            box(name + "Leaf", (0, 0, 0), (0.08, 2.1, leaf_len), color, layer="Characters", texture="door_wood",
                components=[{"type": "DoorSlidingActualDoor"}]),
        ],
    }


def lockers(x0, z, count):
    """A row of lockers against a wall along X, doors facing +Z; the fourth has the easy lock."""
    out = []
    for i in range(count):
        x = x0 + 0.62 * i
        # The cabinets have no collider of their own: the wall stops bodies, the doors stop the look ray.
        out.append(box(f"Locker{i}", (x, 0.95, z), (0.6, 1.9, 0.45), LOCKER, collider=False,
                       model=("Locker", "Locker")))
        name = "locker_door_locked" if i == 3 else "locker_door"
        out.append({
            "name": name, "position": [x, 0.95, z + 0.25], "rotation": [0, 90, 0], "layer": "Characters",
            "scale": [0.03, 1.8, 0.56],
            "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [mat("#5f947c", name="locker")]}},
                {"type": "BoxCollider"},
                {"type": "Animator", "fields": {"controller": "LockerDoor", "applyRootMotion": True}},
                {"type": "DoorSliding", "fields": {"audioManager": "AudioManager",
                                                   "audioManagerArchive": "AudioManager"}},
                {"type": "DoorSlidingActualDoorNoParent"},
            ],
        })
    return out


def combination_door(x, z):
    """The storeroom door: a hinged door with one legacy clip ("ToggleDoor"), opened only with the code."""
    name = "LockedByLockerCodeNelaVost"
    return {
        "name": name, "tag": "ToggleDoor", "position": [x, 0, z],
        "components": [
            {"type": "BoxCollider", "fields": {"center": [0.6, 1.05, 0], "size": [1.2, 2.1, 0.08]}},
            {"type": "Animation", "fields": {"clip": "Take 001", "playAutomatically": False, "clips": [
                {"name": "Take 001", "length": 1.2, "wrapMode": "Once", "fromRotation": [0, 0, 0],
                 "toRotation": [0, -95, 0]}]}},
            {"type": "AnimationsDynamic"},
        ],
        "children": [
            box("StoreroomDoorLeaf", (0.6, 1.05, 0), (1.2, 2.1, 0.08), "#6d4c35", collider=False, texture="door_wood"),
            box("CombinationLock", (1.05, 1.1, -0.06), (0.1, 0.14, 0.04), "#c9a227", collider=False),
        ],
    }


def hq_door(name, x, z):
    """A hinged door of the door kit ("HQDoor"): the leaf turns about the hinge object."""
    return {
        "name": name, "position": [x, 0, z],
        "components": [{"type": "HQDoorKit", "fields": {"openAngle": 100}}],
        "children": [
            box(name + "Leaf", (0.6, 1.05, 0), (1.2, 2.1, 0.07), "#7a5a3e", tag="HQDoor", layer="Characters",
                texture="door_wood"),
        ],
    }


def guillotine():
    """The stage and the guillotine in the hall. "Guillotine" marks where a prisoner must be
    brought (within about 3 m); "bigCuttter" is the blade, its animator's "Cut" drops it."""
    gx, gz = 120.7, 128.0
    top = 1.2
    blade_top = top + 2.15
    return [
        box("Stage", (120.75, top / 2, 129.0), (9.5, top, 5.0), STAGE, texture="floor_wood"),
        box("StageStep", (120.75, top / 4, 126.15), (3.0, top / 2, 0.7), STAGE, texture="floor_wood"),
        group("GuillotineFrame", [
            box("UprightLeft", (-0.45, 1.25, 0), (0.12, 2.5, 0.12), WOOD),
            box("UprightRight", (0.45, 1.25, 0), (0.12, 2.5, 0.12), WOOD),
            box("Crossbar", (0, 2.55, 0), (1.1, 0.14, 0.16), WOOD),
            # She lies with her feet at the blade and her body along +Z (her up turned forward).
            box("Bench", (0, 0.05, 0.85), (0.45, 0.1, 1.7), WOOD, collider=False),
        ], position=(gx, top, gz)),
        {"name": "MyPrefabGuillotineCutHead", "position": [120.741, 1.4248, 127.9782],
         "children": [box("Lunette", (0, 0.05, 0.02), (0.9, 0.22, 0.1), WOOD, collider=False)]},
        {"name": "bigCuttter", "position": [gx, blade_top, gz], "rotation": [90, 0, 0],
         "components": [{"type": "Animator", "fields": {"controller": "Guillotine", "applyRootMotion": True}}],
         "children": [box("Blade", (0, 0, 0), (0.78, 0.06, 0.42), "#c7ccd1", collider=False)]},
        {"name": "GuillotinePlace", "tag": "Guillotine", "position": [gx, 0.9, 126.4]},
    ]


def school_geometry():
    out = [
        box("Floor", (120, -0.05, 117), (42, 0.1, 36), FLOOR, texture="floor_parquet"),
        box("CorridorFloor", (120, 0.002, 111), (40, 0.004, 6), CORRIDOR_FLOOR, collider=False),
    ]
    # Outer walls.
    out += wall_x("WallSouth", 100, 100, 140)
    out += wall_x("WallNorth", 134, 100, 140)
    out += wall_z("WallWest", 100, 100, 134)
    out += wall_z("WallEast", 140, 100, 134)
    # The corridor: classroom doors, the hall entrance, the storeroom, the staff room, the basement.
    out += wall_x("CorridorNorth", 114, 100, 140, gaps=[(105.0, 106.6), (117.5, 121.5), (134.0, 135.2)])
    out += wall_x("CorridorSouth", 108, 100, 140, gaps=[(105.0, 106.6), (117.0, 118.2), (136.0, 137.2)])
    # Rooms.
    out += wall_z("Classroom1East", 112, 114, 134)
    out += wall_x("Classroom1Back", 126, 100, 112)
    out += wall_z("HallEast", 130, 114, 134)
    out += wall_z("Classroom2East", 112, 100, 108)
    out += wall_z("StaffRoomEast", 124, 100, 108)
    # Classroom 1: the class faces north, the teacher's desk in front of the board.
    out += classroom("Classroom1", 100, 112, 114, 126, 125.85, 0, [103.0, 106.0, 109.0], [117.5, 120.0, 122.5], -0.55)
    out.append(desk("Classroom1TeacherDesk", 106.0, 124.4, 1.6))
    out.append(chair((106.0, 125.2), 180, "chair"))
    # Classroom 2: the class faces south.
    out += classroom("Classroom2", 100, 112, 100, 108, 100.15, 180, [103.0, 106.0, 109.0], [102.8, 105.2], 0.55)
    # Staff room: a long table, two chairs.
    out.append(box("StaffTable", (118.0, 0.37, 103.0), (3.0, 0.74, 1.1), DESK, texture="wood_dark"))
    out.append(chair((117.0, 102.0), 0))
    out.append(chair((119.0, 104.0), 180))
    # Waiting chairs in the corridor, facing the corridor.
    for i, x in enumerate((101.4, 102.2, 103.0)):
        out.append(chair((x, 113.45), 180))
    out += lockers(125.0, 108.35, 8)
    # Storeroom shelves.
    out.append(box("Shelf1", (138.8, 1.0, 120.0), (0.6, 2.0, 5.0), WOOD))
    out.append(box("Shelf2", (138.8, 1.0, 128.0), (0.6, 2.0, 5.0), WOOD))
    # Doors.
    out.append(door_sliding("SlidingDoorFloor1Room1Door1", (105.8, 113.85), 1.6, "#7a5a3e"))
    out.append(door_sliding("SlidingDoor", (105.8, 108.15), 1.6, "#7a5a3e"))
    out.append(door_sliding("BasementDoor", (136.6, 108.15), 1.2, "#3b3b40"))
    out.append(combination_door(134.0, 114.0))
    out.append(hq_door("StaffRoomDoor", 117.0, 108.0))
    # The information item beside the storeroom door.
    out.append(box("LockerNote", (133.4, 1.25, 113.77), (0.4, 0.3, 0.04), "#f4ecd0", tag="Information_Item",
                   components=[{"type": "ConversationTrigger", "enabled": False,
                                "fields": {"conversation": "Locker Note"}}]))
    # The storeroom's reward: a rifle on a table.
    out.append(box("StoreroomTable", (136.0, 0.4, 118.0), (1.4, 0.8, 0.8), WOOD, texture="wood_dark"))
    out.append({"prefab": "Rifle", "name": "RifleInStoreroom", "position": [136.0, 0.95, 118.0],
                "rotation": [0, 90, 0]})
    # A katana behind the easy lock.
    out.append({"prefab": "Katana", "name": "KatanaInLocker", "position": [126.86, 0.9, 108.4],
                "rotation": [0, 90, 80]})
    out += guillotine()
    return group("School", out)


# The rooms by name, each with the spots people stand on when the timetable sends them there
# (x, z). The corridor is the spine: every door opens on it.
ROOMS = {
    # Along the north wall, clear of the player's start and of the doors and lockers she turns to
    # (the look ray starts half a metre ahead of her).
    "Corridor": [(x, 112.7) for x in (108.5, 110.5, 112.5, 114.5, 123.0, 125.0, 127.0, 129.0, 131.0)]
    + [(x, 111.7) for x in (109.5, 111.5, 113.5)],
    "Classroom1": [(x, z) for x in (101.3, 104.5, 107.5, 110.8) for z in (116.4, 119.1, 121.6)],
    "Classroom1Board": [(104.0, 124.6), (108.0, 124.6)],
    "Classroom2": [(x, z) for x in (101.3, 104.5, 107.5, 110.8) for z in (101.9, 104.1, 106.8)],
    "Classroom2Board": [(104.0, 101.2), (108.0, 101.2)],
    "Hall": [(x, z) for x in (114.0, 117.0, 120.0, 123.0, 126.0, 128.5) for z in (117.0, 121.0)],
    "StaffRoom": [(114.0, 102.0), (114.0, 105.0), (121.5, 102.0), (121.5, 105.5), (115.5, 106.8), (120.5, 106.8)],
    "Storeroom": [(136.0, 122.0), (134.0, 127.0)],
    "Basement": [(132.0, 104.0)],
}

# The timetable: from each time of day (hour, minute) the pupils go to one room and the
# teachers to another. It follows the clock's periods: before school in the corridor, lessons
# in the classrooms, lunch in the hall, the corridor again when school is out.
TIMETABLE = [
    ((7, 45), "Corridor", "StaffRoom"),      # (before School)
    ((8, 0), "Classroom1", "Classroom1Board"),  # (School starts)
    ((12, 0), "Hall", "StaffRoom"),          # (Lunch Break)
    ((13, 0), "Classroom2", "Classroom2Board"),  # (School continues)
    ((18, 0), "Corridor", "StaffRoom"),      # (School finished)
]

# Signs on the corridor side, at eye height beside each door: text, position (x, y, z), facing yaw.
SIGNS = [
    ("Classroom 1", (107.5, 1.65, 113.8), 180),
    ("Hall", (122.4, 1.65, 113.8), 180),
    ("Storeroom", (136.1, 1.65, 113.8), 180),
    ("Classroom 2", (107.5, 1.65, 108.2), 0),
    ("Staff room", (119.1, 1.65, 108.2), 0),
    ("Basement", (138.1, 1.65, 108.2), 0),
    ("Lockers", (127.2, 2.2, 108.2), 0),
]


def rooms():
    """"SchoolRooms/<room>": one object per room with its spots as children."""
    out = []
    for name, spots in ROOMS.items():
        cx = sum(x for x, _ in spots) / len(spots)
        cz = sum(z for _, z in spots) / len(spots)
        out.append({"name": name, "position": [round(cx, 3), 0, round(cz, 3)], "children": [
            {"name": f"Spot{i}", "position": [round(x - cx, 3), 0, round(z - cz, 3)]}
            for i, (x, z) in enumerate(spots)]})
    return group("SchoolRooms", out)


def signs():
    out = []
    for text, (x, y, z), yaw in SIGNS:
        name = "Sign" + text.replace(" ", "")
        out.append(box(name, (x, y, z), (1.3, 0.3, 0.03), "#1f3550", collider=False, rotation=(0, yaw, 0),
                       children=[{"name": "Label", "position": [0, 0, 0], "components": [
                           {"type": "TextMesh", "fields": {"text": text, "characterSize": 0.22,
                                                           "color": [1, 1, 1, 1]}}]}]))
    return group("SchoolSigns", out)


def lamps():
    """Four ceiling lamps (the renderer lights with up to four): corridor, classroom 1, hall."""
    spots = [(107.0, 111.0), (127.0, 111.0), (106.0, 120.0), (121.0, 122.0)]
    return group("SchoolLamps", [
        {"name": f"Lamp{i}", "position": [x, 2.7, z],
         "components": [{"type": "Light", "fields": {"type": "Point", "intensity": 1.1,
                                                     "color": [1.0, 0.95, 0.85, 1]}}]}
        for i, (x, z) in enumerate(spots)])


# name, position, yaw, seated at start, conversation, bark conversation, colours (uniform, hair)
SCHOOLGIRL = ("Schoolgirl Talk", "Schoolgirl Barks")
TEACHER = ("Teacher Talk", "Teacher Barks")
NPCS = [
    # Classroom 1: seated pupils and their teacher.
    ("Juna Pell 1", (103.0, 116.95), 0, True, SCHOOLGIRL, "schoolwear_000_m_Color_Camouflage", "hairBlack"),
    ("Juna Pell 2", (106.0, 119.45), 0, True, SCHOOLGIRL, "schoolwear_000_m_Color_Camouflage", "hairBlack"),
    ("Juna Pell 3", (109.0, 121.95), 0, True, SCHOOLGIRL, "schoolwear_000_m_Color_Camouflage", "hairBlack"),
    ("Ilse Marrow", (106.0, 125.2), 180, True, TEACHER, "blazer_000_m_Color_flawn_red", "hairBrown"),
    # Classroom 2 and the staff room.
    ("Juna Pell 4", (106.0, 105.75), 180, True, SCHOOLGIRL, "schoolwear_000_m_Color_Camouflage", "hairBlack"),
    ("Teacher_1_AI", (119.0, 104.0), 180, True, TEACHER, "blazer_200_m_Color_yellow_red", "hairBlonde"),
    # On her feet: she walks the timetable between the staff room and the classrooms.
    ("Teacher_2_AI", (114.0, 105.0), 90, False, TEACHER, "blazer_000_m_Color_flawn_red", "hairBrown"),
    # About the school: brought to random spawn points when the school opens.
    ("Schoolgirl_1_AI", (110.0, 111.0), 90, False, SCHOOLGIRL, "schoolwear_000_m_Color_Red_Ribbon_White", "hairPink"),
    ("Schoolgirl_2_AI", (116.0, 112.0), 90, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairOrange"),
    ("Schoolgirl_3_AI", (121.0, 118.0), 0, False, SCHOOLGIRL, "schoolwear_200_m_Color_White_Ribbon_Red", "hairBlue"),
    ("Nela Vost", (127.0, 110.0), 0, False, ("Nela Vost Talk", "Schoolgirl Barks"),
     "schoolwear_000_m_Color_Red_Ribbon_White", "hairViolet"),
    ("Juna Pell", (115.0, 122.0), 0, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairBlack"),
    ("VeyaDunmore", (127.0, 120.0), 0, False, SCHOOLGIRL, "schoolwear_000_m_Color_White_Ribbon_Red", "hairWhite"),
    # Late arrivals: they come one a game minute through the corridor.
    ("Mira Solk", (129.5, 132.5), 180, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairBlack"),
    ("Oda Kestrel", (128.5, 132.5), 180, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairBlack"),
    ("Tessa Quill", (127.5, 132.5), 180, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairBlack"),
    ("Brina Holm", (126.5, 132.5), 180, False, SCHOOLGIRL, "schoolwear_000_m_Color_Blue_Ribbon_Red", "hairBlack"),
]
LATE = {"Mira Solk", "Oda Kestrel", "Tessa Quill", "Brina Holm"}

# Hair pieces for the pupils whose body hair the dressing table makes transparent
# (their hair is pieces on the head): style flags and a tint, per name.
BLACK, AUBURN, CHESTNUT = [0.08, 0.07, 0.07, 1], [0.45, 0.16, 0.08, 1], [0.36, 0.22, 0.12, 1]
HAIR_PIECES = {
    "Juna Pell 1": {"hairStyle2": True, "hairStyle2_NoTwinTail": True, "customColor": True, "colorCustom": BLACK},
    "Juna Pell 2": {"hairStyle2": True, "hairStyle2_NoTwinTail": True, "customColor": True, "colorCustom": BLACK},
    "Juna Pell 3": {"hairStyle2": True, "hairStyle2_NoTwinTail": True, "customColor": True, "colorCustom": BLACK},
    "Juna Pell 4": {"hairStyle2": True, "hairStyle2_NoTwinTail": True, "customColor": True, "colorCustom": BLACK},
    "Mira Solk": {"hairStyle1": True, "hairStyle_PonyTailBackBig": True, "customColor": True,
                  "colorCustom": CHESTNUT},
    "Oda Kestrel": {"hairStyle3": True, "customColor": True, "colorCustom": AUBURN},
    "Tessa Quill": {"hairStyle2": True, "hairStyle2_NoTwinTail": True, "customColor": True,
                    "colorCustom": BLACK},
    "Brina Holm": {"hairStyle4": True, "hairStyle_PonyTailLeft": True, "customColor": True,
                   "colorCustom": AUBURN},
}


def prefab_component_types(path=NPC_PREFAB):
    """The component types the root of a prefab file ends up with: its own, or, when the file
    is an instance of another prefab, that prefab's root's plus those its root overrides add."""
    with open(path) as f:
        d = json.load(f)
    types = {c["type"] for c in d.get("components", [])}
    if "prefab" in d:
        types |= prefab_component_types(os.path.join(os.path.dirname(path), d["prefab"] + ".json"))
        for ov in d.get("overrides", []):
            if ov.get("path", ".") in ("", "."):
                types |= {c["type"] for c in ov.get("components", [])}
    return types


def npc(entry, prefab_types):
    name, (x, z), yaw, seated, (talk, barks), uniform, hair = entry
    wanted = [
        ("Rigidbody", {"mass": 50, "constraints": 112}),
        ("CapsuleCollider", {"height": 1.6, "radius": 0.25, "center": [0, 0.8, 0]}),
        # Followers keep a step away from her (the soldiers' template walks right up).
        ("NavMeshAgent", {"stoppingDistance": 1.2}),
        ("AICharacterControl", {}),
        ("AI", {"LAST_ACTIVE_SCENE": "SPAWN" if name in LATE else SCENE_NAME, "m_do_ClosetSitDownChair": seated}),
        ("TriggerBarking", {}),
    ]
    # The template's own tuning stays; only the school's values are set on what it already has.
    school_fields = {"AI", "NavMeshAgent"}
    added, fields = [], {}
    for t, f in wanted:
        if t in prefab_types:
            if f and t in school_fields:
                fields[t] = f
        else:
            added.append({"type": t, "fields": f} if f else {"type": t})
    # Talk and barks start disabled: the prompts and the bark check switch them on.
    for t, f in (("ConversationTrigger", {"conversation": talk}), ("IdleBarks", {"conversation": barks})):
        if t in prefab_types:
            fields[t] = f
        else:
            added.append({"type": t, "enabled": False, "fields": f})
    root = {"components": added}
    if name in HAIR_PIECES and "AIPlaceObjects" in prefab_types:
        fields["AIPlaceObjects"] = HAIR_PIECES[name]
    if fields:
        root["fields"] = fields
    return {
        "prefab": "NPC", "name": name, "position": [x, 0, z], "rotation": [0, yaw, 0],
        "overrides": [
            root,
            # The template's body is the soldier's; the school's people wear their own.
            {"path": "Body/Meshes/mesh_body", "fields": {"MeshRenderer": {
                "model": "models/Teacher.glb" if (talk, barks) == TEACHER else "models/Schoolgirl.glb",
                "materials": [
                {"name": "uniform", "texture": uniform}, {"name": "underwear", "texture": "pantyWhite"},
                {"name": "hair", "texture": hair}, {"name": "eyes", "texture": "eyeBlue"}]}}},
        ],
    }


def npcs():
    types = prefab_component_types()
    return group("MyPrefab_All_AI_Characters", [npc(s, types) for s in NPCS],
                 components=[{"type": "OnlyKeepOneInstance"}])


def scheduler():
    teachers = [s[0] for s in NPCS if s[4] == TEACHER]
    pupils = [s[0] for s in NPCS if s[4] != TEACHER]
    return {"name": "AI_InitStuffRoutine", "components": [
        {"type": "InitStuffRoutineStorymodeOnly",
         "fields": {"respawns": ["MyPrefab_All_AI_Characters/" + s[0] for s in NPCS]}},
        {"type": "SchoolSchedule", "fields": {
            "startMinutes": [h * 60 + m for (h, m), _, _ in TIMETABLE],
            "pupilPlaces": ["SchoolRooms/" + p for _, p, _ in TIMETABLE],
            "teacherPlaces": ["SchoolRooms/" + t for _, _, t in TIMETABLE],
            "pupils": ["MyPrefab_All_AI_Characters/" + n for n in pupils],
            "teachers": ["MyPrefab_All_AI_Characters/" + n for n in teachers]}},
        {"type": "OnlyKeepOneInstance"},
    ]}


def spawn_points():
    # Child 0 is where the late arrivals come in (spread 3 m forward and right of it).
    spots = [(125.5, 108.8), (110.0, 111.0), (114.5, 112.5), (121.0, 117.5), (115.0, 121.5), (127.0, 119.0)]
    return {"name": "AI_Checkpoints", "children": [
        {"name": f"SpawnPoint{i}", "position": [x, 0, z]} for i, (x, z) in enumerate(spots)]}


def dialogue_manager():
    handler = "DialogueSystemConversationStartEndHandler"
    return [
        {"name": "Dialogue Manager", "components": [
            {"type": "ConversationController", "fields": {
                "databases": ["School"], "continueButton": "NotBeforeResponseMenu", "minSubtitleSeconds": 2,
                "onConversationStart": [{"target": handler, "component": handler, "method": "myStartTest"}],
                "onConversationEnd": [{"target": handler, "component": handler, "method": "myEndTest"}]}},
            {"type": "MyLuaFunctions"},
        ]},
        {"name": handler, "components": [{"type": handler, "fields": {"dialogueManager": "Dialogue Manager"}}]},
    ]


def ui_widget(name, kind, fields, active=None, children=None):
    o = {"name": name, "layer": "UI", "components": [{"type": kind, "fields": fields}]}
    if active is not None:
        o["active"] = active
    if children:
        o["children"] = children
    return o


def story_canvas():
    """The clock, the information crosshair and the lock icon of the prompts."""
    return ui_widget("StoryModeCanvas", "Canvas", {
        "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "sortingOrder": 5,
        "raycastTarget": False}, children=[
        ui_widget("ClockBackground", "Image", {
            "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -86],
            "sizeDelta": [470, 36], "color": [0.05, 0.06, 0.1, 0.6], "raycastTarget": False}),
        ui_widget("StoryModeClock", "Text", {
            "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -90],
            "sizeDelta": [460, 30], "text": "CLOCK 7:45:00 a.m. (before School)", "fontSize": 22,
            "color": [1, 0.93, 0.7, 1], "alignment": "MiddleCenter", "raycastTarget": False}),
        ui_widget("InformationCrosshair", "Image", {
            "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
            "sizeDelta": [14, 14], "color": [0.2, 1, 1, 0.9], "raycastTarget": False}),
        ui_widget("LockCrosshairParent", "Image", {
            "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [30, 0],
            "sizeDelta": [18, 22], "color": [1, 0.8, 0.2, 1], "raycastTarget": False}, active=False),
    ])


def quest_log():
    return {"name": "QuestLog", "components": [{"type": "QuestLogWindow", "fields": {
        "openButton": "HUD/StoryModeOnlyStuff/ButtonQuestLog",
        "onClose": [{"target": "SaveGame", "component": "SaveGame", "method": "showLeftSideBarIf", "arg": False}]}}]}


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise SystemExit(f"make_school: the scene has no object {name!r}")


def child(o, name):
    for c in o.get("children", []):
        if c.get("name") == name:
            return c
    raise SystemExit(f"make_school: {o.get('name')!r} has no child {name!r}")


def set_component(o, kind, fields=None, enabled=None, replace=False):
    comps = o.setdefault("components", [])
    for c in comps:
        if c.get("type") == kind:
            if replace:
                c["fields"] = {}
            c.setdefault("fields", {}).update(fields or {})
            if enabled is not None:
                c["enabled"] = enabled
            return c
    c = {"type": kind}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = dict(fields)
    comps.append(c)
    return c


def set_child(o, new):
    kids = o.setdefault("children", [])
    for i, c in enumerate(kids):
        if c.get("name") == new["name"]:
            kids[i] = new
            return
    kids.append(new)


def patch_shared(objects):
    """The school's wiring on the shared objects: the quest window, the player's start, the
    cat's talk, and the look ray with the conversation camera on the main rig."""
    set_component(find(objects, "SaveGame"), "SaveGame", {"questUI": "QuestLog"})
    player = find(objects, "Player")
    player["position"] = list(PLAYER_START)
    player["rotation"] = [0, 0, 0]
    set_component(player, "Rigidbody", {"mass": PLAYER_MASS})
    # The stealth-kill cameras ride with her (assets/prefabs/StealthKillCameras.json).
    set_child(player, {"prefab": "StealthKillCameras", "name": "StealthKillCameras"})
    kill = "Player/StealthKillCameras/"
    set_component(find(objects, "CameraManager"), "CameraManager", {
        "stealthkill1Camera1": kill + "Kill1Camera1", "stealthkill1Camera2": kill + "Kill1Camera2",
        "stealthkill2Camera1": kill + "Kill2Camera1", "stealthkill2Camera2": kill + "Kill2Camera2",
        "startMarker": kill + "Kill1StartMarker", "endMarker": kill + "Kill1EndMarker",
        "startMarker2": kill + "Kill2StartMarker", "endMarker2": kill + "Kill2EndMarker"})
    cat = find(objects, "CuCat")
    cat["position"] = [PLAYER_START[0] + 0.8, 0.05, PLAYER_START[2] - 0.5]
    set_component(cat, "ConversationTrigger", {"conversation": "Cat Talk"}, enabled=False)
    light = find(objects, "Directional Light")
    light["position"] = [120, 12, 117]
    light["rotation"] = [55, -35, 0]
    set_component(light, "Light", {"intensity": 1.1})
    rig = find(objects, "FINAL_Camera")
    rig["position"] = [PLAYER_START[0], 0, PLAYER_START[2]]
    pivot = child(rig, "GameObjectPivot")
    # The look ray starts above and ahead of her head, along the camera's view.
    set_child(pivot, {"name": "RayCastHit", "position": [0, 0.4, 0.5]})
    set_child(pivot, {"name": "SequenceCamera", "position": [0.75, 0.35, -1.7], "rotation": [10, -12, 0],
                      "components": [{"type": "Camera", "enabled": False,
                                      "fields": {"fieldOfView": 50, "nearClip": 0.05,
                                                 "backgroundColor": [0.1, 0.1, 0.12, 1]}}]})
    cam = child(pivot, "MainCamera")
    set_component(cam, "DialogueReader", {
        "rayCastHit": "FINAL_Camera/GameObjectPivot/RayCastHit",
        "dialogueSystemConversationStartEndHandler": "DialogueSystemConversationStartEndHandler",
        "imageObjectInformationCrosshair": "StoryModeCanvas/InformationCrosshair",
        "textInformationCrosshair": "HUD/CanvasCrosshair/TextInformationCrosshair",
        "textInformationCrosshairExtra": "HUD/CanvasCrosshair/TextInformationCrosshairExtra",
        "gdemoGUITextGameObject": "HUD/CanvasCrosshair/TextInformationCrosshair",
    }, replace=True)


def build(scene):
    objects = [o for o in scene["objects"] if o.get("name") not in REPLACED]
    patch_shared(objects)
    objects += [school_geometry(), rooms(), signs(), lamps(), *dialogue_manager(), story_canvas(), quest_log(), spawn_points(),
                npcs(), scheduler(),
                {"name": "InitStuffRoutine", "components": [{"type": "InitStuffRoutine"}]},
                {"name": "StoryModeScene", "components": [
                    {"type": "InitStuffForStoryMode", "fields": {"bgMusic": "music_story"}}]}]
    scene["objects"] = objects
    scene["comment"] = ("The story-mode school. The school's own objects are written by "
                        "tools/school/make_school.py; edit the layout there and run it again.")
    return scene


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="only report whether the scene file is up to date")
    args = ap.parse_args()
    with open(SCENE) as f:
        old_text = f.read()
    scene = build(json.loads(old_text))
    ordered = {"comment": scene.pop("comment"), **scene}
    text = json.dumps(ordered, indent=1) + "\n"
    if args.check:
        if text != old_text:
            print("make_school: SceneFinalOutputSelectionReal.json is out of date; run tools/school/make_school.py")
            return 1
        return 0
    with open(SCENE, "w") as f:
        f.write(text)
    print(f"make_school: wrote {os.path.relpath(SCENE, ROOT)} ({len(NPCS)} NPCs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
