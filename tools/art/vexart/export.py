"""Scene reset and the glTF export with fixed options."""
import os

import bpy

from . import mats


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    mats.reset()


def glb(path, objects):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_tangents=False, export_colors=True,
        export_materials="EXPORT", export_cameras=False, export_lights=False, export_extras=False,
        export_yup=True, export_skins=True, export_all_influences=False, export_animations=False,
        export_morph=False, export_def_bones=False, export_attributes=False,
        export_image_format="NONE", export_copyright="")
    print("wrote", path, os.path.getsize(path), "bytes")
