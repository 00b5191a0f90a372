// NavMeshAgent: a Detour path corridor per agent, steered each frame.
#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshInternal.h"

namespace vex {

namespace {
// Moves an agent along a Detour path corridor: a position on the mesh, a target and the polygons
// between. SetDestination plans or adjusts the corridor, and Update follows outside moves of the
// transform, steps toward the next corner, bends the step around neighbours and writes position
// and rotation back. Corners and remaining distance are cached in AgentState; whatever moves the
// corridor clears cornersFresh, and replanCorners refills them on demand. An agent must be placed
// on the current mesh generation before its corridor is used, and placeOnMesh drops the path, so
// callers save the destination first.
constexpr int kMaxCorners = 32;
constexpr float kTeleport = 1.0f;    // a transform jump farther than this re-places the agent
constexpr float kFollowStep = 1.0f;  // a destination moved less than this walks the path's end on
}  // namespace

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<AgentState>()) {}
// NavMesh lists agents by raw pointer, so a destroyed agent left in the list would be dereferenced
// by the next BeginFrame.
NavMeshAgent::~NavMeshAgent() {
    if (auto* nm = gameObject().engine().findSystem<NavMesh>()) {
        auto& v = nm->impl().agents;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

NavMesh& NavMeshAgent::mesh() const {
    if (!state_->mesh) state_->mesh = &engine().system<NavMesh>();  // lives as long as the engine
    return *state_->mesh;
}

void NavMeshAgent::OnEnable() {
    auto& v = mesh().impl().agents;
    // Guards against a second listing, which would give the agent two crowd entries and make it
    // avoid itself.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    // The transform may have moved while the agent was disabled, so the next Update or
    // SetDestination places it afresh.
    state_->placed = false;
}

void NavMeshAgent::OnDisable() {
    if (auto* nm = engine().findSystem<NavMesh>()) {
        auto& v = nm->impl().agents;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // Neighbours stop seeing it at once.
    if (auto* nm = engine().findSystem<NavMesh>(); nm && state_->crowdFrame == nm->impl().crowd.frame) {
        auto& entries = nm->impl().crowd.entries;
        // crowdIndex is meaningful only within the snapshot of the same frame, hence the frame
        // test above and the range test here.
        if (state_->crowdIndex >= 0 && state_->crowdIndex < static_cast<int>(entries.size()))
            entries[static_cast<size_t>(state_->crowdIndex)].alive = false;
    }
    state_->crowdIndex = -1;
    // A disabled agent forgets its path, as the game expects when it re-enables one.
    ResetPath();
    // ResetPath leaves the status as it is, so it is set separately.
    state_->status = NavMeshPathStatus::PathInvalid;
    state_->velocity = Vector3(0.0f);
}

// Starts a one-polygon corridor at the mesh point nearest the agent's foot. It does not move the
// transform; Update or Warp does that. Returns false with placed cleared when there is no mesh or
// no polygon nearby.
bool NavMeshAgent::placeOnMesh() {
    NavMesh& nm = mesh();
    AgentState& s = *state_;
    s.placed = false;
    if (!nm.Ensure()) return false;
    NavMeshImpl& m = nm.impl();
    Vector3 p;
    // The corridor runs on the surface while the transform sits baseOffset above it: with an
    // offset of 1, a transform at y = 1 looks for floor at y = 0.
    const dtPolyRef ref = m.nearest(transform().position() - Vector3(0, baseOffset, 0), p);
    s.generation = m.generation;
    if (!ref) return false;
    s.corridor.reset(ref, &p.x);
    s.placed = true;
    s.hasPath = false;  // a new corridor: callers keeping a destination plan it again
    s.cornersFresh = false;
    // The last written position no longer matches the new corridor, so the next Update has to
    // compare the transform again.
    s.lastSetValid = false;
    return true;
}

// Tries the cheapest answer first: the same target, then a move of the path's end inside its
// polygon, then a short move over the mesh, and only then a full search. The short cuts need a
// complete path, since the end of a partial one is not at its target.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    AgentState& s = *state_;
    if (!isActiveAndEnabled()) return false;
    NavMesh& nm = mesh();
    if (!nm.Ensure()) return false;
    NavMeshImpl& m = nm.impl();
    if (!s.placed || s.generation != m.generation)
        if (!placeOnMesh()) return false;
    // The same target again (followers set it every frame): keep the path.
    if (s.hasPath && glm::length(target - s.destination) < 1e-3f) return true;
    Vector3 end;
    const float far[3] = {5.0f, 5.0f, 5.0f};
    const dtPolyRef endRef = m.nearest(target, end, far);
    // A target that moved within the polygon the path ends in: the path still
    // leads there, only its end point moves.
    if (s.hasPath && s.status == NavMeshPathStatus::PathComplete && endRef && endRef == s.corridor.getLastPoly() &&
        s.corridor.moveTargetPosition(&end.x, m.query, &m.filter)) {
        // Stores the target as requested, not the snapped point, because the test for an unchanged
        // target compares requests.
        s.destination = target;
        s.cornersFresh = false;
        ++m.stats.targetMoves;
        return true;
    }
    // A target that moved a little further (a chased player stepping into the next polygon): the
    // path's end walks over the mesh to it and the path is kept, unless something stands between.
    if (s.hasPath && s.status == NavMeshPathStatus::PathComplete && endRef &&
        glm::length(target - s.destination) < kFollowStep &&
        s.corridor.moveTargetPosition(&end.x, m.query, &m.filter)) {
        // The corridor's end has moved even if the check below fails, so the cached corners are
        // stale either way.
        s.cornersFresh = false;
        const float* reached = s.corridor.getTarget();
        // moveTargetPosition slides along the mesh and stops at its edges. If the end should be at
        // x = 4 but a wall holds it at 3.6, the gap of 0.4 exceeds 0.05 and a full search follows.
        // Height is left out of the comparison.
        if (s.corridor.getLastPoly() == endRef && std::hypot(reached[0] - end.x, reached[2] - end.z) < 0.05f) {
            s.destination = target;
            ++m.stats.targetMoves;
            return true;
        }
        // Blocked on the way: a new plan below replaces the moved end.
    }
    // The first polygon is the one the agent stands in, so the new path begins at its current
    // position.
    const dtPolyRef startRef = s.corridor.getFirstPoly();
    if (!endRef || !startRef) {
        ResetPath();
        s.status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    dtPolyRef polys[256];
    int n = 0;
    const float* pos = s.corridor.getPos();
    ++m.stats.pathSearches;
    ++s.pathSearches;
    // Counts a search for the same target as the previous search, such as after a new mesh or a
    // teleport dropped the path. ResetPath does not clear plannedFor, so sending the same target
    // again after it counts too.
    if (s.plannedValid && glm::length(target - s.plannedFor) < 1e-3f) {
        ++s.replans;
        ++m.stats.replans;
    }
    s.plannedFor = target;
    s.plannedValid = true;
    const dtStatus st = m.query->findPath(startRef, endRef, pos, &end.x, &m.filter, polys, &n, 256);
    if (dtStatusFailed(st) || n == 0) {
        ResetPath();
        s.status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    const bool partial = polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    // An unreachable target is walked to as closely as possible. The destination below still keeps
    // the requested point, so a follower repeating it each frame does not start a new search each
    // time.
    if (partial) m.query->closestPointOnPoly(polys[n - 1], &end.x, &end.x, nullptr);
    s.corridor.setCorridor(&end.x, polys, n);
    s.destination = target;
    s.hasPath = true;
    s.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    s.cornersFresh = false;
    return true;
}

Vector3 NavMeshAgent::destination() const { return state_->hasPath ? state_->destination : transform().position(); }

// Forgets the path but not the place: the corridor shrinks to the polygon and position the agent
// has now. Status and destination are left untouched.
void NavMeshAgent::ResetPath() {
    AgentState& s = *state_;
    s.hasPath = false;
    s.corners.clear();
    s.remaining = 0.0f;
    s.cornersFresh = true;  // no path, no corners
    if (s.placed) s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
}

// The transform moves first because placeOnMesh reads the position from it. When that fails the
// position is restored, but the path is already gone.
bool NavMeshAgent::Warp(const Vector3& position) {
    const Vector3 was = transform().position();
    transform().setPosition(position);
    ResetPath();
    if (!placeOnMesh()) {
        // No mesh there: the agent stays where it was.
        transform().setPosition(was);
        placeOnMesh();
        return false;
    }
    const float* p = state_->corridor.getPos();
    transform().setPosition(Vector3(p[0], p[1] + baseOffset, p[2]));
    // Recorded after placeOnMesh, which invalidates it. Without this the next Update would take
    // the warp for a move by something else.
    state_->lastSet = transform().position();
    state_->lastSetValid = true;
    return true;
}

int NavMeshAgent::pathSearchCount() const { return static_cast<int>(state_->pathSearches); }
int NavMeshAgent::replanCount() const { return static_cast<int>(state_->replans); }

bool NavMeshAgent::hasPath() const { return state_->hasPath; }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return state_->status; }
bool NavMeshAgent::isOnNavMesh() const { return state_->placed; }
float NavMeshAgent::remainingDistance() const {
    if (!state_->hasPath) return 0.0f;
    replanCorners();
    return state_->remaining;
}

// Points at the next corner with the full speed as its length, or is zero once the remaining way
// is within stoppingDistance. A corner 2 units away at speed 3.5 gives a length of 3.5, not 2.
Vector3 NavMeshAgent::desiredVelocity() const {
    const AgentState& s = *state_;
    if (!s.hasPath || isStopped) return Vector3(0.0f);
    replanCorners();
    if (s.corners.empty() || s.remaining <= stoppingDistance) return Vector3(0.0f);
    const Vector3 dir = s.corners.front() - nextPosition();
    const float len = glm::length(dir);
    return len > 1e-5f ? dir / len * speed : Vector3(0.0f);
}
Vector3 NavMeshAgent::velocity() const { return state_->velocity; }

Vector3 NavMeshAgent::nextPosition() const {
    if (!state_->placed) return transform().position();
    const float* p = state_->corridor.getPos();
    return Vector3(p[0], p[1], p[2]);
}

// Slides the corridor along the mesh toward p and stops at edges. The transform is not touched
// here; with updatePosition on, the next Update writes the new position to it.
void NavMeshAgent::setNextPosition(const Vector3& p) {
    if (!state_->placed) return;
    if (auto* nm = engine().findSystem<NavMesh>(); nm && nm->impl().query) {
        state_->corridor.movePosition(&p.x, nm->impl().query, &nm->impl().filter);
        state_->cornersFresh = false;
    }
}

// Without a path this is the agent's own position, so a direction computed from it is zero.
Vector3 NavMeshAgent::steeringTarget() const {
    replanCorners();
    return state_->corners.empty() ? nextPosition() : state_->corners.front();
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    if (!state_->hasPath) return p;
    replanCorners();
    p.corners.push_back(nextPosition());
    p.corners.insert(p.corners.end(), state_->corners.begin(), state_->corners.end());
    p.status = state_->status;
    return p;
}

// Const, yet it refills the cache behind state_, so getters can call it freely and pay for one
// corner search per corridor change. At most kMaxCorners corners are found, and remaining covers
// just those.
void NavMeshAgent::replanCorners() const {
    AgentState& s = *state_;
    if (s.cornersFresh) return;
    // Set before the early returns, so an agent without a path has empty corners and zero distance
    // without trying again on each call.
    s.cornersFresh = true;
    s.corners.clear();
    s.remaining = 0.0f;
    if (!s.hasPath || !s.placed) return;
    NavMesh& nm = mesh();
    NavMeshImpl& m = nm.impl();
    if (!m.query) return;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    ++m.stats.cornerSearches;
    const int n = s.corridor.findCorners(verts, flags, refs, kMaxCorners, m.query, &m.filter);
    Vector3 from = nextPosition();
    for (int i = 0; i < n; ++i) {
        const Vector3 c(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
        // Sums the legs from the agent onward: from (0,0,0) over (3,0,0) to (3,0,4) gives 3 + 4 =
        // 7.
        s.remaining += glm::length(c - from);
        s.corners.push_back(c);
        from = c;
    }
    if (s.corners.empty()) {
        // At the end of the corridor already.
        const float* t = s.corridor.getTarget();
        // Keeps one corner for an agent that has a path, so steering and remaining distance still
        // refer to the target.
        s.corners.emplace_back(t[0], t[1], t[2]);
        s.remaining = glm::length(s.corners.back() - nextPosition());
    }
}

void NavMeshAgent::Update() {
    AgentState& s = *state_;
    NavMesh& nm = mesh();
    NavMeshImpl& m = nm.impl();
    if (!m.nav && !nm.Ensure()) return;
    // Polygon references in the corridor belong to the old mesh and must not reach the new query.
    // The path flag and destination are saved first, because placeOnMesh clears the flag.
    if (s.placed && s.generation != m.generation) {
        // A new mesh: keep walking to the same destination on it.
        const bool had = s.hasPath;
        const Vector3 dest = s.destination;
        s.hasPath = false;
        if (placeOnMesh() && had) SetDestination(dest);
    }
    if (!s.placed && !placeOnMesh()) return;
    const float dt = time().deltaTime;
    Transform& t = transform();

    // Follow the transform when something else moved it.
    const Vector3 at = t.position();
    const Vector3 tpos = at - Vector3(0, baseOffset, 0);
    // The agent's own last write is recognised by lastSet and ignored. Otherwise a push of 0.3
    // slides the corridor along and keeps the path, while a jump of 5 exceeds kTeleport and leads
    // to a new placement and search.
    if (!updatePosition || !s.lastSetValid || glm::length(at - s.lastSet) > 1e-4f) {
        if (glm::length(tpos - nextPosition()) > kTeleport) {
            const bool had = s.hasPath;
            const Vector3 dest = s.destination;
            s.hasPath = false;
            if (!placeOnMesh()) return;
            if (had) SetDestination(dest);
        } else if (glm::length(tpos - nextPosition()) > 1e-4f) {
            s.corridor.movePosition(&tpos.x, m.query, &m.filter);
            s.cornersFresh = false;
        }
    }

    // Steered by the corners from where the agent stands; found here only
    // if nothing asked for them since the agent last moved.
    const Vector3 before = nextPosition();
    replanCorners();
    Vector3 toward(0.0f), desired(0.0f);  // as desiredVelocity()
    float toCorner = 0.0f;
    if (s.hasPath && !isStopped && !s.corners.empty() && s.remaining > stoppingDistance) {
        toward = s.corners.front() - before;
        toCorner = glm::length(toward);
        if (toCorner > 1e-5f) desired = toward * (speed / toCorner);
    }
    s.desired = desired;
    NavCrowd& crowd = m.crowd;
    // Stays -1 if avoidance is off or the agent missed this frame's snapshot, for example when
    // enabled after BeginFrame. It then walks straight to its corner.
    const int me = avoidance && s.crowdFrame == crowd.frame ? s.crowdIndex : -1;
    if (updatePosition) {
        if (toCorner > 1e-5f && dt > 0.0f) {
            // Limits the step to the corner: speed 3.5 over 0.02 s is 0.07, but a corner 0.05 away
            // allows 0.05. Overshooting would make the agent swing back and forth around it.
            Vector3 step = toward * (std::min(speed * dt, toCorner) / toCorner);
            if (me >= 0) {
                // Bent around the neighbours; never farther than the next corner.
                uint64_t drawn = 0;
                const Vector3 v = crowd.avoid(me, desired, speed, drawn);
                if (drawn) ++m.stats.avoidanceSteps;
                step = v * dt;
                const float len = glm::length(step);
                if (len > toCorner) step *= toCorner / len;
            }
            const Vector3 next = before + step;
            // The mesh may stop the step short, so the code below reads nextPosition() again
            // instead of using next.
            s.corridor.movePosition(&next.x, m.query, &m.filter);
            s.cornersFresh = false;
            if (me >= 0) {
                // Out of anybody it still overlaps; standing agents are not pushed by walkers this way.
                const Vector3 apart = crowd.separate(me, nextPosition());
                if (glm::length(apart - nextPosition()) > 1e-5f) s.corridor.movePosition(&apart.x, m.query, &m.filter);
            }
        }
        // The corridor keeps its position on the mesh's surface (heights included).
        t.setPosition(nextPosition() + Vector3(0, baseOffset, 0));
        // Read back from the transform rather than computed, so that rounding under a parent does
        // not look like an outside move in the next Update. Without a parent the local position is
        // the world position.
        s.lastSet = t.parent() ? t.position() : t.localPosition();
        s.lastSetValid = true;
    }
    // Measured from the distance actually covered, so an agent held up by a mesh edge reports less
    // than its speed: 0.05 in 0.02 s is 2.5. A zero dt gives zero instead of a division by zero.
    s.velocity = dt > 0.0f ? (nextPosition() - before) / dt : Vector3(0.0f);
    if (me >= 0) {
        // Agents updated later in the same frame thus avoid this one where it is now, not where
        // the snapshot had it.
        NavCrowd::Entry& e = crowd.entries[static_cast<size_t>(me)];
        e.pos = nextPosition();
        e.vel = s.velocity;
        e.desired = desired;
    }

    if (updateRotation) {
        // With updatePosition off the corridor does not advance here and velocity is zero, so the
        // facing comes from the desired direction.
        Vector3 look = updatePosition ? s.velocity : desired;
        look.y = 0.0f;
        if (glm::length(look) > 1e-3f) {
            const Quaternion want = math::LookRotation(glm::normalize(look));
            const Quaternion have = t.rotation();
            // A quaternion and its negative are the same rotation, so abs picks the shorter turn,
            // at most 180 degrees. min keeps rounding above 1 from making acos return NaN.
            const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(want, have)))));
            const float maxTurn = angularSpeed * dt;
            // The fraction of the turn allowed this frame: 90 degrees to go at 120 degrees per
            // second and dt 0.02 allows 2.4, a share of about 0.027. The tiny-angle case avoids
            // dividing by almost zero.
            const float share = angle <= maxTurn || angle < 1e-3f ? 1.0f : maxTurn / angle;
            t.setRotation(glm::slerp(have, want, share));
        }
    }
}

// The strings are registered names, independent of the C++ identifiers, so renaming a member does
// not change them.
VEX_COMPONENT(NavMeshAgent, Component) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("updatePosition", &NavMeshAgent::updatePosition);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
    t.field("isStopped", &NavMeshAgent::isStopped);
    t.field("baseOffset", &NavMeshAgent::baseOffset);
    t.field("radius", &NavMeshAgent::radius);
    t.field("height", &NavMeshAgent::height);
    t.field("avoidance", &NavMeshAgent::avoidance);
    t.method("ResetPath", &NavMeshAgent::ResetPath);
    t.method("pathSearchCount", &NavMeshAgent::pathSearchCount);
    t.method("replanCount", &NavMeshAgent::replanCount);
}

}  // namespace vex
