// The scene's navigation mesh: geometry gathered from static colliders,
// built with Recast, cached on disk by a hash of that geometry, queried
// with Detour.
#include "platform/navigation/NavMesh.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshInternal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneManager.h"

namespace vex {

namespace {

// Turns the scene's static colliders into a Detour navigation mesh and answers path and point
// queries on it. Queries go through Ensure, which runs Rebuild when no mesh exists. Rebuild
// gathers colliders as triangles, hashes them with the build settings, then loads tile data from
// the disk cache or runs the Recast pipeline and stores its result. The mesh, its query object,
// the agent list and the crowd snapshot sit in one NavMeshImpl that the agents share. Its
// generation rises with each successful build, which tells agents that polygon references they
// hold belong to an older mesh.
constexpr uint32_t kCacheVersion = 2;
constexpr char kCacheMagic[4] = {'V', 'X', 'N', 'M'};

// Flat arrays in the layout Recast reads: three floats per vertex and three indices per triangle.
// An index counts vertices, not floats, so vertex i starts at verts[3 * i].
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
};

// Passing one call's result as h to the next chains several buffers into a single hash, as HashOf
// does. With n of 0 the incoming h comes back unchanged.
uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A box in a collider's local space (centre, half extents), as 12 triangles
// wound so that their normals face outwards.
void AddBox(Geometry& g, const Transform& t, const Vector3& center, const Vector3& half) {
    // Indices of this box start after the vertices already gathered: with 16 vertices (48 floats)
    // present, base is 16.
    const int base = static_cast<int>(g.verts.size() / 3);
    Vector3 w[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sign per axis: i = 5 (binary 101) gives +x, -y, +z. The face
        // table below relies on this numbering.
        const Vector3 local =
            center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        w[i] = t.TransformPoint(local);
        g.verts.insert(g.verts.end(), {w[i].x, w[i].y, w[i].z});
    }
    const Vector3 mid = t.TransformPoint(center);
    // Each row walks around the rim of one face, so the fan (0,1,2) and (0,2,3) of its entries
    // covers the quad without overlap. The winding here is arbitrary, since the test below
    // corrects it per triangle, which also copes with mirrored transforms.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) {
        const Vector3 faceMid = (w[f[0]] + w[f[1]] + w[f[2]] + w[f[3]]) * 0.25f;
        const Vector3 out = faceMid - mid;
        for (int tri = 0; tri < 2; ++tri) {
            int a = f[0], b = f[tri + 1], c = f[tri + 2];
            // Recast's normal is (b - a) x (c - a); it must point away from the centre.
            if (glm::dot(glm::cross(w[b] - w[a], w[c] - w[a]), out) < 0.0f) std::swap(b, c);
            g.tris.insert(g.tris.end(), {base + a, base + b, base + c});
        }
    }
}

// Spheres and capsules enter as their enclosing boxes, so obstacles made of them have corners on
// the mesh. The order in which colliders are found sets the vertex order, and through it the hash.
Geometry Gather(Engine& engine, unsigned layers) {
    Geometry g;
    for (Collider* c : engine.FindObjectsOfType<Collider>()) {
        // Triggers do not block, and a collider attached to a Rigidbody may move, so neither
        // belongs in a mesh that is built once.
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        const int layer = c->gameObject().layer();
        // The range test must come before the shift, because shifting a 32-bit value by a negative
        // amount or by 32 and more is undefined.
        if (layer < 0 || layer > 31 || !(layers & (1u << layer))) continue;
        const Transform& t = c->transform();
        switch (c->kind()) {
            case Collider::Kind::Box:
                AddBox(g, t, c->center, static_cast<BoxCollider*>(c)->size * 0.5f);
                break;
            case Collider::Kind::Sphere: {
                const float r = static_cast<SphereCollider*>(c)->radius;
                AddBox(g, t, c->center, Vector3(r));
                break;
            }
            case Collider::Kind::Capsule: {
                auto* cap = static_cast<CapsuleCollider*>(c);
                Vector3 half(cap->radius);
                // The half extent along the capsule's axis is half its height but at least its
                // radius: radius 0.5 and height 2 give 1.0, while height 0.6 gives 0.5. The clamp
                // keeps a bad direction from indexing outside the vector.
                half[std::clamp(cap->direction, 0, 2)] = std::max(cap->radius, cap->height * 0.5f);
                AddBox(g, t, c->center, half);
                break;
            }
        }
    }
    return g;
}

uint64_t HashOf(const Geometry& g, const NavMeshBuildSettings& s) {
    uint64_t h = Fnv(&kCacheVersion, sizeof kCacheVersion);
    for (float v : g.verts) {
        // Rounding absorbs tiny float differences between runs: 1.0004 and 1.0001 both become
        // 1000, while 1.0006 becomes 1001 and leads to another cache file.
        const auto q = static_cast<int64_t>(std::llround(v * 1000.0f));  // millimetres
        h = Fnv(&q, sizeof q, h);
    }
    h = Fnv(g.tris.data(), g.tris.size() * sizeof(int), h);
    // The settings are hashed as raw bytes, so changing one also selects a different cache file.
    // This works because the struct holds just floats, with no padding; a member that brings
    // padding or a pointer would make the hash unstable.
    return Fnv(&s, sizeof s, h);
}

// Recast pipeline for one tile covering the whole scene. Returns Detour tile data (dtAlloc'd).
bool BuildTile(const Geometry& g, const NavMeshBuildSettings& s, unsigned char*& data, int& size) {
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.tris.size() / 3);
    // Has to precede rcCalcBounds, which reads the first vertex unconditionally.
    if (nt == 0) return false;
    rcConfig cfg{};
    rcCalcBounds(g.verts.data(), nv, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // A cellSize of 0 derives the cell from the longer horizontal side: 120 units give 120 / 600 =
    // 0.2. The clamp holds cells at 0.1 for scenes under 60 units and at 0.3 for those over 180.
    cfg.cs = s.cellSize > 0.0f ? s.cellSize : std::clamp(extent / 600.0f, 0.1f, 0.3f);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants these limits in whole cells. Height and radius round up so the agent never gets
    // less room than it needs, and climb rounds down so no step is higher than allowed. With the
    // default settings and 0.2 cells, height is 18, climb 4 and radius 1.5 rounded up to 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts per polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Adds headroom above the highest geometry. The grid's width and height come from x and z, so
    // this does not enlarge the grid.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Owns the intermediate Recast objects, so that each early return below releases whatever has
    // been allocated by then.
    struct Cleanup {
        rcHeightfield* hf = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Cleanup() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } m;
    m.hf = rcAllocHeightfield();
    if (!m.hf || !rcCreateHeightfield(&ctx, *m.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Triangles start as unwalkable (0), and the marking step raises those whose slope is within
    // the limit. Steeper ones are still rasterized and act as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nv, g.tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), areas.data(), nt, *m.hf, cfg.walkableClimb))
        return false;
    // The filters edit the solid heightfield, so they must run before the compact one is built
    // from it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
    m.chf = rcAllocCompactHeightfield();
    if (!m.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf)) return false;
    // Pulls the walkable area in by the agent's radius. Paths can then treat the agent as a point,
    // and its centre stays clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf)) return false;
    if (!rcBuildDistanceField(&ctx, *m.chf)) return false;
    if (!rcBuildRegions(&ctx, *m.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    m.cset = rcAllocContourSet();
    if (!m.cset || !rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset)) return false;
    m.pmesh = rcAllocPolyMesh();
    if (!m.pmesh || !rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh)) return false;
    m.dmesh = rcAllocPolyMeshDetail();
    if (!m.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.dmesh))
        return false;
    if (m.pmesh->npolys == 0) return false;
    // Recast lays the mesh one cell height above the surface; put it on the surface
    // so that agents stand on the floor rather than above it.
    m.pmesh->bmin[1] -= cfg.ch;
    m.pmesh->bmax[1] -= cfg.ch;
    for (int i = 0; i < m.dmesh->nverts; ++i) m.dmesh->verts[i * 3 + 1] -= cfg.ch;
    // Detour's standard filter tests these flags against a mask, so a polygon left at 0 can never
    // be entered by a query.
    for (int i = 0; i < m.pmesh->npolys; ++i) m.pmesh->flags[i] = m.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = m.pmesh->verts;
    p.vertCount = m.pmesh->nverts;
    p.polys = m.pmesh->polys;
    p.polyAreas = m.pmesh->areas;
    p.polyFlags = m.pmesh->flags;
    p.polyCount = m.pmesh->npolys;
    p.nvp = m.pmesh->nvp;
    p.detailMeshes = m.dmesh->meshes;
    p.detailVerts = m.dmesh->verts;
    p.detailVertsCount = m.dmesh->nverts;
    p.detailTris = m.dmesh->tris;
    p.detailTriCount = m.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, m.pmesh->bmin);
    rcVcopy(p.bmax, m.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, &data, &size);
}

// Cache file: magic, version, geometry hash, payload checksum, payload size, payload.
struct CacheHeader {
    // The header is written as raw bytes, 4 + 4 + 8 + 8 + 8 = 32 without gaps. Changing a field or
    // the order needs a new kCacheVersion, so that existing files are rejected.
    char magic[4];
    uint32_t version;
    uint64_t hash;
    uint64_t checksum;
    uint64_t size;
};

}  // namespace

// Returns 0 and leaves onMesh untouched when there is no mesh or no polygon in the search box. ext
// holds half extents; null selects the default ones. Detour can report success with a zero
// reference, hence the separate test of ref.
dtPolyRef NavMeshImpl::nearest(const Vector3& p, Vector3& onMesh, const float* ext) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    float out[3];
    const float pos[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query->findNearestPoly(pos, ext ? ext : extents, &filter, &ref, out)) || !ref) return 0;
    onMesh = Vector3(out[0], out[1], out[2]);
    return ref;
}

NavMesh::NavMesh(Engine& engine) : engine_(engine), impl_(std::make_unique<NavMeshImpl>()) {
    engine.system<PhysicsWorld>().addDebugSource([this](DebugLines& out) { addAgentPathLines(out); });
}

// Defined here because NavMeshImpl is only forward declared in the header, and unique_ptr needs
// the complete type to delete it.
NavMesh::~NavMesh() = default;

void NavMesh::SceneChanged() {
    impl_->clear();
    // The largest size_t matches no real collider count, so a failure in the previous scene cannot
    // hold back the first try in this one.
    impl_->collidersAtFailedBuild = static_cast<size_t>(-1);
    tried_ = false;
}

bool NavMesh::built() const { return impl_->nav != nullptr; }

// Depends on hash_, which Rebuild sets; before that the name is sixteen zeros.
std::string NavMesh::cachePath() const {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash_));
    return Files::Join(Files::Join(Files::DataDir(), "navmesh"), name);
}

// Cheap to call each frame. After a failure with 12 colliders, further calls return false at once
// while the count stays 12, and a count of 13 triggers a new try. Merely moving a collider does
// not; that takes an explicit Rebuild.
bool NavMesh::Ensure() {
    if (impl_->nav) return true;
    // A scene without walkable geometry is retried only once colliders come or go.
    const size_t colliders = engine_.system<PhysicsWorld>().colliderCount();
    if (tried_ && colliders == impl_->collidersAtFailedBuild) return false;
    tried_ = true;
    if (Rebuild()) return true;
    impl_->collidersAtFailedBuild = colliders;
    // Said once per try: a new try comes only when colliders come or go.
    if (!impl_->agents.empty()) {
        const std::string& scene = engine_.scenes().activeSceneName();
        Log::Line("Navigation: no navigation mesh can be built for scene '" + (scene.empty() ? "(none)" : scene) +
                  "' (no walkable floor); its " + std::to_string(impl_->agents.size()) + " agents stand still");
    }
    return false;
}

bool NavMesh::Rebuild() {
    // The old mesh goes first, so a failed rebuild leaves none rather than one that no longer fits
    // the scene.
    impl_->clear();
    fromCache_ = false;
    const Geometry g = Gather(engine_, buildLayers);
    if (g.tris.empty()) return false;
    hash_ = HashOf(g, settings);
    const std::string path = cachePath();

    unsigned char* data = nullptr;
    int size = 0;
    if (auto bytes = Files::Read(path)) {
        CacheHeader h{};
        bool ok = bytes->size() >= sizeof h;
        if (ok) std::memcpy(&h, bytes->data(), sizeof h);
        // The order matters: the length test has to pass before the header is trusted, and the
        // size must match before the checksum reads that many bytes. The 2^31 bound exists because
        // Detour takes the size as an int.
        ok = ok && std::memcmp(h.magic, kCacheMagic, 4) == 0 && h.version == kCacheVersion && h.hash == hash_ &&
             h.size == bytes->size() - sizeof h && h.size > 0 && h.size < (1ull << 31) &&
             Fnv(bytes->data() + sizeof h, h.size) == h.checksum;
        if (ok) {
            size = static_cast<int>(h.size);
            // Allocated with Detour's own allocator because the mesh will release it with dtFree,
            // just like a freshly built tile.
            data = static_cast<unsigned char*>(dtAlloc(h.size, DT_ALLOC_PERM));
            std::memcpy(data, bytes->data() + sizeof h, h.size);
            fromCache_ = true;
        } else {
            Log::Line("Navigation mesh cache " + path + " is damaged or outdated; building it again");
        }
    }
    if (!data) {
        if (!BuildTile(g, settings, data, size)) {
            Log::Line("Navigation mesh not built: no walkable area in " + std::to_string(g.tris.size() / 3) +
                      " triangles of scene geometry");
            return false;
        }
        CacheHeader h{};
        std::memcpy(h.magic, kCacheMagic, 4);
        h.version = kCacheVersion;
        h.hash = hash_;
        h.size = static_cast<uint64_t>(size);
        h.checksum = Fnv(data, h.size);
        std::string file(reinterpret_cast<const char*>(&h), sizeof h);
        file.append(reinterpret_cast<const char*>(data), h.size);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        // A failed write costs no more than a log line; the mesh in memory is used all the same.
        if (!Files::WriteAtomic(path, file, &error, false))
            Log::Line("Navigation mesh cache " + path + " not written: " + error);
    }
    impl_->nav = dtAllocNavMesh();
    if (!impl_->nav || dtStatusFailed(impl_->nav->init(data, size, DT_TILE_FREE_DATA))) {
        if (impl_->nav)
            dtFreeNavMesh(impl_->nav);
        else
            dtFree(data);
        impl_->nav = nullptr;
        return false;
    }
    impl_->query = dtAllocNavMeshQuery();
    // 4096 is the size of the search node pool. A search that exhausts it ends with a partial
    // result.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->nav, 4096))) {
        impl_->clear();
        return false;
    }
    // Raised last, so agents never re-place themselves for a build that did not complete.
    ++impl_->generation;
    return true;
}

// Both ends are first snapped to the mesh, the target with a wider box of 5 units each way. If
// either finds no polygon the result is false and the path stays empty with PathInvalid, as Clear
// left it.
bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) {
    path.Clear();
    if (!Ensure()) return false;
    NavMeshImpl& m = *impl_;
    Vector3 s, t;
    const dtPolyRef sr = m.nearest(source, s);
    const float far[3] = {5.0f, 5.0f, 5.0f};
    const dtPolyRef tr = m.nearest(target, t, far);
    if (!sr || !tr) return false;
    dtPolyRef polys[256];
    int n = 0;
    const dtStatus st = m.query->findPath(sr, tr, &s.x, &t.x, &m.filter, polys, &n, 256);
    if (dtStatusFailed(st) || n == 0) return false;
    Vector3 end = t;
    // findPath succeeds even when the target cannot be reached and then returns the way to the
    // closest polygon it found. The path therefore counts as complete only if it ends in the
    // target's own polygon.
    const bool partial = polys[n - 1] != tr || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (partial) m.query->closestPointOnPoly(polys[n - 1], &t.x, &end.x, nullptr);
    float corners[64 * 3];
    int nc = 0;
    m.query->findStraightPath(&s.x, &end.x, polys, n, corners, nullptr, nullptr, &nc, 64);
    for (int i = 0; i < nc; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

const dtNavMesh* NavMesh::nativeMesh() const { return impl_->nav; }

const NavMeshStats& NavMesh::stats() const { return impl_->stats; }

void NavMesh::BeginFrame() {
    NavMeshImpl& m = *impl_;
    NavCrowd& crowd = m.crowd;
    const long frame = engine_.time().frameCount;
    // Runs even without a mesh, so that the crowd always carries the current frame number, against
    // which agents check their index.
    crowd.begin(frame, m.agents.size());
    if (!m.nav) return;
    for (NavMeshAgent* a : m.agents) {
        AgentState& s = *a->state_;
        // A skipped agent keeps its old crowdFrame, which makes its Update ignore the stale
        // crowdIndex.
        if (!a->avoidance || !s.placed || s.generation != m.generation) continue;
        NavCrowd::Entry e;
        e.pos = a->nextPosition();
        e.vel = s.velocity;
        e.desired = s.desired;
        e.radius = a->radius;
        e.height = a->height;
        e.alive = true;
        s.crowdIndex = crowd.add(e);
        s.crowdFrame = frame;
    }
}

bool NavMesh::CalculatePath(Engine& engine, const Vector3& source, const Vector3& target, NavMeshPath& path) {
    return engine.system<NavMesh>().CalculatePath(source, target, path);
}

bool NavMesh::SamplePosition(const Vector3& point, Vector3& onMesh, float maxDistance) {
    if (!Ensure()) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    Vector3 p;
    // The search box reaches farther at its corners than maxDistance: with 1, a point offset by
    // 0.8 in x and z is inside the box but 1.13 away, so it is rejected here.
    if (!impl_->nearest(point, p, ext) || glm::length(p - point) > maxDistance) return false;
    onMesh = p;
    return true;
}

void NavMesh::addAgentPathLines(DebugLines& out) const {
    const Color c{0.2f, 0.6f, 1.0f, 1.0f};
    for (NavMeshAgent* a : impl_->agents) {
        if (!a->hasPath()) continue;
        // path() may have to find corners first, so drawing can raise the cornerSearches counter.
        const NavMeshPath p = a->path();  // starts at the agent
        for (size_t i = 1; i < p.corners.size(); ++i)
            out.push_back({p.corners[i - 1], p.corners[i], c, DebugLine::Kind::AgentPath});
    }
}

}  // namespace vex
