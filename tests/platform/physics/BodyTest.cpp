// Rigid bodies: gravity, kinematic, frozen axes, forces, contacts, resizing.
#include "PhysicsFixture.h"
#include "platform/physics/SpringJoint.h"

namespace vex::test {
namespace {

// Drops, pushes, drags and teleports bodies in a small engine and compares their poses and
// velocities with hand-computed values. SetUp lays a static floor whose top is at y = 0, so a box
// of height h rests with its centre at h / 2. Tests build objects with Box and Body, advance time
// with Step or RunSeconds in frames of 0.02 s, then read the transform back. Tables that need a
// world without the floor create an Engine of their own for each case.
class BodyTest : public PhysicsTest {
protected:
    GameObject* floor = nullptr;
    void SetUp() override { floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)); }
};

TEST_F(BodyTest, FallsOntoTheFloorAndRests) {
    GameObject* crate = Box("Crate", Vector3(0, 3, 0));
    Body(crate);
    engine.RunSeconds(3.0, 0.02f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(crate->GetComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

TEST_F(BodyTest, GravityAndKinematicToggles) {
    GameObject* o = Box("Player", Vector3(0, 5, 0), Vector3(0.5f));
    Rigidbody* rb = Body(o);
    Step(10);  // 0.2 s of free fall
    // The exact formula gives a drop of 0.196 m. Ten discrete steps that update velocity first
    // would give 9.81 * 0.0004 * 55 = 0.216 m, so the tolerance has to cover that 0.02 m.
    EXPECT_NEAR(o->transform().position().y, 5.0f - 0.5f * 9.81f * 0.2f * 0.2f, 0.03f);

    // Kinematic without gravity (the stealth kill): stays where it is put.
    rb->isKinematic = true;
    rb->useGravity = false;
    o->transform().setPosition(Vector3(1, 4, 0));
    Step(20);
    EXPECT_NEAR(o->transform().position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);

    // Gravity off, dynamic: floats with the velocity it has.
    rb->isKinematic = false;
    // The first fall reached about 1.96 m/s. If that speed came back after the kinematic phase,
    // these 20 steps would carry the box some 0.78 m away from y = 4.
    Step(20);
    EXPECT_NEAR(o->transform().position().y, 4.0f, 1e-3f);

    // Gravity back on: falls again.
    rb->useGravity = true;
    Step(10);
    // 0.2 s of fall from rest is about 0.2 m, which brings the box to roughly y = 3.8.
    EXPECT_LT(o->transform().position().y, 3.85f);
}

TEST_F(BodyTest, FrozenAxesDoNotMove) {
    struct Case {
        int constraints;
        Vector3 push;
        Vector3 spin;
        bool xMoves, yMoves, turns;
    };
    using namespace RigidbodyConstraints;
    // Gravity stays on here, so yMoves is true wherever Y is not frozen, even without a push. 112
    // is FreezeRotation given as a plain number, the form a scene file uses.
    const Case cases[] = {
        {None, {3, 0, 0}, {0, 3, 0}, true, true, true},
        {FreezePositionX, {3, 0, 0}, {0, 0, 0}, false, true, false},
        {FreezePositionY, {0, 0, 0}, {0, 0, 0}, false, false, false},
        {FreezeRotation, {3, 0, 0}, {0, 3, 0}, true, true, false},
        {112, {0, 0, 0}, {3, 3, 3}, false, true, false},
        {FreezeAll, {3, 0, 0}, {0, 3, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraints);
        // A new engine keeps earlier bodies out of the way and has no floor, so nothing but the
        // constraints can stop the motion.
        Engine e;
        GameObject* o = e.CreateGameObject("Body");
        o->transform().setPosition(Vector3(0, 10, 0));
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->constraints = c.constraints;
        e.RunFrames(1, 0.02f);
        rb->setVelocity(c.push);
        rb->setAngularVelocity(c.spin);
        // An unfrozen axis gets far past the 1e-3 thresholds: 3 m/s for 0.2 s is 0.6 m, and 3
        // rad/s is 0.6 rad.
        e.RunFrames(10, 0.02f);
        const Vector3 p = o->transform().position();
        EXPECT_EQ(std::abs(p.x) > 1e-3f, c.xMoves) << p.x;
        EXPECT_EQ(std::abs(p.y - 10.0f) > 1e-3f, c.yMoves) << p.y;
        EXPECT_EQ(glm::angle(o->transform().rotation()) > 1e-3f, c.turns);
    }
}

TEST_F(BodyTest, ForceModes) {
    // One fixed step each, gravity off, mass 2.
    struct Case {
        ForceMode mode;
        float expectedVelocity;
    };
    // Mass divides Force and Impulse; the step length scales Force and Acceleration. That gives
    // 0.62, 1.24, 31 and 62 m/s, so no two modes can be confused. With a mass of 1 they would
    // coincide in pairs.
    const Case cases[] = {
        {ForceMode::Force, 62.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 62.0f * 0.02f},
        {ForceMode::Impulse, 62.0f / 2.0f},
        {ForceMode::VelocityChange, 62.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine e;
        GameObject* o = e.CreateGameObject("Player");
        o->transform().setPosition(Vector3(0, 50, 0));
        o->AddComponent<CapsuleCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        rb->useGravity = false;
        e.RunFrames(1, 0.02f);
        rb->AddForce(Vector3(0, 62, 0), c.mode);
        // Run exactly one step: the expected values for Force and Acceleration hold for 0.02 s of
        // pushing.
        e.RunFrames(1, 0.02f);
        EXPECT_NEAR(rb->velocity().y, c.expectedVelocity, 1e-3f);
    }
}

TEST_F(BodyTest, DragSlowsTheBody) {
    GameObject* o = Box("Handle", Vector3(0, 5, 0), Vector3(0.2f));
    Rigidbody* rb = Body(o, false);
    rb->drag = 3.0f;
    Step(1);
    rb->setVelocity(Vector3(5, 0, 0));
    // Exponential decay leaves 5 * e^-3 = 0.25 m/s after one second, and a factor of 1 - 3 * 0.02
    // per step leaves about 0.23. Both lie between the bounds, which also rule out a body that
    // stops dead or reverses.
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_LT(rb->velocity().x, 0.4f);
    EXPECT_GT(rb->velocity().x, 0.0f);
}

TEST_F(BodyTest, CapsuleResizedForCrawling) {
    // The player's capsule: standing 1.6 high, crawling 0.7 (centre follows).
    GameObject* player = engine.CreateGameObject("Player");
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->radius = 0.2f;
    cap->height = 1.6f;
    cap->center = Vector3(0, 0.8f, 0);
    Rigidbody* rb = Body(player);
    // Without this the capsule could tip over, and the ray heights below would no longer tell
    // standing from crawling.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    engine.RunSeconds(1.0, 0.02f);
    // Casts along +x from x = -3 at the given height. The hit must be the player itself, so
    // another collider in the way counts as not seen.
    auto seenAt = [&](float height) {
        RaycastHit hit;
        return Physics::Raycast(engine, Vector3(-3, height, 0), Vector3(1, 0, 0), 10.0f, hit) &&
               hit.gameObject == player;
    };
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.03f);
    EXPECT_TRUE(seenAt(1.2f));
    // The fields change while the body is live, so the running simulation has to pick them up. The
    // top is now 0.32 + 0.35 = 0.67 above the origin: a ray at 1.2 passes over it and one at 0.5
    // still hits.
    cap->height = 0.7f;
    cap->center = Vector3(0, 0.32f, 0);
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_FALSE(seenAt(1.2f));
    EXPECT_TRUE(seenAt(0.5f));
    // The shorter capsule rests with its bottom on the floor: 0.32 - 0.35 below the origin.
    EXPECT_NEAR(player->transform().position().y, 0.03f, 0.03f);
    cap->height = 1.6f;
    cap->center = Vector3(0, 0.8f, 0);
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_TRUE(seenAt(1.2f));
}

TEST_F(BodyTest, TransformMovesTeleportTheBody) {
    GameObject* o = Box("Player", Vector3(0, 0.5f, 0));
    Body(o);
    engine.RunSeconds(0.5, 0.02f);
    // The body has its own simulated pose, and this write must win over it. Otherwise the
    // following steps would put the box back at x = 0. The target is still above the floor, which
    // reaches 10 m each way.
    o->transform().setPosition(Vector3(4, 0.5f, 3));
    engine.RunSeconds(0.5, 0.02f);
    EXPECT_NEAR(o->transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(o->transform().position().z, 3.0f, 0.01f);
}

TEST_F(BodyTest, IgnoredCollisionFallsThrough) {
    GameObject* crate = Box("Crate", Vector3(0, 2, 0));
    Body(crate);
    Physics::IgnoreCollision(*crate->GetComponent<BoxCollider>(), *floor->GetComponent<BoxCollider>());
    // Free fall for 1.5 s covers about 11 m, so a crate that misses the floor is far below -2 by
    // then.
    engine.RunSeconds(1.5, 0.02f);
    EXPECT_LT(crate->transform().position().y, -2.0f);

    // Disabling a collider ends its ignored pairs: a second crate lands.
    GameObject* second = Box("Crate2", Vector3(3, 2, 0));
    Body(second);
    auto* c2 = second->GetComponent<BoxCollider>();
    Physics::IgnoreCollision(*c2, *floor->GetComponent<BoxCollider>());
    // The pair was ignored just above, so landing at 0.5 proves that switching the collider off
    // and on forgot it.
    c2->setEnabled(false);
    c2->setEnabled(true);
    engine.RunSeconds(1.5, 0.02f);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, KinematicBodyPushesDynamicOnes) {
    GameObject* pusher = Box("Pusher", Vector3(-2, 0.5f, 0));
    Body(pusher)->isKinematic = true;
    GameObject* crate = Box("Crate", Vector3(0, 0.5f, 0));
    Body(crate);
    Step(5);
    // The pusher advances 0.05 m per step, or 2.5 m/s. The facing sides start 1 m apart, so
    // contact comes after about 20 steps. The last position is x = 0.45, which puts the pusher's
    // front at 0.95 and the crate well past 0.3.
    for (int i = 0; i < 50; ++i) {
        pusher->transform().setPosition(Vector3(-2 + 0.05f * static_cast<float>(i), 0.5f, 0));
        Step(1);
    }
    EXPECT_GT(crate->transform().position().x, 0.3f);
}

TEST_F(BodyTest, SpringJointedBodyFollowsItsAnchor) {
    // The drag set-up: a kinematic anchor with the spring, a body hanging on it.
    GameObject* anchor = engine.CreateGameObject("DraggingDeadBody");
    anchor->transform().setPosition(Vector3(0, 1, 0));
    Rigidbody* anchorBody = Body(anchor);
    anchorBody->isKinematic = true;
    GameObject* handle = Box("Handle", Vector3(0, 1, 0), Vector3(0.3f));
    Rigidbody* hb = Body(handle);
    // The spring's damper is zero, so this drag is what calms the handle's swinging.
    hb->drag = 3.0f;
    auto* spring = anchor->AddComponent<SpringJoint>();
    spring->connectedBody = hb;
    spring->spring = 7680.0f;
    spring->damper = 0.0f;
    spring->maxDistance = 0.0f;
    Step(5);
    for (int i = 0; i < 100; ++i) {  // walk 4 m in 2 s
        anchor->transform().setPosition(Vector3(0.04f * static_cast<float>(i + 1), 1, 0));
        Step(1);
    }
    // The anchor now stands at x = 4; the extra second lets the trailing handle catch up and
    // settle.
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_LT(glm::length(handle->transform().position() - anchor->transform().position()), 0.15f);
    // Disconnected, it falls.
    spring->connectedBody = nullptr;
    engine.RunSeconds(1.0, 0.02f);
    // The 0.3 m box comes to rest at y = 0.15, and falling there from about 1 m takes less than
    // half a second.
    EXPECT_LT(handle->transform().position().y, 0.3f);
}

TEST_F(BodyTest, RigidbodyAddedLaterTakesOverTheColliders) {
    // A dropped weapon: a copy gets a body after its collider exists.
    GameObject* weapon = Box("Katana", Vector3(0, 2, 0), Vector3(0.07f, 0.04f, 1.0f));
    // A collider without a body is static, so gravity must not move it.
    Step(3);
    EXPECT_NEAR(weapon->transform().position().y, 2.0f, 1e-5f);
    Body(weapon);
    engine.RunSeconds(2.0, 0.02f);
    // The blade is 0.04 high, so lying flat its centre is 0.02 above the floor.
    EXPECT_NEAR(weapon->transform().position().y, 0.02f, 0.03f);
}

}  // namespace
}  // namespace vex::test

namespace vex::test {
namespace {

TEST_F(BodyTest, SleepingBodyFallsWhenItsFloorGoes) {
    GameObject* crate = Box("Crate", Vector3(0, 0.5f, 0));
    Rigidbody* rb = Body(crate);
    engine.RunSeconds(4.0, 0.02f);
    // Stop here if the crate is still awake, because the fall below would then prove nothing about
    // waking.
    ASSERT_TRUE(rb->IsSleeping());
    floor->GetComponent<BoxCollider>()->setEnabled(false);
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_LT(crate->transform().position().y, -1.0f);
}

TEST_F(BodyTest, MovingStaticColliderWakesWhatItTouches) {
    GameObject* crate = Box("Crate", Vector3(0, 0.5f, 0));
    Rigidbody* rb = Body(crate);
    GameObject* door = Box("Door", Vector3(-1.5f, 1, 0), Vector3(0.2f, 2, 2));
    engine.RunSeconds(4.0, 0.02f);
    ASSERT_TRUE(rb->IsSleeping());
    // The door has no body; just its transform moves, 0.03 m per step. Its face starts 0.9 m from
    // the crate and touches after about 30 steps. It ends at x = 0.07, which pushes the crate's
    // centre to about 0.57.
    for (int i = 0; i < 50; ++i) {
        door->transform().setPosition(Vector3(-1.5f + 0.03f * static_cast<float>(i), 1, 0));
        Step(1);
    }
    EXPECT_GT(crate->transform().position().x, 0.2f);
}

TEST_F(BodyTest, InterpolatedPoseMovesSmoothlyBetweenSteps) {
    // Drawn at 60 frames per second while physics steps at 50: the transform
    // jumps by whole steps, the drawing pose by the frame's share.
    GameObject* o = Box("Bolt", Vector3(0, 5, 0), Vector3(0.1f));
    Rigidbody* rb = Body(o, false);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    engine.Frame(1.0f / 60.0f);
    rb->setVelocity(Vector3(3, 0, 0));
    // Let the interpolation run in before measuring, so that the first difference is already a
    // regular one.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    float last = rb->renderPosition().x;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.0f / 60.0f);
        const float now = rb->renderPosition().x;
        // At 3 m/s a frame's share is 0.05 m. The raw transform would move 0.06 m or not at all,
        // and either misses the 0.002 tolerance.
        EXPECT_NEAR(now - last, 3.0f / 60.0f, 2e-3f) << i;
        // The drawn pose lies between the last two steps, so it may trail the transform but not
        // run ahead of it.
        EXPECT_LE(now, o->transform().position().x + 1e-4f);
        last = now;
    }
}

TEST_F(BodyTest, BodiesNestedInBodiesMoveOnTheirOwn) {
    // Ragdoll bones: each has its own body under a parent bone with a body.
    // The child's body is made first, so a naive write-back order would drag it.
    GameObject* spine = Box("Spine1", Vector3(0, 2, 0), Vector3(0.5f));
    GameObject* arm = Box("RightArm", Vector3(3, 4, 0), Vector3(0.5f));
    arm->transform().SetParent(&spine->transform());
    Body(arm);
    Body(spine);
    // The arm starts 2 m higher than its parent and must land by its own contact, without being
    // carried along by the spine's fall.
    engine.RunSeconds(2.0, 0.02f);
    EXPECT_NEAR(spine->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(arm->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(arm->transform().position().x, 3.0f, 0.03f);
}

}  // namespace
}  // namespace vex::test
