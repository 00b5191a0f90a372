// Gathering, culling and ordering of a frame's items; see DrawList.h.
#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "app/desktop/BodyDrawing.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/TextureColors.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/model/ModelBinding.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Multiplies alpha too, so two half-transparent layers (0.5 and 0.5) come out at 0.25; the
// visibility checks below test that product.
Color mul(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Left squared because sorting needs only the order of distances; DetailLevel takes the root
// itself where it needs metres.
float distanceSquared(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

// Walks the hierarchy from the roots once, composing world matrices on the way
// down (cheaper than each renderer walking up its own parent chain).
void gatherFrom(Transform& t, const Matrix4& parentWorld, DrawList& out) {
    GameObject& object = t.gameObject();
    // Returning here drops the whole subtree, since children are reached only from the end of this
    // function. Such objects do not count in `hidden`.
    if (!object.activeSelf()) return;
    // Read right to left: scale, then rotation, then translation, then the parent's world.
    // Swapping the factors would make an object orbit its parent's origin or shear under its own
    // scale.
    const Matrix4 world = parentWorld * glm::translate(Matrix4(1), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) * glm::scale(Matrix4(1), t.localScale());
    const std::string* skip = nullptr;  // the fallback child of a model drawn here
    for (const auto& component : object.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(component.get())) {
            if (!r->enabled()) {
                ++out.hidden;
                continue;
            }
            // AddModel adds nothing when it returns false, so the code below can still draw
            // something else. On true the model counts as drawn even if each of its parts was left
            // out as transparent.
            if (!r->model.empty() && AddModel(out, *r, world)) {
                ++out.renderers;
                ++out.models;
                if (!r->fallback.empty()) skip = &r->fallback;
                continue;
            }
            // Reached only when the model did not bind. `skip` stays as it was, so the recursion
            // below visits the named child; with no fallback named, the renderer's own `mesh` is
            // drawn instead.
            if (!r->model.empty() && !r->fallback.empty()) continue;  // its fallback child draws instead
            if (r->mesh == MeshShape::Character) {
                AddCharacter(out, *r, world);
                ++out.renderers;
                continue;
            }
            // The conditional yields a temporary Material, whose life the const reference extends
            // to the end of this pass. A renderer without materials thus goes on with a default
            // one.
            const Material& m = r->materials.empty() ? Material{} : r->materials[0];
            const TextureLook look = LookUpTexture(m.mainTexture);
            const Color c = mul(look.color, m.color);
            // Tests the product of texture and tint: 0.1 * 0.05 = 0.005 falls under the limit and
            // the item is counted as hidden, not queued.
            if (look.role == TextureRole::Transparent || c.a <= 0.01f) {
                ++out.hidden;
                continue;
            }
            if (look.pattern != MaterialPattern::Plain)
                out.add(r->mesh, world, c, r->castShadows, mul(look.accent, m.color), look.pattern);
            else
                out.add(r->mesh, world, c, r->castShadows);
            ++out.renderers;
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(component.get())) {
            if (!sr->enabled()) continue;
            const TextureLook look = LookUpTexture(sr->sprite);
            const Color c = look.known ? mul(look.color, sr->color) : sr->color;  // bars and icons keep their tint
            if (look.role == TextureRole::Transparent || c.a <= 0.01f) continue;
            // A flip is a negative scale on that axis: a sprite of 2 x 1 with flipX set is scaled
            // by (-2, 1, 1).
            const Vector3 size(sr->size.x * (sr->flipX ? -1.0f : 1.0f), sr->size.y * (sr->flipY ? -1.0f : 1.0f), 1);
            out.sprites.push_back(SpriteItem{glm::scale(world, size), c, sr->sortingOrder});
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(component.get())) {
            if (!ps->enabled() || ps->particles().empty()) continue;
            DrawList::ParticleGroup group;
            // The group refers to its particles by start index and count, so nothing else may be
            // appended to `out.particles` until `count` is taken below.
            group.first = static_cast<int>(out.particles.size());
            // Starting from reversed infinities lets the first visible particle set both corners.
            // If none is visible, the group is dropped before the infinities reach the centre or
            // radius.
            Vector3 low(INFINITY), high(-INFINITY);
            float largest = 0;
            for (const Particle& p : ps->particles()) {
                const Color c = ps->colorOf(p);
                const float s = ps->sizeOf(p);
                if (c.a <= 0.004f || s <= 0) continue;
                // The position goes in without `world`, unlike sprites and meshes, so particle
                // positions are taken as world positions already.
                out.particles.push_back(ParticleItem{p.position, s, c});
                low = glm::min(low, p.position);
                high = glm::max(high, p.position);
                largest = std::max(largest, s);
            }
            group.count = static_cast<int>(out.particles.size()) - group.first;
            if (group.count == 0) continue;
            group.centre = (low + high) * 0.5f;
            // Half the box diagonal reaches the farthest particle centre, and the largest size
            // covers its extent. Corners (0,0,0) and (6,8,0) with largest size 0.5 give centre
            // (3,4,0) and radius 5.5.
            group.radius = glm::length(high - low) * 0.5f + largest;
            out.particleGroups.push_back(group);
        }
    }
    // The fallback is matched by name among direct children, so siblings sharing that name are
    // skipped as well, each with its subtree.
    for (Transform* child : t.children())
        if (!skip || child->gameObject().name() != *skip) gatherFrom(*child, world, out);
}

}  // namespace

// These lists refer to each other by index (particle groups into `particles`, skinned items into
// `palettes`), so they have to be emptied together.
void DrawList::clear() {
    items.clear();
    sprites.clear();
    particles.clear();
    particleGroups.clear();
    palettes.clear();
    renderers = hidden = models = 0;
}

// Queues one primitive with a world-space bounding sphere, which the Order functions later use for
// culling, distance and detail level.
void DrawList::add(MeshShape shape, const Matrix4& model, const Color& color, bool castShadows) {
    DrawItem it;
    it.shape = shape;
    it.model = model;
    it.color = color;
    it.castShadows = castShadows;
    const PrimitiveBounds b = BoundsOf(shape);
    it.centre = Vector3(model * Vector4(b.centre, 1));
    const float sx = glm::length(Vector3(model[0])), sy = glm::length(Vector3(model[1])),
                sz = glm::length(Vector3(model[2]));
    // The column lengths are the scales along the three axes. Taking the largest keeps the sphere
    // big enough under uneven scaling: scales (1, 2, 3) turn radius 0.5 into 1.5.
    it.radius = b.radius * std::max({sx, sy, sz});
    // A negative determinant means an odd number of flipped axes, which reverses triangle winding.
    // Scale (-1, 1, 1) is mirrored; (-1, -1, 1) is only a half turn and is not.
    it.mirrored = glm::determinant(glm::mat3(model)) < 0;
    items.push_back(it);
}

void DrawList::add(MeshShape shape, const Matrix4& model, const Color& color, bool castShadows, const Color& accent,
                   MaterialPattern pattern) {
    // The plain overload pushes exactly one item, so `back()` is the one to complete here.
    add(shape, model, color, castShadows);
    items.back().accent = accent;
    items.back().pattern = static_cast<int>(pattern);
}

// The item stores the address of `part`, so the model must outlive the list. Centre and radius
// come from the caller because all parts of a model share one sphere: they are culled together and
// get the same detail level.
void DrawList::addPart(const ModelPart& part, bool skinned, int palette, const Matrix4& model, const Vector3& centre,
                       float radius, const Color& color, bool castShadows, const Color& accent,
                       MaterialPattern pattern) {
    DrawItem it;
    it.part = &part;
    it.skinned = skinned;
    it.palette = palette;
    it.model = model;
    it.color = color;
    it.castShadows = castShadows;
    it.centre = centre;
    it.radius = radius;
    // AddModel gives skinned parts an identity matrix and leaves their placement to the palette,
    // so the determinant would say nothing about them.
    it.mirrored = !skinned && glm::determinant(glm::mat3(model)) < 0;
    it.accent = accent;
    it.pattern = static_cast<int>(pattern);
    items.push_back(it);
}

// Resolves the renderer's model and queues one item per visible part. False means no binding was
// found and `out` is untouched, which gatherFrom relies on to choose a replacement.
bool AddModel(DrawList& out, MeshRenderer& r, const Matrix4& model) {
    SkinnedBody* body = r.gameObject().GetComponent<SkinnedBody>();
    // The skeleton is handed over only when the body exists, is enabled and bind() succeeds;
    // otherwise BindModel gets null.
    const Skeleton* skeleton = body && body->enabled() && body->bind() ? body->skeletonAsset() : nullptr;
    const ModelBinding* b = BindModel(r, skeleton);
    if (!b) return false;
    const ModelNode& node = *b->node;
    // Where it stands: a skin by its first joint (the hips), a rigid model by its object.
    int palette = 0;
    Vector3 centre;
    float scale = 1;
    Matrix4 placed = model;
    if (node.skinned) {
        // Taken before the matrices are appended, so it is the index of this body's first one:
        // with 40 matrices already stored, this body starts at 40 and its parts all share that
        // number.
        palette = static_cast<int>(out.palettes.size());
        SkinningMatrices(*b, body->BoneMatrices(), out.palettes);
        const Matrix4& root = out.palettes[static_cast<size_t>(palette)];
        centre = Vector3(root * Vector4(node.centre, 1));
        scale = glm::length(Vector3(root[1]));
        // The palette matrices already carry the vertices into the world, as the centre above
        // shows; applying `model` too would place the body twice.
        placed = Matrix4(1);
    } else {
        if (r.fitToBox) {
            // The floor keeps a flat model, with zero size on one axis, from dividing by zero in
            // the next step.
            const Vector3 size = glm::max(node.size, Vector3(1e-4f));
            // Moves the model's centre to the origin, then shrinks its box to one unit per side
            // before `model` applies. With size (2,4,1) and centre (0,2,0), the top point (0,4,0)
            // becomes (0,2,0), then (0,0.5,0).
            placed = model * glm::scale(Matrix4(1), 1.0f / size) * glm::translate(Matrix4(1), -node.centre);
        }
        centre = Vector3(placed * Vector4(node.centre, 1));
        scale = std::max(
            {glm::length(Vector3(placed[0])), glm::length(Vector3(placed[1])), glm::length(Vector3(placed[2]))});
    }
    // A skinned body bends its limbs out of the bind pose's sphere: a margin keeps it from being culled early.
    const float radius = node.radius * scale * (node.skinned ? 1.25f : 1.0f);
    // Slot colours: a transparent texture leaves its parts out; on a body with four slots a
    // transparent slot 3 is the face gone with a cut-off head, as for the primitive bodies.
    const bool faceHidden =
        r.materials.size() >= 4 && LookUpTexture(r.materials[3].mainTexture).role == TextureRole::Transparent;
    constexpr float kPatternDistance = 12.0f;
    // Uses `model` rather than `placed`, which is the identity for a skinned body and would not
    // say where it stands.
    const bool patternedNear = NearViewer(r, model, kPatternDistance);
    for (size_t i = 0; i < node.parts.size(); ++i) {
        const ModelPart& part = node.parts[i];
        // `b->parts` runs parallel to `node.parts`: entry i holds the material slot and accent
        // flag for part i.
        const ModelBinding::Part& slot = b->parts[i];
        if (part.face && faceHidden) continue;
        // A negative slot means no material applies, so the part keeps the model's own base
        // colour. It has to be caught before the slot is used as an index.
        if (slot.slot < 0) {
            out.addPart(part, node.skinned, palette, placed, centre, radius, part.baseColor, r.castShadows,
                        part.baseColor, MaterialPattern::Plain);
            continue;
        }
        const Material& m = r.materials[static_cast<size_t>(slot.slot)];
        const TextureLook look = LookUpTexture(m.mainTexture);
        const Color c = mul(look.color, m.color), a = mul(look.accent, m.color);
        if (look.role == TextureRole::Transparent || c.a <= 0.01f) continue;
        const MaterialPattern pat = patternedNear ? look.pattern : MaterialPattern::Plain;
        // A pattern needs both colours, so it is used on accent parts or where it covers the whole
        // role. Otherwise the part gets one flat colour, the accent for accent slots; beyond the
        // pattern distance that is what patterned parts fall back to.
        if (pat != MaterialPattern::Plain && (slot.accent || PatternCoversWholeRole(pat)))
            out.addPart(part, node.skinned, palette, placed, centre, radius, c, r.castShadows, a, pat);
        else
            out.addPart(part, node.skinned, palette, placed, centre, radius, slot.accent ? a : c, r.castShadows,
                        slot.accent ? a : c, MaterialPattern::Plain);
    }
    return true;
}

// Works in two passes: the material slots fill a colour table by role, then each body piece looks
// up its role there. A slot therefore colours pieces by what its texture is, not by its slot
// number.
void AddCharacter(DrawList& out, const MeshRenderer& r, const Matrix4& model) {
    // Colours by role from the material slots; defaults for what the materials do not say.
    Color colour[8], accent[8];
    // The role's numeric value indexes these arrays directly, so TextureRole values must stay
    // below 8.
    bool has[8] = {};
    MaterialPattern pattern[8] = {};
    auto set = [&](TextureRole role, const Color& c, const Color& a, MaterialPattern pat) {
        const int i = static_cast<int>(role);
        // The first slot with a role wins: if slots 0 and 1 are both Outfit, slot 1 changes
        // nothing.
        if (has[i]) return;
        colour[i] = c;
        accent[i] = a;
        pattern[i] = pat;
        has[i] = true;
    };
    bool cat = false, hairHidden = false, faceHidden = false;
    const TextureLook first = r.materials.empty() ? TextureLook{} : LookUpTexture(r.materials[0].mainTexture);
    for (size_t slot = 0; slot < r.materials.size(); ++slot) {
        const Material& m = r.materials[slot];
        const TextureLook look = LookUpTexture(m.mainTexture);
        if (look.role == TextureRole::Fur) cat = true;
        // A transparent slot hides what the table says lives there; on NPCs it is the hair.
        if (look.role == TextureRole::Transparent) {
            if (slot == 2 || slot == 0) hairHidden = true;
            // Slot 3 is the face of an NPC body: transparent once her head was cut off.
            if (slot == 3) faceHidden = true;
            // Leaves before `set`, so a transparent slot never supplies a colour for a role.
            continue;
        }
        set(look.role, mul(look.color, m.color), mul(look.accent, m.color), look.pattern);
    }
    auto pick = [&](TextureRole role, bool useAccent, const Color& fallback) {
        const int i = static_cast<int>(role);
        return has[i] ? (useAccent ? accent[i] : colour[i]) : fallback;
    };
    const Color untextured = r.materials.empty() ? Color{} : mul(first.color, r.materials[0].color);
    const Color outfitFallback =
        has[static_cast<int>(TextureRole::Other)] ? colour[static_cast<int>(TextureRole::Other)] : untextured;
    // On its skeleton's bones when the mesh has a body, else the fixed figure.
    static thread_local std::vector<CharacterPiece> pieces;
    // `pieces` is static and still holds the previous body here, so this call has to replace its
    // contents, not append. Keeping the vector between calls saves an allocation per body.
    CollectCharacterPieces(r, model, cat, pieces);
    constexpr float kPatternDistance = 12.0f;
    const bool patterned = NearViewer(r, model, kPatternDistance);
    for (const CharacterPiece& p : pieces) {
        if (faceHidden && p.face) continue;
        Color c;
        switch (p.role) {
            case TextureRole::Skin:
                c = pick(TextureRole::Skin, false, Color{0.95f, 0.80f, 0.71f, 1});
                break;
            case TextureRole::Outfit:
                c = pick(TextureRole::Outfit, p.accent, outfitFallback);
                break;
            case TextureRole::Hair:
                // Hair stays visible when another slot supplied a Hair colour; a transparent slot
                // hides it only if nothing else describes it.
                if (hairHidden && !has[static_cast<int>(TextureRole::Hair)]) continue;
                c = pick(TextureRole::Hair, false, Color{0.30f, 0.20f, 0.14f, 1});
                break;
            case TextureRole::Eyes:
                c = pick(TextureRole::Eyes, false, Color{0.25f, 0.18f, 0.12f, 1});
                break;
            case TextureRole::Fur:
                c = pick(TextureRole::Fur, p.accent, untextured);
                break;
            default:
                c = Color{0.16f, 0.14f, 0.14f, 1};
                break;
        }
        // A patterned texture mixes its two colours over the parts it covers (near bodies
        // only: farther away a pattern is a few pixels and its per-pixel cost is wasted).
        const int role = static_cast<int>(p.role);
        // A role filled from a fallback colour has no pattern entry of its own, hence the `has`
        // test.
        const MaterialPattern pat = has[role] && patterned ? pattern[role] : MaterialPattern::Plain;
        if (pat != MaterialPattern::Plain && (p.accent || PatternCoversWholeRole(pat))) {
            // Passes colour[role] instead of `c`, because for accent pieces `c` may already be the
            // accent and the pattern would then mix that colour with itself.
            out.add(p.shape, p.world, colour[role], r.castShadows, accent[role], pat);
            continue;
        }
        out.add(p.shape, p.world, c, r.castShadows);
    }
}

// Rebuilds the list for the frame. The Order functions store indices into it, so their results
// hold only until the next call.
void GatherScene(Engine& engine, DrawList& out) {
    out.clear();
    for (Transform* root : engine.roots()) gatherFrom(*root, Matrix4(1), out);
    // Stable, so sprites of equal order keep their hierarchy order: A(1), B(0), C(1) becomes B, A,
    // C.
    std::stable_sort(out.sprites.begin(), out.sprites.end(),
                     [](const SpriteItem& a, const SpriteItem& b) { return a.order < b.order; });
}

Frustum Frustum::FromMatrix(const Matrix4& m) {
    // Rows of the matrix combine into the planes (Gribb and Hartmann): left, right, bottom, top, near, far.
    Frustum f;
    // glm indexes by column first, so a row has to be picked from the four columns.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside the left side when x >= -w in clip space, that is (row3 + row0) . point >=
    // 0; the other planes follow the same way. Near uses row3 + row2 because OpenGL's depth range
    // runs from -w to w.
    f.planes_[0] = row3 + row0;
    f.planes_[1] = row3 - row0;
    f.planes_[2] = row3 + row1;
    f.planes_[3] = row3 - row1;
    f.planes_[4] = row3 + row2;
    f.planes_[5] = row3 - row2;
    for (Vector4& p : f.planes_) {
        // Dividing by the normal's length makes the plane equation give a distance in world units,
        // which `sees` compares with a radius. Plane (0,0,2,4) becomes (0,0,1,2).
        const float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::sees(const Vector3& c, float radius) const {
    // A sphere is rejected only when wholly behind one plane: with radius 2, a distance of -3 is
    // out and -1 still counts. Near a corner, a sphere outside the view may pass, which costs a
    // draw but loses nothing visible.
    for (const Vector4& p : planes_)
        if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
    return true;
}

int DetailLevel(const DrawItem& item, const Vector3& eye, const DetailScale& scale) {
    float pixels = item.radius * scale.pixelsPerMetre;
    // Measures to the sphere's near surface: radius 1, 800 pixels per metre and distance 9 give
    // 800 / 8 = 100 pixels. The floor of 0.05 covers an eye inside the sphere, where the
    // difference is zero or negative.
    if (scale.perspective) pixels /= std::max(std::sqrt(distanceSquared(item.centre, eye)) - item.radius, 0.05f);
    const float* steps = item.part ? kModelDetailPixels : kDetailPixels;
    // The thresholds must be in descending order, as the first one reached decides. Level 0 is for
    // the largest items on screen, 3 for the smallest.
    if (pixels >= steps[0]) return 0;
    if (pixels >= steps[1]) return 1;
    if (pixels >= steps[2]) return 2;
    return 3;
}

long DrawRun::triangles() const {
    const long each = part ? static_cast<long>(part->levels[detail].triangles())
                           : static_cast<long>(PrimitiveTriangles(shape, detail));
    return each * count;
}

namespace {

// Cuts `order.items` into runs of one mesh, detail and winding.
void cutRuns(const DrawList& list, DrawOrder& order) {
    order.runs.clear();
    for (int i = 0; i < static_cast<int>(order.items.size()); ++i) {
        const DrawItem& it = list.items[order.items[i]];
        const int detail = order.details[i];
        const bool patterned = it.pattern != 0;
        const DrawRun* last = order.runs.empty() ? nullptr : &order.runs.back();
        // Only neighbours are merged, so the sort decides how many runs result: A A B A gives
        // three runs, A A A B gives two.
        if (!last || last->shape != it.shape || last->part != it.part || last->detail != detail ||
            last->mirrored != it.mirrored || last->patterned != patterned) {
            DrawRun run;
            run.shape = it.shape;
            run.part = it.part;
            run.skinned = it.skinned;
            run.detail = detail;
            run.mirrored = it.mirrored;
            run.first = i;
            run.patterned = patterned;
            order.runs.push_back(run);
        }
        // Reads `back()` afresh because the push above may have moved the runs and left `last`
        // dangling.
        ++order.runs.back().count;
    }
}

// Patterned items form groups of their own, so plain runs skip the shader's pattern code.
// Primitives have one group per shape, detail, winding and pattern use; model parts one
// per part after those.
constexpr int kGroups = 7 * kDetailLevels * 2 * 2;  // mesh shapes x detail levels x windings x patterned
// Packs the properties like digits of a number, so different combinations get different groups.
// With four detail levels, shape 2, detail 1, mirrored and plain gives ((2*4+1)*2+1)*2 = 38.
// Shapes must stay below the 7 counted in kGroups, or primitive numbers would run into those of
// the model parts.
long groupOf(const DrawItem& it, int detail) {
    const long local = ((static_cast<long>(it.shape) * kDetailLevels + detail) * 2 + (it.mirrored ? 1 : 0)) * 2 +
                       (it.pattern != 0 ? 1 : 0);
    return it.part ? kGroups + static_cast<long>(it.part->id) * kGroups + local : local;
}

// The nearest item's distance per group: primitives in a table, model parts in a map.
class Nearest {
public:
    // Infinity lets the first distance win the `min` in OrderOpaque; the map entries start the
    // same way.
    Nearest() { std::fill(std::begin(table_), std::end(table_), INFINITY); }
    float& operator[](long group) {
        if (group < kGroups) return table_[group];
        auto it = models_.find(group);
        if (it == models_.end()) it = models_.emplace(group, INFINITY).first;
        return it->second;
    }

private:
    float table_[kGroups];
    std::unordered_map<long, float> models_;
};

// Sorts `order.items` by `less` on item indices, takes their detail levels along, then cuts the runs.
template <class Less>
void sortAndCut(const DrawList& list, DrawOrder& order, const std::vector<int>& detailOf, Less less) {
    // Each `less` passed in ends by comparing indices, so no two items tie and the order is
    // repeatable although std::sort is not stable.
    std::sort(order.items.begin(), order.items.end(), less);
    order.details.resize(order.items.size());
    // `detailOf` is indexed by item, `details` by place in the draw order, so it can only be
    // filled after the sort.
    for (size_t i = 0; i < order.items.size(); ++i) order.details[i] = detailOf[order.items[i]];
    cutRuns(list, order);
}

}  // namespace

// Keeps each group together so it becomes one run, with groups and the items in them going from
// near to far, which lets the depth test reject hidden pixels early. Squared distances 4 and 100
// in group A and 9 in group B give A4, A100, B9.
void OrderOpaque(const DrawList& list, const Frustum& view, const Vector3& eye, const DetailScale& scale,
                 DrawOrder& out) {
    out.clear();
    Nearest nearest;
    // Sized for the full list because the sort looks values up by item index; entries of skipped
    // items stay zero and are not read.
    std::vector<float> distance(list.items.size());
    std::vector<int> detail(list.items.size());
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
        const DrawItem& it = list.items[i];
        if (it.transparent() || !view.sees(it.centre, it.radius)) continue;
        distance[i] = distanceSquared(it.centre, eye);
        detail[i] = DetailLevel(it, eye, scale);
        float& n = nearest[groupOf(it, detail[i])];
        n = std::min(n, distance[i]);
        out.items.push_back(i);
    }
    sortAndCut(list, out, detail, [&](int a, int b) {
        const long ga = groupOf(list.items[a], detail[a]), gb = groupOf(list.items[b], detail[b]);
        if (ga != gb) {
            const float na = nearest[ga], nb = nearest[gb];
            // Groups whose nearest items are equally far are split by number; without that their
            // items could interleave and break into many runs.
            return na != nb ? na < nb : ga < gb;
        }
        return distance[a] != distance[b] ? distance[a] < distance[b] : a < b;
    });
}

// Blending needs far items drawn before near ones, so distance alone decides and groups are not
// kept together. Runs form only where like items happen to be neighbours.
void OrderTransparent(const DrawList& list, const Frustum& view, const Vector3& eye, const DetailScale& scale,
                      DrawOrder& out) {
    out.clear();
    std::vector<float> distance(list.items.size());
    std::vector<int> detail(list.items.size());
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
        const DrawItem& it = list.items[i];
        if (!it.transparent() || !view.sees(it.centre, it.radius)) continue;
        distance[i] = distanceSquared(it.centre, eye);
        detail[i] = DetailLevel(it, eye, scale);
        out.items.push_back(i);
    }
    sortAndCut(list, out, detail,
               [&](int a, int b) { return distance[a] != distance[b] ? distance[a] > distance[b] : a < b; });
}

// Sorts whole groups from far to near, and particles within a group keep their gathered order.
// `out` receives indices into `list.particles`: a group with first 10 and count 3 adds 10, 11, 12.
void OrderParticles(const DrawList& list, const Frustum& view, const Vector3& eye, std::vector<int>& out) {
    out.clear();
    std::vector<int> groups;
    std::vector<float> distance(list.particleGroups.size());
    for (int g = 0; g < static_cast<int>(list.particleGroups.size()); ++g) {
        const DrawList::ParticleGroup& group = list.particleGroups[g];
        if (!view.sees(group.centre, group.radius)) continue;
        distance[g] = distanceSquared(group.centre, eye);
        groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end(),
              [&](int a, int b) { return distance[a] != distance[b] ? distance[a] > distance[b] : a < b; });
    for (int g : groups) {
        const DrawList::ParticleGroup& group = list.particleGroups[g];
        for (int i = 0; i < group.count; ++i) out.push_back(group.first + i);
    }
}

void OrderShadowCasters(const DrawList& list, const Frustum& light, const DetailScale& scale, DrawOrder& out) {
    out.clear();
    std::vector<int> detail(list.items.size());
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
        const DrawItem& it = list.items[i];
        if (!it.castShadows || it.transparent() || !light.sees(it.centre, it.radius)) continue;
        // The zero eye matters only when `scale.perspective` is set, so the light's scale is
        // expected to have it off, making detail depend on radius alone.
        detail[i] = DetailLevel(it, Vector3(0), scale);
        out.items.push_back(i);
    }
    // Drawing order does not change a depth map, so sorting by group alone is enough and gives the
    // fewest runs; the index only settles ties.
    sortAndCut(list, out, detail, [&](int a, int b) {
        const long ga = groupOf(list.items[a], detail[a]), gb = groupOf(list.items[b], detail[b]);
        return ga != gb ? ga < gb : a < b;
    });
}

}  // namespace vex
