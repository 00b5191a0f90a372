// What the renderer draws, as plain data components: mesh renderers with
// their materials, cameras and lights. The desktop front end reads these;
// headless runs and tests only store and assert on them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

// One material slot: a main texture by name (the front end maps names to
// colours, so outfits, hair, eyes and fur stay visible) and a tint.
struct Material {
    std::string name;
    std::string mainTexture;
    Color color{1, 1, 1, 1};
};

template <>
struct FieldCodec<Material> {
    static std::string kind() { return "material"; }
    static bool load(Material& m, const Data& d, LoadContext& ctx);
    static Data save(const Material& m);
    static void copy(const Material& s, Material& d, const Remap&) { d = s; }
};

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Character, Cone };
template <>
struct EnumNames<MeshShape> {
    static std::vector<std::string> names() {
        return {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Character", "Cone"};
    }
};

struct ModelBinding;

// A primitive mesh in the object's local space (unit size, scaled by the transform),
// or a model's node from a file (platform/model/Model.h) coloured by the same
// material slots; the primitive stays the fallback when the model cannot be drawn.
class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    std::string model;  // "models/Kirel.glb" under the assets folder; empty: the primitive
    std::string node;   // the model's node; empty: the object's own name
    // A child drawn only while the model cannot be (the primitive version of a
    // model made of several parts); empty: none.
    std::string fallback;
    // A rigid model fitted into the primitive's unit box: its bounds fill the object's own
    // volume as a scaled Box would (furniture and walls placed as scaled boxes keep their
    // colliders and sizes); the Box itself stays the fallback.
    bool fitToBox = false;
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    // Skinned-mesh flags the game sets; stored for the renderer and tests.
    bool skinned = false;
    bool useLightProbes = true;
    bool skinnedMotionVectors = true;
    bool updateWhenOffscreen = false;

    Material& material(size_t slot = 0);

    // The model bound to this renderer, kept by the model code (ModelBinding.h).
    std::shared_ptr<ModelBinding> modelBinding;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The enabled camera on an active object tagged "MainCamera" (first found).
    static Camera* Main(Engine& engine);
    // Screen point (reference pixels, top-left origin) to viewport (0..1, bottom-left origin).
    static Vector2 ScreenToViewportPoint(const Vector2& screen, float screenWidth, float screenHeight);
    // World point to viewport (x, y in 0..1 from the bottom left when on screen) for a
    // picture of this aspect ratio, with the lens the window draws with; z is the
    // distance in front of the camera (negative behind it).
    Vector3 WorldToViewportPoint(const Vector3& world, float aspect = 16.0f / 9.0f) const;
};

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
template <>
struct EnumNames<LightType> {
    static std::vector<std::string> names() { return {"Directional", "Point", "Spot"}; }
};
template <>
struct EnumNames<LightShadows> {
    static std::vector<std::string> names() { return {"None", "Hard", "Soft"}; }
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
};

}  // namespace vex
