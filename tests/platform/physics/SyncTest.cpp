// The world follows changes of the components and transforms it mirrors,
// also when they come through a parent, a reparenting or a new component.
#include "PhysicsFixture.h"

namespace vex::test {
namespace {

class SyncTest : public PhysicsTest {
protected:
    // Distance along +z from the origin to the first collider, or -1.
    float SeenAt(unsigned mask = Physics::AllLayers) {
        RaycastHit hit;
        return Physics::Raycast(engine, Vector3(0, 0, -10), Vector3(0, 0, 1), 40.0f, hit, mask) ? hit.distance - 10
                                                                                                : -1.0f;
    }
};

TEST_F(SyncTest, StaticColliderFollowsItsParentFieldsAndLayer) {
    GameObject* door = engine.CreateGameObject("Door");
    door->transform().setPosition(Vector3(0, 0, 5));
    GameObject* leaf = Box("Leaf", Vector3(0, 0, 5));
    leaf->transform().SetParent(&door->transform());
    Step();
    EXPECT_NEAR(SeenAt(), 4.5f, 1e-3f);

    door->transform().setPosition(Vector3(0, 0, 8));  // only the parent moves
    Step();
    EXPECT_NEAR(SeenAt(), 7.5f, 1e-3f);

    door->transform().setLocalScale(Vector3(1, 1, 3));  // the box grows through the parent's scale
    Step();
    EXPECT_NEAR(SeenAt(), 6.5f, 1e-3f);

    leaf->GetComponent<BoxCollider>()->center = Vector3(0, 0, -1);  // a field, no transform change
    Step();
    EXPECT_NEAR(SeenAt(), 3.5f, 1e-3f);

    leaf->setLayer(9);
    Step();
    EXPECT_EQ(SeenAt(~Physics::LayerBit(9)), -1.0f);
}

TEST_F(SyncTest, ColliderBodyFollowsReparentingAndComponentChanges) {
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* hand = Box("Hand", Vector3(0, 3, 0), Vector3(0.2f));
    Rigidbody* handBody = Body(hand, false);
    handBody->isKinematic = true;
    GameObject* crate = Box("Crate", Vector3(3, 0.5f, 0));
    Collider* crateBox = crate->GetComponent<BoxCollider>();
    Step();
    EXPECT_EQ(crateBox->attachedRigidbody(), nullptr);

    // Picked up: moves with the hand's body.
    crate->transform().SetParent(&hand->transform());
    EXPECT_EQ(crateBox->attachedRigidbody(), handBody);
    hand->transform().setPosition(Vector3(0, 4, 0));
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(3, 10, 0), Vector3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.collider, crateBox);
    EXPECT_EQ(hit.rigidbody, handBody);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);

    // Given its own body while held: that body wins, and it falls once dropped.
    Rigidbody* own = Body(crate);
    EXPECT_EQ(crateBox->attachedRigidbody(), own);
    crate->transform().SetParent(nullptr);
    engine.RunSeconds(2.0, 0.02f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);

    // Its body destroyed: static again, where it lies.
    engine.Destroy(own);
    Step();
    EXPECT_EQ(crateBox->attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(3, 10, 0), Vector3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.collider, crateBox);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(SyncTest, ChildColliderMovedOnTheBodyIsFollowed) {
    // A bone collider of a character: moved by its own transform below the body.
    GameObject* body = engine.CreateGameObject("Character");
    Body(body, false)->isKinematic = true;
    GameObject* bone = Box("Hand", Vector3(0, 0, 5), Vector3(1.0f));
    bone->transform().SetParent(&body->transform());
    Step();
    EXPECT_NEAR(SeenAt(), 4.5f, 1e-3f);
    bone->transform().setLocalPosition(Vector3(0, 0, 2));
    Step();
    EXPECT_NEAR(SeenAt(), 1.5f, 1e-3f);
}

}  // namespace
}  // namespace vex::test
