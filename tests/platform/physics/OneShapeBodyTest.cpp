// Bodies with one solid collider hold its shape without the compound around it
// (a standing character, a ball), placed by the collider's centre offset; the
// object stands, turns, is hit by rays and holds its joints as with the compound.
#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"

namespace vex::test {
namespace {

class OneShapeBodyTest : public PhysicsTest {
protected:
    void SetUp() override { Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)); }

    // A character: a standing capsule on a body that cannot turn.
    GameObject* Character(const Vector3& at) {
        GameObject* o = engine.CreateGameObject("Character");
        o->transform().setPosition(at);
        auto* cap = o->AddComponent<CapsuleCollider>();
        cap->radius = 0.25f;
        cap->height = 1.6f;
        cap->center = Vector3(0, 0.8f, 0);
        Body(o)->constraints = RigidbodyConstraints::FreezeRotation;
        return o;
    }
    // Where a ray along +x at this height first meets `target` (NaN when it does not).
    float HitX(float height, float z, GameObject* target) {
        RaycastHit hit;
        if (!Physics::Raycast(engine, Vector3(-5, height, z), Vector3(1, 0, 0), 20.0f, hit) || hit.gameObject != target)
            return std::nanf("");
        return hit.point.x;
    }
};

TEST_F(OneShapeBodyTest, RestsAndIsHitWhereItsShapeIs) {
    struct Case {
        const char* what;
        GameObject* object;
        float restY;   // the object's origin at rest
        float rayY;    // above the origin
        float entryX;  // where a ray along +x enters the shape, relative to the origin
    };
    GameObject* ball = engine.CreateGameObject("Ball");
    ball->transform().setPosition(Vector3(0, 2, 3));
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball);
    GameObject* crate = Box("Crate", Vector3(0, 2, -3));  // off-centre box on a turning body: the compound
    crate->GetComponent<BoxCollider>()->center = Vector3(0, 0.5f, 0);
    Body(crate);
    const Case cases[] = {
        {"character (centre offset, cannot turn)", Character(Vector3(0, 1, 0)), 0.0f, 0.8f, -0.25f},
        {"ball (no offset)", ball, 0.5f, 0.0f, -0.5f},
        {"crate (offset, turns: compound)", crate, 0.0f, 0.5f, -0.5f},
    };
    engine.RunSeconds(2.0, 0.02f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 p = c.object->transform().position();
        EXPECT_NEAR(p.y, c.restY, 0.03f);
        EXPECT_NEAR(glm::length(c.object->GetComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
        EXPECT_NEAR(HitX(p.y + c.rayY, p.z, c.object), p.x + c.entryX, 1e-3f);
    }
}

TEST_F(OneShapeBodyTest, CharacterTurnedMovedAndFreedKeepsItsShapeInPlace) {
    GameObject* o = Character(Vector3(0, 0, 0));
    engine.RunSeconds(0.5, 0.02f);
    // The motor turns and places the object: the capsule follows, standing.
    o->transform().setRotation(math::Euler(Vector3(0, 90, 0)));
    o->transform().setPosition(Vector3(2, 0, 1));
    engine.RunSeconds(0.5, 0.02f);
    EXPECT_NEAR(o->transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(o->transform().position().y, 0.0f, 0.03f);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 0.1f);
    EXPECT_NEAR(HitX(1.2f, 1.0f, o), 2.0f - 0.25f, 1e-3f);
    // Free to turn (the body takes the compound again), then frozen again: nothing jumps.
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    for (int constraints : {RigidbodyConstraints::None, RigidbodyConstraints::FreezeRotation}) {
        rb->constraints = constraints;
        Step(1);
        EXPECT_NEAR(o->transform().position().x, 2.0f, 0.01f) << constraints;
        EXPECT_NEAR(o->transform().position().y, 0.0f, 0.03f) << constraints;
        EXPECT_NEAR(HitX(1.2f, 1.0f, o), 2.0f - 0.25f, 5e-3f) << constraints;
    }
}

TEST_F(OneShapeBodyTest, AJointHoldsWhenTheCentreOfItsBodyMoves) {
    // A lamp hangs on a joint from a character that cannot turn; the character's capsule
    // shrinks (a crouch): the lamp stays where it hangs.
    GameObject* holder = Character(Vector3(0, 3, 0));
    Rigidbody* holderBody = holder->GetComponent<Rigidbody>();
    holderBody->isKinematic = true;
    GameObject* lamp = Box("Lamp", Vector3(1, 2.5f, 0), Vector3(0.2f));
    Body(lamp);
    auto* joint = lamp->AddComponent<CharacterJoint>();
    joint->connectedBody = holderBody;
    engine.RunSeconds(1.0, 0.02f);
    const Vector3 hanging = lamp->transform().position();
    EXPECT_NEAR(hanging.x, 1.0f, 0.05f);
    holder->GetComponent<CapsuleCollider>()->center = Vector3(0, 0.4f, 0);
    engine.RunSeconds(1.0, 0.02f);
    EXPECT_NEAR(glm::length(lamp->transform().position() - hanging), 0.0f, 0.02f);
}

}  // namespace
}  // namespace vex::test
