// Local avoidance between agents: neighbours from a proximity grid, the step
// bent by Detour's velocity-obstacle sampler, overlaps pushed apart.
#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMeshInternal.h"

namespace vex {

// Without a sampler the crowd still works: avoid then returns the desired velocity unchanged.
NavCrowd::NavCrowd() {
    sampler = dtAllocObstacleAvoidanceQuery();
    if (sampler &&
        !sampler->init(kMaxNeighbours, 4)) {  // walls are left to the corridor; a few slots avoid a zero-byte block
        dtFreeObstacleAvoidanceQuery(sampler);
        sampler = nullptr;
    }
    // Detour crowd's medium quality: a coarse fan refined twice.
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
}

NavCrowd::~NavCrowd() {
    if (grid) dtFreeProximityGrid(grid);
    if (sampler) dtFreeObstacleAvoidanceQuery(sampler);
}

// Starts a new round and must come before add. The grid is kept between rounds and replaced only
// when it is too small: 100 agents ask for 416 slots. If it can't be made, add returns -1 and the
// next call tries again.
void NavCrowd::begin(long frameNumber, size_t count) {
    frame = frameNumber;
    entries.clear();
    // The cached neighbour list holds indices into the entries just cleared, so it must not be
    // reused.
    lastSelf = -1;
    const int want = static_cast<int>(std::min<size_t>(count, 60000)) * 4 + 16;
    if (!grid || gridCapacity < want) {
        if (grid) dtFreeProximityGrid(grid);
        grid = dtAllocProximityGrid();
        gridCapacity = want;
        if (grid && !grid->init(want, kCellSize)) {
            dtFreeProximityGrid(grid);
            grid = nullptr;
        }
    }
    if (grid) grid->clear();
}

int NavCrowd::add(const Entry& e) {
    // The limit keeps every id within the unsigned short the grid stores.
    if (!grid || entries.size() >= 60000) return -1;
    // The id is the entry's index, which is how neighbours gets from a grid item back to its
    // entry.
    const int id = static_cast<int>(entries.size());
    entries.push_back(e);
    grid->addItem(static_cast<unsigned short>(id), e.pos.x - e.radius, e.pos.z - e.radius, e.pos.x + e.radius,
                  e.pos.z + e.radius);
    return id;
}

// Fills out with ids, nearest first, so it needs room for kMaxNeighbours. The grid hands over at
// most 32 candidates, and the nearest are picked from those.
int NavCrowd::neighbours(int self, int* out) const {
    if (!grid || self < 0 || self >= static_cast<int>(entries.size())) return 0;
    const Entry& me = entries[static_cast<size_t>(self)];
    const float range = me.radius * kQueryRadii;
    unsigned short ids[32];
    const int found = grid->queryItems(me.pos.x - range, me.pos.z - range, me.pos.x + range, me.pos.z + range, ids, 32);
    float dist[kMaxNeighbours];
    int n = 0;
    for (int i = 0; i < found; ++i) {
        const int id = ids[i];
        if (id == self) continue;
        const Entry& other = entries[id];
        if (!other.alive) continue;
        const Vector3 d = other.pos - me.pos;
        // Skips agents on another level: two agents of height 2 ignore each other once they are 2
        // or more apart vertically.
        if (std::abs(d.y) >= (me.height + other.height) * 0.5f) continue;
        const float d2 = d.x * d.x + d.z * d.z;
        // The grid was asked for a square; this trims its corners to a circle.
        if (d2 > range * range) continue;
        // Insertion into the nearest few.
        int at = n;
        while (at > 0 && dist[at - 1] > d2) --at;
        if (at >= kMaxNeighbours) continue;
        // Adding 2 to squared distances 1, 4, 9 shifts 4 and 9 back one place. In a full list the
        // farthest drops off.
        const int last = std::min(n, kMaxNeighbours - 1);
        for (int j = last; j > at; --j) {
            dist[j] = dist[j - 1];
            out[j] = out[j - 1];
        }
        dist[at] = d2;
        out[at] = id;
        n = std::min(n + 1, kMaxNeighbours);
    }
    return n;
}

Vector3 NavCrowd::avoid(int self, const Vector3& desired, float maxSpeed, uint64_t& samples) {
    int* near = lastNear;
    const int n = neighbours(self, near);
    // Remembered even when there is nothing to avoid, so separate can reuse the result for the
    // same agent.
    lastSelf = self;
    lastCount = n;
    if (n == 0 || !sampler) return desired;
    const Entry& me = entries[static_cast<size_t>(self)];
    sampler->reset();
    for (int i = 0; i < n; ++i) {
        const Entry& o = entries[static_cast<size_t>(near[i])];
        // Detour reads three floats from each address, so x, y and z must lie next to each other
        // in Vector3.
        sampler->addCircle(&o.pos.x, o.radius, &o.vel.x, &o.desired.x);
    }
    Vector3 chosen(0.0f);
    samples += static_cast<uint64_t>(
        sampler->sampleVelocityAdaptive(&me.pos.x, me.radius, maxSpeed, &me.vel.x, &desired.x, &chosen.x, &params));
    return chosen;
}

// Measures from the given position, which may differ from the agent's entry, against the others'
// positions as they were added. It returns the moved position and leaves the entries alone.
Vector3 NavCrowd::separate(int self, const Vector3& pos) const {
    int found[kMaxNeighbours];
    const int* near = found;
    int n = 0;
    if (self == lastSelf) {
        near = lastNear;
        n = lastCount;
    } else {
        n = neighbours(self, found);
    }
    const Entry& me = entries[static_cast<size_t>(self)];
    Vector3 push(0.0f);
    for (int i = 0; i < n; ++i) {
        const Entry& o = entries[static_cast<size_t>(near[i])];
        Vector3 d = pos - o.pos;
        d.y = 0.0f;
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        const float overlap = me.radius + o.radius - dist;
        if (overlap <= 0.0f) continue;
        // Exactly on top of each other: step aside to the agent's right.
        const Vector3 away = dist > 1e-4f ? d / dist : Vector3(me.desired.z, 0.0f, -me.desired.x);
        const float len = glm::length(away);
        // Two agents on the same spot have no direction to part in if this one has no desired
        // velocity, so it isn't pushed.
        if (len < 1e-6f) continue;
        const bool otherMoves = glm::length(o.desired) > 1e-3f;
        // With an overlap of 0.2, this agent gives way by 0.1 if the other wants to move too, and
        // by the full 0.2 if the other stands still.
        push += away / len * overlap * (otherMoves ? 0.5f : 1.0f);
    }
    return pos + push;
}

}  // namespace vex
