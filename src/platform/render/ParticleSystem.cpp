// Particle effects; see ParticleSystem.h.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Keys that are absent leave the burst's present values alone, and an unknown key fails the load.
// A failure can leave the burst partly filled, because fields are written as they are met.
bool FieldCodec<ParticleBurst>::load(ParticleBurst& b, const Data& d, LoadContext& ctx) {
    if (!d.isObject())
        return ctx.fail(std::string("expected a burst object {\"time\", \"count\"}, got ") + d.kindName());
    for (auto& [k, v] : d.asObject()) {
        if (k == "time") {
            if (!FieldCodec<float>::load(b.time, v, ctx)) return false;
        } else if (k == "count") {
            if (!FieldCodec<int>::load(b.count, v, ctx)) return false;
        } else {
            return ctx.fail("unknown burst key '" + k + "'");
        }
    }
    // Zero is accepted and simply emits nothing.
    if (b.count < 0) return ctx.fail("burst count " + std::to_string(b.count) + " is negative");
    return true;
}

Data FieldCodec<ParticleBurst>::save(const ParticleBurst& b) {
    return Data(Data::Object{{"time", FieldCodec<float>::save(b.time)}, {"count", FieldCodec<int>::save(b.count)}});
}

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// The seed is read at the first draw only, so changing it later has no effect on this effect's
// sequence. Play and Clear do not restart the sequence either.
float ParticleSystem::random01() {
    if (!seeded_) {
        rng_ = static_cast<uint32_t>(seed) * 2654435761u + 0x9e3779b9u;
        // Zero is the one state xorshift cannot leave: every later draw would be 0 too.
        if (rng_ == 0) rng_ = 1;
        seeded_ = true;
    }
    // xorshift32: cheap, and the effect's own, so the game's random draws stay as they were.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and its largest value is
    // 16777215/16777216. Dividing all 32 bits could round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Calling this on a running effect changes nothing, so it can be repeated every frame. After Stop,
// or once a non-looping cycle has run out, it starts again from time 0 with its bursts; particles
// still alive stay.
void ParticleSystem::Play() {
    if (!emitting || finished_) {
        cycleTime_ = 0;
        rateCarry_ = 0;
    }
    emitting = true;
    finished_ = false;
}

// The cycle clock keeps its value here and is reset by Play. Setting the emitting field directly
// instead resumes the cycle where it stood.
void ParticleSystem::Stop() { emitting = false; }

void ParticleSystem::setEmission(bool on) {
    if (on)
        Play();
    else
        Stop();
}

void ParticleSystem::Clear() { particles_.clear(); }

// At the cap this returns before drawing random numbers, so a refused particle does not advance
// the sequence.
void ParticleSystem::emitOne(const Matrix4& world) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    p.position = Vector3(world[3]);
    // A direction within the spread cone around `direction`, uniform over the cone's cap.
    Vector3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vector3(0, 1, 0);
    // The w of 0 applies the object's rotation and scale but not its position; normalizing again
    // takes the scale's effect on length out, so speed stays in metres a second.
    axis = glm::normalize(Vector3(world * Vector4(axis, 0)));
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * kPi / 180.0f;
    // Drawing the cosine evenly, not the angle, spreads particles evenly over the cap instead of
    // crowding its centre. With a spread of 25 degrees the cosine runs from 1 to about 0.906, and
    // a draw of 0.5 gives about 0.953, or 17.6 degrees off the axis.
    const float cosTheta = lerp(1.0f, std::cos(spread), random01());
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = 2 * kPi * random01();
    // The helper axis is switched when the direction is nearly vertical, since a cross product of
    // near-parallel vectors is close to zero and cannot be normalized.
    const Vector3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vector3(0, 1, 0)))
                                              : glm::normalize(glm::cross(axis, Vector3(1, 0, 0)));
    const Vector3 v = glm::cross(axis, u);
    const Vector3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    p.velocity = dir * lerp(speed.x, speed.y, random01());
    // The floor keeps the lifetime above zero, which colorOf and sizeOf divide by.
    p.lifetime = std::max(lerp(lifetime.x, lifetime.y, random01()), 0.001f);
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    const Matrix4 world = transform().localToWorldMatrix();
    for (int i = 0; i < count; ++i) emitOne(world);
}

// Living particles advance before new ones are emitted, so a new particle keeps age 0 and its
// starting position until the next call.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age, move and fall; the dead leave (order is kept, so drawing stays stable).
    const Vector3 fall(0, -kGravity * gravity * dt, 0);
    // Survivors are packed towards the front in place; the write index never passes the particle
    // being read.
    size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += fall;
        p.position += p.velocity * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    if (!emitting || finished_) return;
    const Matrix4 world = transform().localToWorldMatrix();
    // A zero duration would give stretches of no length, and a looping effect would never use up
    // its time in the loop below.
    const float cycle = std::max(duration, 0.001f);
    float from = cycleTime_, left = dt;
    while (left > 0) {
        // One stretch up to the end of the cycle at most, so every cycle's bursts fire once:
        // those in (from, to], and those at time 0 when the stretch starts the cycle.
        const float step = std::min(left, cycle - from);
        // With a duration of 1, a clock at 0.9 and a dt of 0.3, the stretches are 0.9 to 1.0 and
        // then 0 to 0.2. A burst at 1.0 fires in the first, one at 0 in the second.
        const float to = from + step;
        for (const ParticleBurst& b : bursts)
            if ((b.time > from || (from == 0 && b.time <= 0)) && b.time <= to)
                for (int i = 0; i < b.count; ++i) emitOne(world);
        rateCarry_ += std::max(rateOverTime, 0.0f) * step;
        // At 40 a second and steps of 0.016 each step adds 0.64: the first emits none, the second
        // reaches 1.28, emits one and carries 0.28 on.
        const int n = static_cast<int>(rateCarry_ + 1e-4f);  // sums of frame times fall a hair short
        rateCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) emitOne(world);
        left -= step;
        from = to;
        if (from >= cycle) {
            if (!looping) {
                // The rest of dt is dropped, and later calls only age the living particles until
                // Play clears the flag.
                finished_ = true;
                from = cycle;
                break;
            }
            from = 0;  // the next stretch (or frame) starts the next cycle, with its bursts at time 0
        }
    }
    cycleTime_ = from;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return Color{lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
                 lerp(startColor.b, endColor.b, t), lerp(startColor.a, endColor.a, t)};
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return lerp(size.x, size.y, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleSystem::Update() { Simulate(time().deltaTime); }

// The living particles, cycle clock, rate carry and random state are not registered as fields
// here.
VEX_COMPONENT(ParticleSystem, Component) {
    t.field("emitting", &ParticleSystem::emitting);
    t.field("duration", &ParticleSystem::duration);
    t.field("looping", &ParticleSystem::looping);
    t.field("rateOverTime", &ParticleSystem::rateOverTime);
    t.field("bursts", &ParticleSystem::bursts);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("speed", &ParticleSystem::speed);
    t.field("direction", &ParticleSystem::direction);
    t.field("spreadAngle", &ParticleSystem::spreadAngle);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("size", &ParticleSystem::size);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("seed", &ParticleSystem::seed);
    t.method("Play", &ParticleSystem::Play);
    t.method("Stop", &ParticleSystem::Stop);
    t.method("Clear", &ParticleSystem::Clear);
    t.method("Emit", &ParticleSystem::Emit);
    t.method("setEmission", &ParticleSystem::setEmission);
}

}  // namespace vex
