// Ray casts: length limit, first collider on the way, layer masks, triggers.
#include <random>

#include "PhysicsFixture.h"

namespace vex::test {
namespace {

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, LengthLimitDecidesWhetherTheTargetIsSeen) {
    // The soldier's vision ray is 14 long; the player's capsule front faces it.
    struct Case {
        float distance;
        bool hit;
    };
    for (const Case c : {Case{14.5f, false}, Case{13.9f, true}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.distance);
        Engine e;
        GameObject* player = e.CreateGameObject("Player");
        player->setTag("Player");
        auto* cap = player->AddComponent<CapsuleCollider>();
        cap->radius = 0.2f;
        cap->height = 1.6f;
        // Place the capsule so that its surface is `distance` from the eye.
        player->transform().setPosition(Vector3(0, 0, c.distance + 0.2f));
        RaycastHit hit;
        const bool got = Physics::Raycast(e, Vector3(0), Vector3(0, 0, 1), 14.0f, hit);
        EXPECT_EQ(got, c.hit);
        if (got) {
            EXPECT_EQ(hit.gameObject, player);
            EXPECT_EQ(hit.collider, cap);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        }
    }
}

TEST_F(RaycastTest, FirstColliderOnTheWayWins) {
    Box("Far", Vector3(0, 0, 8));
    GameObject* wall = Box("Wall", Vector3(0, 0, 4));
    Box("Behind", Vector3(0, 0, -4));  // behind the origin: never hit
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 2), 20.0f, hit));  // direction need not be unit
    EXPECT_EQ(hit.gameObject, wall);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(RaycastTest, LayersAndTriggers) {
    GameObject* near = Box("Near", Vector3(0, 0, 2));
    GameObject* trigger = Box("Zone", Vector3(0, 0, 4), Vector3(1.0f), true);
    GameObject* far = Box("Far", Vector3(0, 0, 6));
    struct Case {
        const char* name;
        int nearLayer;
        int triggerLayer;
        unsigned mask;
        GameObject* expected;
    };
    const Case cases[] = {
        {"nearest on the default layer", 0, 0, Physics::DefaultRaycastLayers, near},
        {"ignore-raycast layer skipped by default", 2, 0, Physics::DefaultRaycastLayers, trigger},
        {"triggers are seen", 2, 10, Physics::DefaultRaycastLayers, trigger},
        {"trigger on an excluded layer", 2, 10, Physics::DefaultRaycastLayers & ~Physics::LayerBit(10), far},
        {"ignore-raycast layer hit when asked", 2, 0, Physics::AllLayers, near},
        {"mask of one layer", 8, 0, Physics::LayerBit(0), trigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        near->setLayer(c.nearLayer);
        trigger->setLayer(c.triggerLayer);
        Step(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit, c.mask));
        EXPECT_EQ(hit.gameObject, c.expected);
    }
    {
        near->setLayer(2);
        trigger->setLayer(0);
        Step(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.gameObject, far);
    }
    far->setLayer(2);
    near->setLayer(2);
    trigger->setLayer(2);
    Step(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit));
}

TEST_F(RaycastTest, RayStartingInsideAColliderSeesPastIt) {
    // Eye points sit inside the NPC's own capsule and vision cube.
    struct Case {
        const char* name;
        void (*make)(GameObject&);
    };
    const Case cases[] = {
        {"capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->radius = 0.3f; }},
        {"box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }},
        {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>(); }},
        {"box on a body",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>();
             o.AddComponent<Rigidbody>()->isKinematic = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        c.make(*e.CreateGameObject("Npc"));
        GameObject* player = e.CreateGameObject("Player");
        player->transform().setPosition(Vector3(0, 0, 5));
        player->AddComponent<BoxCollider>();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(e, Vector3(0, 0.3f, 0), Vector3(0, 0, 1), 14.0f, hit));
        EXPECT_EQ(hit.gameObject, player);
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
}

TEST_F(RaycastTest, HitsBodiesAndMovedColliders) {
    GameObject* crate = Box("Crate", Vector3(0, 0, 5));
    Body(crate, false);
    GameObject* door = Box("Door", Vector3(3, 0, 2));
    Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit));
    EXPECT_EQ(hit.gameObject, crate);
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    // A static collider whose transform moves is seen where it is now.
    door->transform().setPosition(Vector3(0, 0, 2));
    Step(1);
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit));
    EXPECT_EQ(hit.gameObject, door);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Moved again after some steps (static colliders are left alone by the steps until
    // they move): seen where it went, and no longer where it was.
    Step(20);
    door->transform().setPosition(Vector3(0, 0, -3));
    Step(1);
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 20.0f, hit));
    EXPECT_EQ(hit.gameObject, crate);
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, -1), 20.0f, hit));
    EXPECT_EQ(hit.gameObject, door);
}

// Rays through a crowd of resting and drifting balls (both of the
// broadphase's trees) find the same nearest ball as testing every ball along
// the ray.
TEST_F(RaycastTest, ThroughACrowdTheNearestBallWins) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-10.0f, 10.0f), size(0.15f, 0.7f), jitter(-0.3f, 0.3f);
    struct Ball {
        GameObject* object;
        float radius;
    };
    std::vector<Ball> balls;
    // A 9 x 9 grid 2.2 apart (no two touch); every other ball drifts slowly, so the resting
    // ones settle in the resting tree and the drifting ones stay in the moving one.
    for (int i = 0; i < 81; ++i) {
        GameObject* ball = engine.CreateGameObject("Ball" + std::to_string(i));
        ball->transform().setPosition(
            Vector3((i % 9 - 4) * 2.2f + jitter(random), jitter(random), (i / 9 - 4) * 2.2f + jitter(random)));
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->radius = size(random);
        if (i % 2) Body(ball, false)->setVelocity(Vector3(0.3f, 0, 0.2f));
        balls.push_back({ball, sphere->radius});
    }
    Step(5);
    int checked = 0, hits = 0;
    for (int r = 0; r < 300; ++r) {
        const Vector3 origin(at(random) * 1.5f, jitter(random), at(random) * 1.5f);
        const Vector3 dir = glm::normalize(Vector3(at(random), at(random) * 0.02f, at(random)));
        // Every ball; rays that start inside one or graze one (within 1 cm) are left out.
        float nearest = 25.0f;
        GameObject* expected = nullptr;
        bool unclear = false;
        for (const Ball& b : balls) {
            const Vector3 toCentre = b.object->transform().position() - origin;
            const float along = glm::dot(toCentre, dir);
            const float miss = glm::length(toCentre - dir * along);
            unclear =
                unclear || glm::length(toCentre) < b.radius + 0.01f || (along > 0 && std::abs(miss - b.radius) < 0.01f);
            if (along <= 0 || miss >= b.radius) continue;
            const float enter = along - std::sqrt(b.radius * b.radius - miss * miss);
            if (enter < nearest) {
                nearest = enter;
                expected = b.object;
            }
        }
        if (unclear) continue;
        ++checked;
        RaycastHit hit;
        const bool got = Physics::Raycast(engine, origin, dir, 25.0f, hit);
        SCOPED_TRACE("ray " + std::to_string(r));
        ASSERT_EQ(got, expected != nullptr);
        if (!got) continue;
        ++hits;
        EXPECT_EQ(hit.gameObject, expected);
        EXPECT_NEAR(hit.distance, nearest, 0.01f);
    }
    EXPECT_GT(checked, 250);
    EXPECT_GT(hits, 100);  // the crowd is dense enough to test the cut
}

TEST_F(RaycastTest, DegenerateRaysMiss) {
    Box("Wall", Vector3(0, 0, 2));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(engine, Vector3(0), Vector3(0), 10.0f, hit));
    EXPECT_FALSE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 0.0f, hit));
    EXPECT_FALSE(Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), -5.0f, hit));
}

TEST_F(RaycastTest, RaysAndCollidersAppearInTheDebugView) {
    Box("Wall", Vector3(0, 0, 2));
    Box("Zone", Vector3(5, 0, 0), Vector3(1.0f), true);
    RaycastHit hit;
    Physics::Raycast(engine, Vector3(0), Vector3(0, 0, 1), 10.0f, hit);
    const DebugLines lines = engine.system<PhysicsWorld>().debugLines();
    auto count = [&](DebugLine::Kind k) {
        return std::count_if(lines.begin(), lines.end(), [&](const DebugLine& l) { return l.kind == k; });
    };
    EXPECT_EQ(count(DebugLine::Kind::Collider), 12);
    EXPECT_EQ(count(DebugLine::Kind::Trigger), 12);
    EXPECT_EQ(count(DebugLine::Kind::RayHit), 1);
    Step(1);  // rays are those of the current frame
    EXPECT_EQ(engine.system<PhysicsWorld>().debugLines().size(), 24u);
}

}  // namespace
}  // namespace vex::test
