"""Game space (left-handed: +X right, +Y up, +Z forward) to Blender space.

The glTF exporter writes Blender (x, y, z) as glTF (x, z, -y), and the game reads glTF
(x, y, z) as game (-x, y, z). So game (x, y, z) is Blender (-x, -z, y)."""
from mathutils import Vector


def g2b(x, y=None, z=None):
    if y is None:
        x, y, z = x
    return Vector((-x, -z, y))


def b2g(v):
    return (-v[0], v[2], -v[1])
