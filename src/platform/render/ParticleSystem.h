// A particle effect: small camera-facing dots emitted from the object's
// position at a rate and in bursts, flying out in a cone around a direction,
// falling with gravity, growing or shrinking and changing colour over their
// life. The simulation runs in Update (headless too, so tests and scripts see
// the particles); the desktop window draws them. Particles live in the world:
// once emitted they do not follow the emitter.
//
// Content (every field optional):
//   {"type": "ParticleSystem", "fields": {
//     "emitting": true,        emission on (false: the living particles die out, no new ones)
//     "duration": 1.0,         seconds of one cycle; bursts repeat each cycle when looping
//     "looping": true,
//     "rateOverTime": 40,      particles a second while emitting
//     "bursts": [{"time": 0, "count": 30}],   extra particles at a time of the cycle
//     "lifetime": [0.6, 1.0],  seconds, drawn between the two for each particle
//     "speed": [1.5, 3.0],     metres a second at emission
//     "direction": [0, 1, 0],  in the object's space; particles leave within spreadAngle of it
//     "spreadAngle": 25,       degrees (180: every direction)
//     "gravity": 1.0,          times 9.81 m/s² downwards
//     "size": [0.08, 0.02],    metres across at birth and at death
//     "startColor": [0.6, 0.02, 0.02, 1], "endColor": [0.3, 0, 0, 0],  blended over the life
//     "maxParticles": 500,     emission waits while this many live
//     "seed": 1                the effect's own random numbers (the game's shared generator is untouched)
//   }}
#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 0;
};

template <>
struct FieldCodec<ParticleBurst> {
    static std::string kind() { return "burst"; }
    static bool load(ParticleBurst& b, const Data& d, LoadContext& ctx);
    static Data save(const ParticleBurst& b);
    static void copy(const ParticleBurst& s, ParticleBurst& d, const Remap&) { d = s; }
};

struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float age = 0;       // seconds since emission
    float lifetime = 1;  // seconds it lives
};

class ParticleSystem : public Component {
public:
    bool emitting = true;
    float duration = 1.0f;
    bool looping = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    Vector2 lifetime{1.0f, 1.0f};
    Vector2 speed{1.0f, 1.0f};
    Vector3 direction{0, 1, 0};
    float spreadAngle = 25.0f;
    float gravity = 0.0f;
    Vector2 size{0.1f, 0.1f};
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    int maxParticles = 1000;
    int seed = 1;

    // Emission on (restarting the cycle when it was off) and off; the game's "emission enabled".
    void Play();
    void Stop();
    void setEmission(bool on);
    // Emits `count` particles at once, whether emitting or not.
    void Emit(int count);
    // Removes every living particle.
    void Clear();
    // Advances the effect by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Colour and size of a particle at its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    // Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    void Update() override;

private:
    float random01();
    void emitOne(const Matrix4& world);

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float rateCarry_ = 0;    // fraction of a particle owed by the rate
    bool finished_ = false;  // a non-looping cycle ran out
    uint32_t rng_ = 0;
    bool seeded_ = false;
};

}  // namespace vex
