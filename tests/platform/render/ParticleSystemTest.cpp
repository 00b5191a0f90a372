// Particle effects simulated headless: emission on and off, bursts per cycle,
// lifetime, speed, gravity, colour and size over life, the particle cap, the
// content format, and the game's shared random numbers left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

// The tests drive the effect by hand through Simulate() in fixed steps, so the expected counts
// follow from rate, life and elapsed time. UpdateRunsOnTheFramesGameTime goes through engine
// frames instead.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = engine.CreateGameObject("Effect");
        ps = o->AddComponent<ParticleSystem>();
        // No emission by rate and a life far longer than a test run: unless a test sets its own
        // values, the count is exactly what its bursts or Emit() calls added.
        ps->rateOverTime = 0;
        ps->lifetime = Vector2(100, 100);
        engine.Frame(0);
    }
    // Runs `seconds` of simulation in steps of `step`.
    void run(float seconds, float step = 0.02f) {
        // The slack of 1e-4 absorbs float drift in t. Ten additions of 0.02 may end just below
        // 0.2, and without it an eleventh step would run and shift the counts. Steps are whole, so
        // a time that is no multiple of the step overshoots.
        for (float t = 0; t < seconds - 1e-4f; t += step) ps->Simulate(step);
    }
    Engine engine;
    ParticleSystem* ps = nullptr;
};

// At ten a second, 0.2 s gives 2. With a life of 0.5 s the count settles at 5. After Stop(), 0.2 s
// later, just those born in the last 0.3 s of emission remain, which is 3, and another 0.4 s
// outlasts them too. Emission for 0.3 s then gives 3, and Emit(4) makes 7.
TEST_F(Particles, RateEmitsWhileOnAndTheLivingDieOutWhenOff) {
    ps->rateOverTime = 10;
    ps->lifetime = Vector2(0.5f, 0.5f);
    run(0.2f);
    EXPECT_EQ(ps->particleCount(), 2);
    run(1.0f);
    EXPECT_EQ(ps->particleCount(), 5);  // half a second of life at ten a second
    ps->Stop();
    run(0.2f);
    EXPECT_EQ(ps->particleCount(), 3);  // no new ones; the oldest die
    run(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->setEmission(true);
    run(0.3f);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Emit(4);  // at once, on or off
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(Particles, BurstsFireOncePerCycle) {
    ps->duration = 1;
    // One cycle of 1 s yields 5 + 3 = 8 particles.
    ps->bursts = {ParticleBurst{0, 5}, ParticleBurst{0.5f, 3}};
    struct Case {
        const char* what;
        bool looping;
        float seconds, step;
        int expected;
    };
    // At 2.3 s two full cycles have given 16 and the third its first burst of 5, hence 21. The
    // single step of 2.3 s must reach the same number, so a step has to fire the bursts of each
    // cycle it crosses. Without looping the count stays at the 8 of one cycle.
    const Case cases[] = {
        {"first cycle, small steps", true, 0.9f, 0.1f, 8},          {"into the third cycle", true, 2.3f, 0.1f, 21},
        {"into the third cycle in one step", true, 2.3f, 2.3f, 21}, {"not looping", false, 2.5f, 0.1f, 8},
        {"before the second burst", true, 0.4f, 0.02f, 5},
    };
    for (const Case& c : cases) {
        // Particles live 100 s here, so those of the previous case would still be counted without
        // this.
        ps->Clear();
        ps->looping = c.looping;
        ps->Stop();
        ps->Play();  // a fresh cycle
        run(c.seconds, c.step);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    }
}

TEST_F(Particles, FlyWithSpeedAndGravityInTheWorld) {
    ps->direction = Vector3(0, 0, 1);  // the object's forward...
    ps->spreadAngle = 0;
    ps->speed = Vector2(2, 2);
    ps->gravity = 1;
    ps->gameObject().transform().setPosition(Vector3(1, 5, 0));
    ps->gameObject().transform().setEulerAngles(Vector3(0, 90, 0));  // ...turned to +X
    ps->Emit(1);
    ps->gameObject().transform().setPosition(Vector3(50, 0, 0));  // emitted particles stay in the world
    // Stepped integration of gravity can be off by about g * t * step / 2. With 0.001 that is
    // 0.0025, inside the tolerance of 0.01; with the usual 0.02 it would be about 0.05 and fail.
    const float step = 0.001f;
    run(0.5f, step);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // Two units a second for 0.5 s from x = 1 ends at 2. The height falls by 0.5 * 9.81 * 0.25,
    // from 5 to about 3.77.
    EXPECT_NEAR(p.position.x, 1 + 2 * 0.5f, 1e-3);
    EXPECT_NEAR(p.position.y, 5 - 0.5f * 9.81f * 0.25f, 0.01);
    EXPECT_NEAR(p.position.z, 0, 1e-3);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.01);

    // Spread: every direction within the cone around the turned axis.
    ps->Clear();
    ps->gravity = 0;
    ps->spreadAngle = 30;
    ps->Emit(200);
    // The widest angle, in degrees, is bounded from both sides: 30.01 leaves room for rounding in
    // acos, and more than 20 shows that the directions fill the cone instead of clustering near
    // its axis.
    float widest = 0;
    for (const Particle& q : ps->particles())
        widest = std::max(widest, std::acos(glm::dot(glm::normalize(q.velocity), Vector3(1, 0, 0))) * 57.29578f);
    EXPECT_LE(widest, 30.01f);
    EXPECT_GT(widest, 20.0f);
}

TEST_F(Particles, ColourAndSizeFollowTheLife) {
    ps->startColor = Color{1, 0, 0, 1};
    ps->endColor = Color{0, 0, 1, 0};
    ps->size = Vector2(0.4f, 0.1f);
    ps->lifetime = Vector2(2, 2);
    ps->Emit(1);
    struct Case {
        float age;
        Color color;
        float size;
    };
    // Colour and size are blended linearly by age / lifetime. Age 1.5 of 2 is 0.75 of the way: red
    // 1 - 0.75 = 0.25, blue 0.75, alpha 0.25, size 0.4 - 0.75 * 0.3 = 0.175.
    const Case cases[] = {
        {0, {1, 0, 0, 1}, 0.4f}, {1, {0.5f, 0, 0.5f, 0.5f}, 0.25f}, {1.5f, {0.25f, 0, 0.75f, 0.25f}, 0.175f}};
    for (const Case& c : cases) {
        // A copy, so the age can be set freely while the living particle stays at age 0 for the
        // run below.
        Particle p = ps->particles()[0];
        p.age = c.age;
        const Color got = ps->colorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-5) << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1e-5) << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1e-5) << c.age;
        EXPECT_NEAR(ps->sizeOf(p), c.size, 1e-5) << c.age;
    }
    run(2.01f);
    EXPECT_EQ(ps->particleCount(), 0);  // gone at the end of its life
}

TEST_F(Particles, CapHoldsAndTheGamesRandomNumbersStayTheirs) {
    ps->maxParticles = 50;
    ps->Emit(80);
    EXPECT_EQ(ps->particleCount(), 50);

    // The same seed is set twice. The first draw gives the expected value, and the draw after half
    // a second of emission must still be that first number, so a single shared draw by the effect
    // would break the equality.
    Random::InitState(42);
    const float expected = Random::Value();
    Random::InitState(42);
    ps->Clear();
    ps->rateOverTime = 500;
    run(0.5f);
    EXPECT_EQ(Random::Value(), expected);
}

TEST_F(Particles, UpdateRunsOnTheFramesGameTime) {
    ps->rateOverTime = 50;
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    // 30 frames of 1/60 s are 0.5 s, and 50 a second makes 25. One particle of tolerance covers
    // float rounding in the summed time.
    EXPECT_NEAR(ps->particleCount(), 25, 1);
    ps->setEnabled(false);  // a disabled effect stands still
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    EXPECT_NEAR(ps->particleCount(), 25, 1);
}

TEST(ParticleContent, SceneFilesSetEveryFieldAndBadBurstsAreRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vex-particles-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    Settings::Set("ASSETS_DIR", dir.string());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded.
    std::ofstream(dir / "scenes" / "Splash.json") << R"({"objects":[{"name":"Blood","components":[
        {"type":"ParticleSystem","fields":{"emitting":false,"duration":2,"looping":false,"rateOverTime":40,
         "bursts":[{"time":0,"count":30},{"time":0.5,"count":10}],"lifetime":[0.6,1.0],"speed":[1.5,3],
         "direction":[0,0,1],"spreadAngle":45,"gravity":1,"size":[0.08,0.02],
         "startColor":[0.6,0.02,0.02,1],"endColor":[0.3,0,0,0],"maxParticles":300,"seed":7}}]}]})";
    // The burst key is "amount" where "count" is expected; the load must fail and name both the
    // field and the key.
    std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects":[{"name":"Blood","components":[
        {"type":"ParticleSystem","fields":{"bursts":[{"time":0,"amount":30}]}}]}]})";
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("Splash")) << engine.scenes().lastError();
    auto* ps = engine.Find("Blood")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->emitting);
    EXPECT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[1].count, 10);
    EXPECT_FLOAT_EQ(ps->bursts[1].time, 0.5f);
    EXPECT_EQ(ps->lifetime, Vector2(0.6f, 1.0f));
    EXPECT_EQ(ps->direction, Vector3(0, 0, 1));
    EXPECT_EQ(ps->maxParticles, 300);
    EXPECT_EQ(ps->seed, 7);
    engine.Frame();
    EXPECT_EQ(ps->particleCount(), 0);  // emission off in the content
    ps->Play();
    engine.Frame();
    EXPECT_EQ(ps->particleCount(), 30);  // the burst at time 0 on switching it on

    EXPECT_FALSE(engine.scenes().LoadScene("Broken"));
    const std::string& err = engine.scenes().lastError();
    EXPECT_NE(err.find("bursts"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown burst key 'amount'"), std::string::npos) << err;
    // The override of ASSETS_DIR is process-wide, so it has to go before other tests run.
    Settings::ClearOverrides();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vex
