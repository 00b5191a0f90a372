// glTF binary files to game-space model parts; see Model.h.
#include "platform/model/Model.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Files.h"

namespace vex {

namespace {

// Larger files are refused before parsing: the game's models are a few hundred KB.
constexpr size_t kMaxFileBytes = 64u << 20;
// 2^22 is 4,194,304 vertices a primitive. ReadAccessor lets four times that through, as an index
// list is usually longer than its vertex list.
constexpr size_t kMaxVertices = 1u << 22;

// Starts at 1, so the 0 a fresh ModelPart holds means "no id yet". Atomic because FromGlb takes no
// lock of its own.
std::atomic<int> gNextPartId{1};

// Materials that belong to the face, and what is worn on the head: drawn on the head bone,
// hidden with a cut-off head.
bool IsFaceMaterial(const std::string& m) {
    // Whole names are compared, case included, so "skin_accent" is not a face material.
    return m == "skin" || m == "eyes" || m == "brows" || m == "mouth" || m == "eyewhite" || m == "helmet" ||
           m == "cap" || m == "cap_accent";
}

// Reads an accessor as `width` floats per element (normalised integers to 0..1,
// other integers as their value). False with `error` on anything out of bounds.
bool ReadAccessor(const tinygltf::Model& m, int index, int width, std::vector<float>& out, std::string& error) {
    // Callers use -1 for a missing accessor, so negative numbers have to be stopped before the
    // cast to size_t.
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    const std::string what = "accessor " + std::to_string(index);
    if (a.sparse.isSparse) {
        error = what + " is sparse (not supported)";
        return false;
    }
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int bytesPer = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // More components than asked for are fine and the extra ones are skipped: a four-part colour
    // read with width 3 loses its alpha. Fewer are refused, as the loop below would read into the
    // next element.
    if (components <= 0 || bytesPer <= 0 || components < width) {
        error = what + " has the wrong type";
        return false;
    }
    // Has to come before the assign below, which allocates by the count the file claims.
    if (a.count > kMaxVertices * 4) {
        error = what + " is too large";
        return false;
    }
    // Callers work out the element count as out.size() / width, so the size is set even for an
    // empty accessor. That case returns early because a.count - 1 below would wrap around.
    out.assign(a.count * static_cast<size_t>(width), 0.0f);
    if (a.count == 0) return true;
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
        error = what + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
        error = what + " names a missing buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    const size_t element = static_cast<size_t>(components) * static_cast<size_t>(bytesPer);
    // A byteStride of 0 means the elements are packed with no gap. Otherwise it is the distance
    // between the starts of two elements in interleaved data.
    const size_t stride = v.byteStride ? v.byteStride : element;
    if (stride < element) {
        error = what + " has a stride shorter than its elements";
        return false;
    }
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
    // stride 32 need 2 * 32 + 12 = 76 bytes after start, not 96. The end is then held against both
    // the view and the buffer.
    const size_t need = start + stride * (a.count - 1) + element;
    if (a.byteOffset > v.byteLength || need > data.size() || need - v.byteOffset > v.byteLength || need < start) {
        error = what + " reaches past the end of its buffer";
        return false;
    }
    const unsigned char* base = data.data() + start;
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = base + i * stride;
        for (int c = 0; c < width; ++c) {
            const unsigned char* p = e + static_cast<size_t>(c) * static_cast<size_t>(bytesPer);
            float f = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied rather than cast, since the bytes may not be aligned for a float; the
                    // wider integers below do the same.
                    std::memcpy(&f, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    f = a.normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    f = static_cast<float>(static_cast<int8_t>(*p));
                    // A signed byte reaches -128, and -128 / 127 is about -1.008, so the low end
                    // is clamped to -1. Shorts need the same for -32768.
                    if (a.normalized) f = std::max(f / 127.0f, -1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    f = a.normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    f = static_cast<float>(s);
                    if (a.normalized) f = std::max(f / 32767.0f, -1.0f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    f = static_cast<float>(u);
                    break;
                }
                default:
                    error = what + " has an unknown component type";
                    return false;
            }
            // One NaN or infinity here would spread into normals, bounds and simplification, where
            // its source could no longer be named.
            if (!std::isfinite(f)) {
                error = what + " holds a number that is not finite";
                return false;
            }
            out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = f;
        }
    }
    return true;
}

// Reads through ReadAccessor first for its range checks, then turns the values into integers. The
// values are not compared with a vertex count here; ReadPrimitive does that.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& error) {
    std::vector<float> f;
    if (!ReadAccessor(m, index, 1, f, error)) return false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // Floats and signed types are refused because a negative value has no defined conversion to
    // uint32_t.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        error = "indices of accessor " + std::to_string(index) + " are not unsigned integers";
        return false;
    }
    // Unsigned ints above 2^24 do not survive the float; read them again exactly.
    out.resize(f.size());
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        const auto& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t stride = v.byteStride ? v.byteStride : 4;
        for (size_t i = 0; i < f.size(); ++i)
            std::memcpy(&out[i], data.data() + v.byteOffset + a.byteOffset + i * stride, 4);
    } else {
        // Bytes and shorts come back from the float unchanged: their largest value, 65535, is far
        // below 2^24.
        for (size_t i = 0; i < f.size(); ++i) out[i] = static_cast<uint32_t>(f[i]);
    }
    return true;
}

// glTF to game space: x negated. For a matrix that is S M S with S = diag(-1, 1, 1).
Matrix4 MirrorMatrix(const Matrix4& m) {
    // S is its own inverse, so (S M S)(S p) = S (M p): the new matrix does to mirrored points what
    // the old one did to the originals. A translation by (2, 3, 4) becomes one by (-2, 3, 4).
    const Matrix4 s = glm::scale(Matrix4(1), Vector3(-1, 1, 1));
    return s * m * s;
}

// One primitive read into game-space vertices (the node's layout) and triangles.
struct RawPrimitive {
    // Index into the file's materials. With -1 the primitive names none, and ReadNodeParts calls
    // the part "material -1" with a white base colour.
    int material = -1;
    // Interleaved, 9 floats a vertex for static nodes and 17 for skinned ones.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

// Each attribute is read into its own array and checked against the vertex count; then indices are
// read and mirrored, missing normals are built, and everything is interleaved. `jointCount` limits
// the joint numbers a vertex may name. On false `out` may be half filled and must be dropped.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, bool skinned, size_t jointCount,
                   RawPrimitive& out, std::string& error) {
    // -1 is tinygltf's unset mode, taken as glTF's default, which is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        error = "a primitive is not made of triangles";
        return false;
    }
    auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nrm, uv, col, joints, weights;
    if (attr("POSITION") < 0) {
        error = "a primitive has no POSITION";
        return false;
    }
    if (!ReadAccessor(m, attr("POSITION"), 3, pos, error)) return false;
    const size_t n = pos.size() / 3;
    // Tighter than the limit in ReadAccessor, which allows four times as many elements.
    if (n > kMaxVertices) {
        error = "a primitive has too many vertices";
        return false;
    }
    // A missing attribute counts as success and leaves the array empty, which the code below takes
    // as the sign to use a fallback. Only one that is present but broken or of another length
    // fails.
    auto optional = [&](const char* name, int width, std::vector<float>& v) {
        if (attr(name) < 0) return true;
        if (!ReadAccessor(m, attr(name), width, v, error)) return false;
        if (v.size() / static_cast<size_t>(width) != n) {
            error = std::string("a primitive's ") + name + " count differs from its POSITION count";
            return false;
        }
        return true;
    };
    if (!optional("NORMAL", 3, nrm) || !optional("TEXCOORD_0", 2, uv) || !optional("COLOR_0", 3, col)) return false;
    if (skinned) {
        // Checked first because `optional` would accept their absence, and the vertex loop indexes
        // both arrays without looking at their size.
        if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) {
            error = "a skinned primitive has no JOINTS_0 or WEIGHTS_0";
            return false;
        }
        if (!optional("JOINTS_0", 4, joints) || !optional("WEIGHTS_0", 4, weights)) return false;
    }
    if (p.indices >= 0) {
        if (!ReadIndices(m, p.indices, out.indices, error)) return false;
    } else {
        // Without an index list the vertices are used in file order, three to a triangle.
        out.indices.resize(n);
        for (size_t i = 0; i < n; ++i) out.indices[i] = static_cast<uint32_t>(i);
    }
    // Drops one or two left-over indices at the end: 8 indices become 6, two triangles.
    out.indices.resize(out.indices.size() - out.indices.size() % 3);
    // Must run before the normals below and before Compact, as both index by these values with no
    // check of their own.
    for (uint32_t i : out.indices)
        if (i >= n) {
            error = "a primitive's index " + std::to_string(i) + " is past its " + std::to_string(n) + " vertices";
            return false;
        }
    // Mirrored: swap two corners of each triangle so front faces stay front.
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
    // Face normals are summed unnormalised. A cross product's length is twice the triangle's area,
    // so large faces pull a shared vertex's normal harder than small ones; the vertex loop scales
    // the sum to length 1.
    if (nrm.empty()) {  // smooth normals from the faces when the file has none
        nrm.assign(n * 3, 0.0f);
        for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
            const uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
            const Vector3 pa(pos[a * 3], pos[a * 3 + 1], pos[a * 3 + 2]),
                pb(pos[b * 3], pos[b * 3 + 1], pos[b * 3 + 2]), pc(pos[c * 3], pos[c * 3 + 1], pos[c * 3 + 2]);
            // The corners b and c are already swapped but the positions are not yet mirrored, so c
            // comes first in the product. For a file triangle (0,0,0), (1,0,0), (0,1,0), c is
            // (1,0,0) and b is (0,1,0), which gives (0,0,1), the file's own front side. Its x is
            // negated later, like that of a normal read from the file.
            const Vector3 f = glm::cross(pc - pa, pb - pa);  // glTF-space corners, game-space winding
            for (uint32_t v : {a, b, c})
                for (int k = 0; k < 3; ++k) nrm[v * 3 + static_cast<size_t>(k)] += f[k];
        }
    }
    const int width = skinned ? kModelSkinnedFloats : kModelStaticFloats;
    out.material = p.material;
    out.vertices.resize(n * static_cast<size_t>(width));
    for (size_t i = 0; i < n; ++i) {
        float* v = &out.vertices[i * static_cast<size_t>(width)];
        // The x of the position, the x of the normal and the swapped corners form one mirroring.
        // Changing one without the others turns surfaces inside out or lights them from the wrong
        // side.
        v[0] = -pos[i * 3];
        v[1] = pos[i * 3 + 1];
        v[2] = pos[i * 3 + 2];
        Vector3 normal(-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
        const float len = glm::length(normal);
        // A vertex that no triangle uses, or whose face normals cancel out, has no direction; it
        // gets straight up instead of a division by zero.
        normal = len > 1e-12f ? normal / len : Vector3(0, 1, 0);
        v[3] = normal.x;
        v[4] = normal.y;
        v[5] = normal.z;
        // Pattern coordinates: the file's, else the position (about a metre per unit either way).
        v[6] = uv.empty() ? v[0] + v[2] : uv[i * 2];
        v[7] = uv.empty() ? v[1] : uv[i * 2 + 1];
        // Only the red channel is kept, as the layout's ao value; without colours it is 1.
        v[8] = col.empty() ? 1.0f : std::clamp(col[i * 3], 0.0f, 1.0f);
        if (skinned) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                const float j = joints[i * 4 + static_cast<size_t>(k)];
                const float w = std::max(weights[i * 4 + static_cast<size_t>(k)], 0.0f);
                // The joint number matters only where the weight is above zero. An unused slot may
                // hold any number, and is set to joint 0 below so that no invalid one is stored.
                if (w > 0 && (j < 0 || static_cast<size_t>(j) >= jointCount)) {
                    error = "a vertex names joint " + std::to_string(static_cast<int>(j)) + " of a skin with " +
                            std::to_string(jointCount);
                    return false;
                }
                v[9 + k] = w > 0 ? j : 0.0f;
                v[13 + k] = w;
                sum += w;
            }
            if (sum <= 1e-6f) {
                v[13] = 1.0f;  // unweighted: rides on the first joint
                sum = 1.0f;
            }
            // Makes the four weights add up to 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
            for (int k = 0; k < 4; ++k) v[13 + k] /= sum;
        }
    }
    return true;
}

// Keeps only the vertices `indices` use, renumbered.
ModelGeometry Compact(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, int width) {
    // Vertices are copied in the order the indices first use them: indices 5, 2, 5 give vertices 5
    // and 2 and the new indices 0, 1, 0. Each index must be below the vertex count.
    ModelGeometry g;
    // UINT32_MAX marks a vertex that has not been copied yet.
    std::vector<uint32_t> remap(vertices.size() / static_cast<size_t>(width), UINT32_MAX);
    g.indices.reserve(indices.size());
    for (uint32_t i : indices) {
        if (remap[i] == UINT32_MAX) {
            remap[i] = static_cast<uint32_t>(g.vertices.size() / static_cast<size_t>(width));
            g.vertices.insert(g.vertices.end(), vertices.begin() + static_cast<long>(i) * width,
                              vertices.begin() + static_cast<long>(i + 1) * width);
        }
        g.indices.push_back(remap[i]);
    }
    return g;
}

// Coarser copies of level 0 for the levels the file did not bring: about 50, 20
// and 8 per cent of its triangles, each fewer than the level before.
void Simplify(ModelPart& part, int width) {
    // Each level is cut from level 0 rather than from the level before, so errors do not add up.
    // Level 0 must therefore be filled before the call.
    const ModelGeometry& full = part.levels[0];
    const float shares[kModelLevels] = {1.0f, 0.5f, 0.2f, 0.08f};
    // How far the surface may move, relative to the mesh's extent: 0.02 is 2 per cent.
    // meshopt_simplify stops at this limit even if the target is not reached, so a level can keep
    // more triangles than its share.
    const float errors[kModelLevels] = {0.0f, 0.02f, 0.05f, 0.12f};
    const size_t vertexCount = full.vertices.size() / static_cast<size_t>(width);
    for (int level = 1; level < kModelLevels; ++level) {
        // A level taken from the file is left as it is.
        if (!part.levels[level].indices.empty()) continue;
        const ModelGeometry& previous = part.levels[level - 1];
        // Counted in indices and rounded down to whole triangles, with one triangle as the least.
        // For 5 triangles at level 1: 15 * 0.5 = 7.5, cut to 7, then to 6, so 2 triangles.
        size_t target = static_cast<size_t>(static_cast<float>(full.indices.size()) * shares[level]);
        target = std::min(target, previous.indices.size());
        target = std::max<size_t>(target - target % 3, 3);
        std::vector<uint32_t> out(full.indices.size());
        size_t count = 0;
        // With a single triangle or none the call is skipped; `count` stays 0 and the level
        // becomes a copy of the one before.
        if (vertexCount > 0 && full.indices.size() > 3)
            count = meshopt_simplify(out.data(), full.indices.data(), full.indices.size(), full.vertices.data(),
                                     vertexCount, static_cast<size_t>(width) * sizeof(float), target, errors[level], 0,
                                     nullptr);
        out.resize(count);
        // The comparison with the previous level also matters when that one came from the file and
        // is already coarser than this result: the copy keeps the triangle count from rising
        // again.
        if (out.empty() || out.size() >= previous.indices.size()) {
            part.levels[level] = previous;  // nothing more to take away
            continue;
        }
        // The simplified indices still point into the full vertex list, so the vertices that
        // dropped out are removed here.
        part.levels[level] = Compact(full.vertices, out, width);
    }
}

// "Tree_LOD2" gives "Tree" and level 2. "Tree_LOD4" has no matching level and stays a whole name
// at level 0, as does a bare "_LOD1", which would leave an empty name.
std::string LodBase(const std::string& name, int& level) {
    level = 0;
    for (int l = 1; l < kModelLevels; ++l) {
        const std::string suffix = "_LOD" + std::to_string(l);
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            level = l;
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return name;
}

// A node's mesh read into parts by material (level 0 only).
bool ReadNodeParts(const tinygltf::Model& m, const tinygltf::Node& node, ModelNode& out, std::string& error) {
    // FromGlb has checked node.mesh by now. It must also have set out.skinned and out.joints,
    // which decide the vertex width and the range of joint numbers.
    const tinygltf::Mesh& mesh = m.meshes[static_cast<size_t>(node.mesh)];
    const int width = out.skinned ? kModelSkinnedFloats : kModelStaticFloats;
    // The head's joints (Head and what hangs below it), for the face parts.
    std::set<int> headJoints;
    if (out.skinned) {
        std::map<std::string, int> byName;
        for (size_t j = 0; j < out.joints.size(); ++j) byName[out.joints[j]] = static_cast<int>(j);
        const tinygltf::Skin& skin = m.skins[static_cast<size_t>(node.skin)];
        // Maps a node's index to its joint number in the skin: the walk below follows nodes, while
        // vertices name joints by number.
        std::vector<int> nodeJoint(m.nodes.size(), -1);
        for (size_t j = 0; j < skin.joints.size(); ++j)
            if (skin.joints[j] >= 0 && static_cast<size_t>(skin.joints[j]) < m.nodes.size())
                nodeJoint[static_cast<size_t>(skin.joints[j])] = static_cast<int>(j);
        std::vector<int> stack;
        for (size_t j = 0; j < skin.joints.size(); ++j)
            if (out.joints[j] == "Head") stack.push_back(skin.joints[j]);
        std::set<int> seen;
        // Nodes that are not joints are still walked through, since joints may hang below them.
        // `seen` ends the walk if a malformed file makes children point back at a parent.
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            if (n < 0 || static_cast<size_t>(n) >= m.nodes.size() || !seen.insert(n).second) continue;
            if (nodeJoint[static_cast<size_t>(n)] >= 0) headJoints.insert(nodeJoint[static_cast<size_t>(n)]);
            for (int c : m.nodes[static_cast<size_t>(n)].children) stack.push_back(c);
        }
    }
    std::map<std::pair<int, bool>, size_t> partOf;  // (material, face) -> part
    // These two lists run in step with out.parts: entry i gathers the geometry of part i, and all
    // three grow together below.
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<uint32_t>> indices;
    for (const tinygltf::Primitive& p : mesh.primitives) {
        RawPrimitive raw;
        if (!ReadPrimitive(m, p, out.skinned, out.joints.size(), raw, error)) return false;
        std::string material = "material " + std::to_string(raw.material);
        Color base{1, 1, 1, 1};
        if (raw.material >= 0 && static_cast<size_t>(raw.material) < m.materials.size()) {
            const tinygltf::Material& mat = m.materials[static_cast<size_t>(raw.material)];
            if (!mat.name.empty()) material = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                base = Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])};
        } else if (raw.material >= 0) {
            error = "a primitive names material " + std::to_string(raw.material) + ", which does not exist";
            return false;
        }
        // False for static nodes and for skins with no joint named "Head"; their triangles then
        // split by material alone.
        const bool faceMaterial = out.skinned && IsFaceMaterial(material) && !headJoints.empty();
        // Each triangle joins the part of its material (and, for face materials, whether its
        // first corner's strongest joint is on the head); a part takes the primitive's
        // vertices once, on its first triangle.
        std::map<size_t, uint32_t> baseOf;
        for (size_t t = 0; t + 2 < raw.indices.size(); t += 3) {
            bool face = false;
            if (faceMaterial) {
                // The first corner decides for the whole triangle, so one that crosses the neck
                // goes entirely to one side and none is split or drawn twice.
                const float* v = &raw.vertices[raw.indices[t] * static_cast<size_t>(width)];
                int best = 0;
                for (int k = 1; k < 4; ++k)
                    if (v[13 + k] > v[13 + best]) best = k;
                face = headJoints.count(static_cast<int>(v[9 + best])) > 0;
            }
            // The key holds the material's index, not its name, so two materials with the same
            // name make two parts.
            const auto key = std::make_pair(raw.material, face);
            auto it = partOf.find(key);
            if (it == partOf.end()) {
                it = partOf.emplace(key, out.parts.size()).first;
                ModelPart part;
                part.material = material;
                part.baseColor = base;
                part.face = face;
                out.parts.push_back(std::move(part));
                vertices.emplace_back();
                indices.emplace_back();
            }
            const size_t part = it->second;
            auto b = baseOf.find(part);
            // Primitives sharing a part are appended, and the base shifts their indices: if the
            // part already holds 100 vertices, index 7 becomes 107. A primitive split into face
            // and body puts all its vertices into both parts.
            if (b == baseOf.end()) {
                b = baseOf.emplace(part, static_cast<uint32_t>(vertices[part].size() / static_cast<size_t>(width)))
                        .first;
                vertices[part].insert(vertices[part].end(), raw.vertices.begin(), raw.vertices.end());
            }
            for (int k = 0; k < 3; ++k) indices[part].push_back(b->second + raw.indices[t + static_cast<size_t>(k)]);
        }
    }
    // Removes the vertices each part received but does not use.
    for (size_t i = 0; i < out.parts.size(); ++i) out.parts[i].levels[0] = Compact(vertices[i], indices[i], width);
    return true;
}

}  // namespace

// Levels outside the range are clamped, so -1 counts level 0 and 9 counts the coarsest.
size_t ModelNode::triangles(int level) const {
    size_t n = 0;
    for (const ModelPart& p : parts) n += p.levels[std::clamp(level, 0, kModelLevels - 1)].triangles();
    return n;
}

// Takes the base name, as "_LOD" siblings are folded into the node's levels. The pointer leads
// into `nodes` and lasts only as long as the model and that list stay unchanged.
const ModelNode* Model::find(const std::string& node) const {
    for (const ModelNode& n : nodes)
        if (n.name == node) return &n;
    return nullptr;
}

// Parses the bytes, sorts mesh nodes by base name and level, then builds each base node: skin,
// parts, levels, bounds. `out` is cleared first, but after a failure it may hold the nodes
// finished before it, so callers must drop it.
bool Models::FromGlb(const std::string& bytes, const std::string& file, Model& out, std::string& error) {
    out = Model{};
    out.file = file;
    auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return false;
    };
    if (bytes.size() > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    // 20 bytes are the 12-byte header of a .glb and the 8-byte header of its first chunk.
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) return fail("not a glTF binary file (.glb)");
    tinygltf::TinyGLTF loader;
    loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
            return true;  // images are not used: the looks are procedural
        },
        nullptr);
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), ""))
        return fail("cannot be read (" + (err.empty() ? std::string("malformed") : err.substr(0, 200)) + ")");
    // One map a level, from base name to node index. Of two nodes with the same name and level the
    // later one wins.
    std::map<std::string, int> levelNodes[kModelLevels];
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& node = m.nodes[i];
        // Joints and plain grouping nodes carry no mesh.
        if (node.mesh < 0) continue;
        if (static_cast<size_t>(node.mesh) >= m.meshes.size())
            return fail("node '" + node.name + "' names mesh " + std::to_string(node.mesh) + ", which does not exist");
        int level = 0;
        const std::string base = LodBase(node.name, level);
        levelNodes[level][base] = static_cast<int>(i);
    }
    // Only level 0 names make a node, so a "_LOD1" without its base is ignored. The map's order
    // means out.nodes is sorted by name, not in file order.
    for (const auto& [name, index] : levelNodes[0]) {
        const tinygltf::Node& node = m.nodes[static_cast<size_t>(index)];
        ModelNode mn;
        mn.name = name;
        const std::string where = "node '" + name + "'";
        if (node.skin >= 0) {
            if (static_cast<size_t>(node.skin) >= m.skins.size())
                return fail(where + " names a skin that does not exist");
            const tinygltf::Skin& skin = m.skins[static_cast<size_t>(node.skin)];
            mn.skinned = true;
            // The order must be kept: a vertex's joint number indexes both `joints` and
            // `inverseBind`.
            for (int j : skin.joints) {
                if (j < 0 || static_cast<size_t>(j) >= m.nodes.size()) return fail(where + ": a joint is not a node");
                mn.joints.push_back(m.nodes[static_cast<size_t>(j)].name);
            }
            if (mn.joints.empty()) return fail(where + ": the skin has no joints");
            // Identity is glTF's default when a skin brings no matrices.
            mn.inverseBind.assign(mn.joints.size(), Matrix4(1));
            if (skin.inverseBindMatrices >= 0) {
                std::vector<float> ibm;
                if (!ReadAccessor(m, skin.inverseBindMatrices, 16, ibm, err)) return fail(where + ": " + err);
                if (ibm.size() != mn.joints.size() * 16)
                    return fail(where + ": inverse bind matrices do not match joints");
                for (size_t j = 0; j < mn.joints.size(); ++j) {
                    Matrix4 mat;
                    // glTF and glm both store matrices column by column, so the 16 floats can be
                    // copied straight across.
                    std::memcpy(&mat[0][0], &ibm[j * 16], 16 * sizeof(float));
                    mn.inverseBind[j] = MirrorMatrix(mat);
                }
            }
        }
        if (!ReadNodeParts(m, node, mn, err)) return fail(where + ": " + err);
        const int width = mn.skinned ? kModelSkinnedFloats : kModelStaticFloats;
        // Levels: the file's own siblings by material, else simplified here.
        for (int level = 1; level < kModelLevels; ++level) {
            auto it = levelNodes[level].find(name);
            if (it == levelNodes[level].end()) continue;
            ModelNode lod;
            lod.skinned = mn.skinned;
            // The sibling is read against the base node's joints, so its joint numbers must mean
            // the same bones in the same order.
            lod.joints = mn.joints;
            if (!ReadNodeParts(m, m.nodes[static_cast<size_t>(it->second)], lod, err))
                return fail("node '" + name + "_LOD" + std::to_string(level) + "': " + err);
            for (ModelPart& part : mn.parts)
                for (ModelPart& lp : lod.parts)
                    if (lp.material == part.material && lp.face == part.face) part.levels[level] = lp.levels[0];
        }
        // Runs after the file's own levels are in place, because Simplify fills only the empty
        // ones.
        for (ModelPart& part : mn.parts) {
            Simplify(part, width);
            part.id = gNextPartId.fetch_add(1);
        }
        // Bounds: the box of every vertex, a sphere around it.
        Vector3 low(INFINITY), high(-INFINITY);
        // The box starts inside out, so the first vertex sets both corners; with no vertices low.x
        // stays above high.x and the defaults remain.
        for (const ModelPart& part : mn.parts)
            for (size_t v = 0; v + 2 < part.levels[0].vertices.size(); v += static_cast<size_t>(width)) {
                const Vector3 p(part.levels[0].vertices[v], part.levels[0].vertices[v + 1],
                                part.levels[0].vertices[v + 2]);
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        // For corners (-1, 0, -1) and (1, 2, 1) the centre is (0, 1, 0), the size (2, 2, 2) and
        // the radius half the diagonal, about 1.73.
        if (low.x <= high.x) {
            mn.centre = (low + high) * 0.5f;
            mn.radius = glm::length(high - low) * 0.5f;
            mn.size = high - low;
        }
        if (mn.parts.empty()) return fail(where + " has no triangles");
        out.nodes.push_back(std::move(mn));
    }
    if (out.nodes.empty()) return fail("has no mesh nodes");
    return true;
}

namespace {
// Guards both tables below. Load holds it while reading and parsing, so two threads asking for one
// file parse it once, and other loads wait meanwhile.
std::mutex gMutex;
// Built on first use, so it does not depend on the order in which static objects are set up.
std::map<std::string, std::shared_ptr<const Model>>& cache() {
    static std::map<std::string, std::shared_ptr<const Model>> c;
    return c;
}
std::map<std::string, std::string>& failures() {
    static std::map<std::string, std::string> f;
    return f;
}
}  // namespace

std::shared_ptr<const Model> Models::Load(const std::string& file, std::string* error) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (auto it = cache().find(file); it != cache().end()) return it->second;
    // A failed file is not tried again until ReleaseCache; later callers get the same message at
    // once.
    if (auto it = failures().find(file); it != failures().end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    std::string err;
    auto model = std::make_shared<Model>();
    // Content names files under the assets folder; nothing outside it is read.
    if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos) {
        // Two dots in a row are refused anywhere in the name, so "a..b.glb" fails too.
        err = file + ": a model is named by a path inside the assets folder";
    } else if (auto bytes = Files::Read(Files::Join(Files::AssetsDir(), file))) {
        if (!FromGlb(*bytes, file, *model, err)) model.reset();
    } else {
        err = file + ": the file cannot be read";
    }
    // An empty `err` is the sign of success, which works because FromGlb sets a message whenever
    // it returns false.
    if (!err.empty()) {
        failures()[file] = err;
        if (error) *error = err;
        return nullptr;
    }
    cache()[file] = model;
    return model;
}

// Models still held elsewhere live on through their shared pointers. The next Load reads the file
// afresh, giving a separate model whose parts have new ids, and files that failed get another try.
void Models::ReleaseCache() {
    std::lock_guard<std::mutex> lock(gMutex);
    cache().clear();
    failures().clear();
}

}  // namespace vex
