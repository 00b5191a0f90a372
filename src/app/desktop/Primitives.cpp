// Primitive meshes and the character assembly; see Primitives.h.
#include "app/desktop/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace vex {

namespace {

constexpr float kPi = 3.14159265358979f;

void vertex(MeshData& m, const Vector3& p, const Vector3& n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A unit box whose faces are `cells` x `cells` quads (lighting is worked out per vertex,
// so large faces near point lights need inner vertices).
MeshData box(int cells) {
    MeshData m;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (const Vector3& n : normals) {
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 v = glm::cross(n, u);
        const uint32_t base = static_cast<uint32_t>(m.vertexCount());
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i)
                vertex(m, n * 0.5f + u * (-0.5f + float(i) / cells) + v * (-0.5f + float(j) / cells), n);
        for (uint32_t j = 0; j < row - 1; ++j)
            for (uint32_t i = 0; i < row - 1; ++i) {
                const uint32_t a = base + j * row + i;
                quad(m, a, a + 1, a + row + 1, a + row);
            }
    }
    return m;
}

// A capsule along Y: two half spheres of `radius` whose centres are `half` above and below the middle.
MeshData capsule(float radius, float half, int slices = 16, int stacks = 12) {
    MeshData m;
    const int ringsPerCap = stacks / 2;
    // Rings from the top pole to the bottom pole; the seam between caps is duplicated for the straight part.
    std::vector<std::pair<float, float>> rings;  // (polar angle, y offset)
    for (int i = 0; i <= ringsPerCap; ++i) rings.push_back({kPi * 0.5f * i / ringsPerCap, half});
    for (int i = 0; i <= ringsPerCap; ++i) rings.push_back({kPi * 0.5f + kPi * 0.5f * i / ringsPerCap, -half});
    for (auto& [theta, yoff] : rings) {
        for (int s = 0; s <= slices; ++s) {
            const float phi = 2 * kPi * s / slices;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            vertex(m, n * radius + Vector3(0, yoff, 0), n);
        }
    }
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s)
            quad(m, r * row + s, r * row + s + 1, (r + 1) * row + s + 1, (r + 1) * row + s);
    return m;
}

// A cylinder or cone along an axis: radius r0 at a, r1 at b, with caps.
MeshData lathe(const Vector3& a, const Vector3& b, float r0, float r1, int slices = 18) {
    MeshData m;
    const Vector3 axis = glm::normalize(b - a);
    const Vector3 u = std::abs(axis.y) > 0.9f ? Vector3(1, 0, 0) : glm::normalize(glm::cross(axis, Vector3(0, 1, 0)));
    const Vector3 v = glm::cross(axis, u);
    const float len = glm::length(b - a);
    const float slope = (r0 - r1) / len;
    for (int s = 0; s <= slices; ++s) {
        const float phi = 2 * kPi * s / slices;
        const Vector3 radial = u * std::cos(phi) + v * std::sin(phi);
        const Vector3 n = glm::normalize(radial + axis * slope);
        vertex(m, a + radial * r0, n);
        vertex(m, b + radial * r1, n);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) quad(m, 2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
    auto cap = [&](const Vector3& c, float r, const Vector3& n) {
        if (r <= 0) return;
        const uint32_t centre = static_cast<uint32_t>(m.vertexCount());
        vertex(m, c, n);
        for (int s = 0; s <= slices; ++s) {
            const float phi = 2 * kPi * s / slices;
            vertex(m, c + (u * std::cos(phi) + v * std::sin(phi)) * r, n);
        }
        // Fans wind around +axis; the cap facing the other way is wound backwards.
        const bool reverse = glm::dot(n, axis) < 0;
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            if (reverse)
                m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
            else
                m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
        }
    };
    cap(a, r0, -axis);
    cap(b, r1, axis);
    return m;
}

// The 10 x 10 plane as `cells` x `cells` quads.
MeshData plane(int cells) {
    MeshData m;
    const Vector3 n(0, 1, 0);
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) vertex(m, {-5 + 10.0f * i / cells, 0, -5 + 10.0f * j / cells}, n);
    for (uint32_t j = 0; j < row - 1; ++j)
        for (uint32_t i = 0; i < row - 1; ++i) {
            const uint32_t a = j * row + i;
            quad(m, a, a + row, a + row + 1, a + 1);
        }
    return m;
}

Matrix4 place(const Vector3& at, const Vector3& scale, const Vector3& eulerDeg = Vector3(0)) {
    Matrix4 t = glm::translate(Matrix4(1), at);
    t = t * glm::mat4_cast(math::Euler(eulerDeg));
    return glm::scale(t, scale);
}

}  // namespace

MeshData BuildPrimitive(MeshShape shape, int detail) {
    // Slices around and stacks from pole to pole per detail level.
    // The last level is for what spans a few pixels (a far crowd seen from above): a
    // capsule of 24 triangles instead of 60, which the software renderer feels per vertex.
    static const int kSlices[kDetailLevels] = {16, 10, 6, 4};
    static const int kStacks[kDetailLevels] = {12, 8, 4, 2};
    const int d = detail < 0 ? 0 : (detail >= kDetailLevels ? kDetailLevels - 1 : detail);
    switch (shape) {
        case MeshShape::Box:
            return box(d == 0 ? 4 : 1);
        case MeshShape::Sphere:
            return capsule(0.5f, 0.0f, kSlices[d] + 2 * (d == 0), kStacks[d]);
        case MeshShape::Capsule:
        case MeshShape::Character:
            return capsule(0.5f, 0.5f, kSlices[d], kStacks[d]);
        case MeshShape::Cylinder:
            return lathe({0, -1, 0}, {0, 1, 0}, 0.5f, 0.5f, kSlices[d] + 2 * (d == 0));
        case MeshShape::Plane:
            return plane(d == 0 ? 8 : 1);
        case MeshShape::Cone:
            return lathe({0, 0, 1}, {0, 0, 0}, 0.5f, 0.0f, kSlices[d] + 2 * (d == 0));
    }
    return box(1);
}

PrimitiveBounds BoundsOf(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return {Vector3(0), 0.8661f};  // half the diagonal of the unit cube
        case MeshShape::Sphere:
            return {Vector3(0), 0.5f};
        case MeshShape::Capsule:
        case MeshShape::Character:
            return {Vector3(0), 1.0f};
        case MeshShape::Cylinder:
            return {Vector3(0), 1.1181f};  // rim of a cap: sqrt(1 + 0.25)
        case MeshShape::Plane:
            return {Vector3(0), 7.0711f};  // corner of the 10 x 10 square
        case MeshShape::Cone:
            return {Vector3(0, 0, 0.5f), 0.7072f};  // rim of the base from the middle of the axis
    }
    return {Vector3(0), 1.0f};
}

const std::vector<CharacterPart>& CharacterParts(bool cat) {
    using S = MeshShape;
    using R = TextureRole;
    // Capsule: 2 high, 1 across; sphere: 1 across; cylinder: 2 high. Scales below give metres.
    static const std::vector<CharacterPart> girl = {
        {S::Capsule, place({-0.09f, 0.42f, 0}, {0.13f, 0.22f, 0.13f}), R::Skin},  // legs
        {S::Capsule, place({0.09f, 0.42f, 0}, {0.13f, 0.22f, 0.13f}), R::Skin},
        {S::Cylinder, place({0, 0.08f, 0}, {0.36f, 0.02f, 0.30f}), R::Other, true},            // shoes as a base disc
        {S::Cone, place({0, 1.02f, 0}, {0.62f, 0.62f, 0.34f}, {90, 0, 0}), R::Outfit, true},   // skirt
        {S::Capsule, place({0, 1.12f, 0}, {0.36f, 0.24f, 0.24f}), R::Outfit},                  // torso
        {S::Sphere, place({0, 1.28f, 0.07f}, {0.14f, 0.07f, 0.06f}), R::Outfit, true},         // ribbon / collar
        {S::Capsule, place({-0.24f, 1.1f, 0}, {0.09f, 0.2f, 0.09f}, {0, 0, -12}), R::Outfit},  // arms
        {S::Capsule, place({0.24f, 1.1f, 0}, {0.09f, 0.2f, 0.09f}, {0, 0, 12}), R::Outfit},
        {S::Sphere, place({0, 1.42f, 0}, {0.08f, 0.1f, 0.08f}), R::Skin},                // neck
        {S::Sphere, place({0, 1.56f, 0}, {0.24f, 0.26f, 0.24f}), R::Skin},               // head
        {S::Sphere, place({0, 1.6f, -0.025f}, {0.27f, 0.27f, 0.26f}), R::Hair},          // hair cap
        {S::Capsule, place({0, 1.36f, -0.1f}, {0.22f, 0.17f, 0.08f}), R::Hair},          // hair down the back
        {S::Sphere, place({-0.045f, 1.565f, 0.108f}, {0.04f, 0.045f, 0.02f}), R::Eyes},  // eyes
        {S::Sphere, place({0.045f, 1.565f, 0.108f}, {0.04f, 0.045f, 0.02f}), R::Eyes},
    };
    static const std::vector<CharacterPart> furred = {
        {S::Capsule, place({0, 0.2f, 0}, {0.2f, 0.2f, 0.2f}, {90, 0, 0}), R::Fur},                 // body
        {S::Capsule, place({0, 0.2f, -0.02f}, {0.17f, 0.12f, 0.17f}, {90, 0, 0}), R::Fur, true},   // stripe
        {S::Sphere, place({0, 0.31f, 0.25f}, {0.17f, 0.15f, 0.16f}), R::Fur},                      // head
        {S::Cone, place({-0.05f, 0.5f, 0.25f}, {0.06f, 0.06f, 0.08f}, {90, 0, 0}), R::Fur, true},  // ears
        {S::Cone, place({0.05f, 0.5f, 0.25f}, {0.06f, 0.06f, 0.08f}, {90, 0, 0}), R::Fur, true},
        {S::Sphere, place({-0.035f, 0.33f, 0.325f}, {0.03f, 0.03f, 0.015f}), R::Eyes},
        {S::Sphere, place({0.035f, 0.33f, 0.325f}, {0.03f, 0.03f, 0.015f}), R::Eyes},
        {S::Cylinder, place({-0.07f, 0.07f, 0.12f}, {0.045f, 0.07f, 0.045f}), R::Fur},  // legs
        {S::Cylinder, place({0.07f, 0.07f, 0.12f}, {0.045f, 0.07f, 0.045f}), R::Fur},
        {S::Cylinder, place({-0.07f, 0.07f, -0.12f}, {0.045f, 0.07f, 0.045f}), R::Fur},
        {S::Cylinder, place({0.07f, 0.07f, -0.12f}, {0.045f, 0.07f, 0.045f}), R::Fur},
        {S::Capsule, place({0, 0.32f, -0.26f}, {0.035f, 0.14f, 0.035f}, {-35, 0, 0}), R::Fur, true},  // tail
    };
    return cat ? furred : girl;
}

size_t PrimitiveTriangles(MeshShape shape, int detail) {
    static const auto table = [] {
        std::vector<size_t> t(7 * kDetailLevels);
        for (int s = 0; s < 7; ++s)
            for (int d = 0; d < kDetailLevels; ++d)
                t[static_cast<size_t>(s * kDetailLevels + d)] =
                    BuildPrimitive(static_cast<MeshShape>(s), d).indices.size() / 3;
        return t;
    }();
    return table[static_cast<size_t>(static_cast<int>(shape) * kDetailLevels +
                                     std::clamp(detail, 0, kDetailLevels - 1))];
}

}  // namespace vex
