// What one frame draws, gathered from the scene before any GL call: lit
// primitives with their world matrix and colour, flat sprites, and the
// order the passes draw them in (culled to a view, grouped into runs that
// share a mesh so each run is one instanced draw). Nothing here touches
// OpenGL, so tests check gathering, culling and ordering without a window.
#pragma once

#include <vector>

#include "platform/render/MaterialPatterns.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;
struct ModelPart;

// One lit primitive: a unit mesh placed by `model`; or one part of a model
// (`part` set): rigid parts placed by `model`, skinned ones posed by the
// frame's skinning matrices from `palette` on.
struct DrawItem {
    MeshShape shape = MeshShape::Box;
    const ModelPart* part = nullptr;  // a model's part (kept alive by its renderer's binding)
    bool skinned = false;
    int palette = 0;  // skinned: index of its first matrix in DrawList::palettes
    Matrix4 model{1};
    Color color{1, 1, 1, 1};
    bool castShadows = true;
    Vector3 centre{0};  // bounding sphere in the world
    float radius = 0;
    bool mirrored = false;     // the model flips handedness (a negative scale)
    Color accent{1, 1, 1, 1};  // the second colour of a patterned item
    int pattern = 0;           // MaterialPattern; 0 plain

    bool transparent() const { return color.a < 0.99f; }
};

// A flat quad (unit size in its object's X-Y plane), unlit.
struct SpriteItem {
    Matrix4 model{1};
    Color color{1, 1, 1, 1};
    int order = 0;
};

// One living particle of a ParticleSystem: a camera-facing round dot.
struct ParticleItem {
    Vector3 position{0};
    float size = 0.1f;  // metres across
    Color color{1, 1, 1, 1};
};

class DrawList {
public:
    std::vector<DrawItem> items;
    std::vector<SpriteItem> sprites;      // in drawing order (sorting order, then scene order)
    std::vector<ParticleItem> particles;  // of every enabled particle system, in scene order
    // Each system's particles as a range of `particles`, with a sphere around them.
    struct ParticleGroup {
        int first = 0, count = 0;
        Vector3 centre{0};
        float radius = 0;
    };
    std::vector<ParticleGroup> particleGroups;
    std::vector<Matrix4> palettes;  // skinning matrices of the skinned model items, by joint
    int renderers = 0;              // mesh renderers that gave items
    int hidden = 0;                 // disabled or fully transparent renderers
    int models = 0;                 // renderers drawn as models (the rest of `renderers` as primitives)

    void clear();
    // Adds one primitive; fills its bounds and winding from the matrix.
    void add(MeshShape shape, const Matrix4& model, const Color& color, bool castShadows);
    // The same with a pattern mixing `accent` over the item.
    void add(MeshShape shape, const Matrix4& model, const Color& color, bool castShadows, const Color& accent,
             MaterialPattern pattern);
    // One model part with its bounds given (world centre and radius).
    void addPart(const ModelPart& part, bool skinned, int palette, const Matrix4& model, const Vector3& centre,
                 float radius, const Color& color, bool castShadows, const Color& accent, MaterialPattern pattern);
};

// Every enabled mesh renderer, sprite renderer and particle system on an
// active object: characters as their assembled parts, transparent textures
// left out.
void GatherScene(Engine& engine, DrawList& out);

// The parts of a character renderer, coloured from its material slots.
void AddCharacter(DrawList& out, const MeshRenderer& renderer, const Matrix4& model);

// The renderer's model (MeshRenderer::model), its parts coloured from the
// material slots; false when it names none or it cannot be drawn (the caller
// draws the primitive).
bool AddModel(DrawList& out, MeshRenderer& renderer, const Matrix4& model);

// The six planes of a clip-space volume (view-projection or light matrix).
class Frustum {
public:
    static Frustum FromMatrix(const Matrix4& viewProjection);
    // False only when the sphere lies wholly outside one of the planes.
    bool sees(const Vector3& centre, float radius) const;

private:
    Vector4 planes_[6];
};

// How large items show, to pick their mesh detail: pixels per metre of an
// item one metre away (perspective) or anywhere (orthographic, the shadow map).
struct DetailScale {
    float pixelsPerMetre = 600;
    bool perspective = true;
};
// Radius in pixels from which an item gets detail level 0, level 1 and level 2.
constexpr float kDetailPixels[3] = {40, 10, 4};
// The same for model parts, whose items are whole bodies and props of
// thousands of triangles: full detail only when large on screen.
constexpr float kModelDetailPixels[3] = {150, 50, 18};
// The detail level (Primitives.h) for an item seen from `eye`.
int DetailLevel(const DrawItem& item, const Vector3& eye, const DetailScale& scale);

// Consecutive items in a DrawOrder that share a mesh, a detail level and a winding.
struct DrawRun {
    MeshShape shape = MeshShape::Box;
    const ModelPart* part = nullptr;  // a model part's mesh instead of the shape's
    bool skinned = false;
    int detail = 0;
    bool mirrored = false;
    int first = 0;  // index into DrawOrder::items
    int count = 0;
    bool patterned = false;  // its items carry a pattern (the lit shader's pattern code runs)
    long triangles() const;  // of its mesh at its detail, every instance
};

// Items (indices into DrawList::items) in drawing order with their detail
// levels, cut into runs.
struct DrawOrder {
    std::vector<int> items;
    std::vector<int> details;
    std::vector<DrawRun> runs;
    void clear() {
        items.clear();
        details.clear();
        runs.clear();
    }
};

// Opaque items the frustum sees, grouped by mesh, detail and winding; each
// group nearest first and the groups ordered by their nearest item, so the
// depth test spares the shading of what near meshes hide.
void OrderOpaque(const DrawList& list, const Frustum& view, const Vector3& eye, const DetailScale& scale,
                 DrawOrder& out);
// Transparent items the frustum sees, farthest first, each blending over
// what lies behind it; only neighbours of one mesh share a run.
void OrderTransparent(const DrawList& list, const Frustum& view, const Vector3& eye, const DetailScale& scale,
                      DrawOrder& out);
// Particles of the effects the frustum sees (indices into DrawList::particles),
// the effects farthest first (each effect's dots are close together, so
// ordering whole effects is enough and costs no per-particle sort).
void OrderParticles(const DrawList& list, const Frustum& view, const Vector3& eye, std::vector<int>& out);
// Shadow-casting opaque items inside the light's volume, grouped by mesh and
// detail (the shadow map's texels decide the detail).
void OrderShadowCasters(const DrawList& list, const Frustum& light, const DetailScale& scale, DrawOrder& out);

}  // namespace vex
