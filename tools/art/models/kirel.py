"""Kirel: the player's body on the Humanoid skeleton, in each of her four cuts.

One file per cut (Kirel_schoolwear_000.glb ...), so a scene reads only the cut she wears; each
holds the armature and one skinned mesh (mesh_schoolwear_000 ...), complete: body, face, hair,
the cut, underwear, socks and shoes, with the slot materials outfit, underwear, hair, eyes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexart  # noqa: E402
from vexart import body, character, clothes, export, geo, rig  # noqa: E402


def build_cut(cut, arm, seg):
    b = geo.Builder()
    body.add_body(b, torso_from=1.24)
    body.add_hair(b)
    clothes.underwear(b)
    clothes.socks_shoes(b)
    clothes.CUTS[cut](b)
    return character.finish(b, "mesh_" + cut, arm, seg)


def main():
    export.reset()
    arm, bones, world = rig.make_armature("Humanoid")
    seg = rig.segments(bones, world, rig.HUMANOID_TAILS)
    objs = [build_cut(c, arm, seg) for c in clothes.CUTS]
    for o in objs:
        character.bake([o], floor=0.0)
    for o in objs:
        print(o.name, "tris", sum(len(p.vertices) - 2 for p in o.data.polygons))
    for cut, o in zip(clothes.CUTS, objs):
        export.glb(os.path.join(vexart.out_dir(), "Kirel_%s.glb" % cut), [arm, o])


main()
