// Trigger enter / leave: once per change, to both objects, including volumes
// that shrink and grow and colliders that go away.
#include "PhysicsFixture.h"

namespace vex::test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    GameObject* volume = nullptr;
    GameObject* npc = nullptr;
    void SetUp() override {
        volume = Box("Volume", Vector3(0, 1, 0), Vector3(1.0f), true);
        npc = engine.CreateGameObject("Npc");
        npc->transform().setPosition(Vector3(0.3f, 1, 0));
        npc->AddComponent<CapsuleCollider>()->height = 1.6f;
        npc->GetComponent<CapsuleCollider>()->radius = 0.2f;
        Body(npc, false);
        Record(volume);
        Record(npc);
    }
};

TEST_F(TriggerTest, EnterIsDeliveredOnceToBothObjects) {
    Step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"Volume enter Npc", "Npc enter Volume"}));
}

TEST_F(TriggerTest, ShrinkingAwayLeavesAndRegrowingEntersAgain) {
    Step(2);
    events.clear();
    volume->transform().setLocalScale(Vector3(0.01f));
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Volume exit Npc", "Npc exit Volume"}));
    events.clear();
    engine.RunSeconds(0.5, 0.02f);
    EXPECT_TRUE(events.empty());
    volume->transform().setLocalScale(Vector3(2.3f));
    Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Volume enter Npc", "Npc enter Volume"}));
}

TEST_F(TriggerTest, PlayersDamageVolumeShrinksAndRegrowsOnTheBone) {
    // The volume sits on a bone of the player, who has a body; the NPC stands inside.
    volume->SetActive(false);
    GameObject* player = engine.CreateGameObject("Player");
    player->transform().setPosition(Vector3(0, 0, 0.5f));
    player->AddComponent<CapsuleCollider>()->center = Vector3(0, 1, 0);
    player->GetComponent<CapsuleCollider>()->radius = 0.2f;
    Body(player, false)->constraints = RigidbodyConstraints::FreezeAll;
    GameObject* spine = engine.CreateGameObject("Spine1", &player->transform());
    spine->transform().setLocalPosition(Vector3(0, 1, 0));
    GameObject* damage = engine.CreateGameObject("CanKirelReceiveDamageCollider(Clone)", &spine->transform());
    damage->AddComponent<SphereCollider>()->isTrigger = true;
    damage->transform().setLocalScale(Vector3(2.3f));
    Record(damage);
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"CanKirelReceiveDamageCollider(Clone) enter Npc",
                                                "Npc enter CanKirelReceiveDamageCollider(Clone)"}));
    events.clear();
    damage->transform().setLocalScale(Vector3(0.01f));
    engine.RunSeconds(0.5, 0.02f);
    damage->transform().setLocalScale(Vector3(2.3f));
    Step(2);
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "CanKirelReceiveDamageCollider(Clone) exit Npc", "Npc exit CanKirelReceiveDamageCollider(Clone)",
                  "CanKirelReceiveDamageCollider(Clone) enter Npc", "Npc enter CanKirelReceiveDamageCollider(Clone)"}));
}

TEST_F(TriggerTest, BodyWalkingThroughEntersThenLeaves) {
    npc->transform().setPosition(Vector3(-3, 1, 0));
    auto* rb = npc->GetComponent<Rigidbody>();
    rb->setVelocity(Vector3(4, 0, 0));
    Step(1);
    rb->setVelocity(Vector3(4, 0, 0));
    engine.RunSeconds(2.0, 0.02f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Volume enter Npc", "Npc enter Volume", "Volume exit Npc", "Npc exit Volume"}));
}

// Every way a collider can go away reports the exit, once.
TEST_F(TriggerTest, ColliderGoingAwayReportsExit) {
    struct Case {
        const char* name;
        void (*act)(Engine&, GameObject* volume, GameObject* npc);
    };
    const Case cases[] = {
        {"body collider disabled",
         [](Engine&, GameObject*, GameObject* n) { n->GetComponent<CapsuleCollider>()->setEnabled(false); }},
        {"trigger disabled",
         [](Engine&, GameObject* v, GameObject*) { v->GetComponent<BoxCollider>()->setEnabled(false); }},
        {"body object deactivated", [](Engine&, GameObject*, GameObject* n) { n->SetActive(false); }},
        {"collider destroyed",
         [](Engine& e, GameObject*, GameObject* n) { e.Destroy(n->GetComponent<CapsuleCollider>()); }},
        {"rigidbody removed", [](Engine& e, GameObject*, GameObject* n) { e.Destroy(n->GetComponent<Rigidbody>()); }},
        {"trigger turned solid",
         [](Engine&, GameObject* v, GameObject*) { v->GetComponent<BoxCollider>()->isTrigger = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        std::vector<std::string> log;
        GameObject* v = e.CreateGameObject("Volume");
        v->AddComponent<BoxCollider>()->isTrigger = true;
        v->AddComponent<TriggerRecorder>()->events = &log;
        GameObject* n = e.CreateGameObject("Npc");
        n->AddComponent<CapsuleCollider>()->radius = 0.2f;
        n->AddComponent<Rigidbody>()->useGravity = false;
        n->AddComponent<TriggerRecorder>()->events = &log;
        e.RunFrames(2, 0.02f);
        ASSERT_EQ(log.size(), 2u);
        log.clear();
        c.act(e, v, n);
        e.RunFrames(3, 0.02f);
        EXPECT_EQ(log, (std::vector<std::string>{"Volume exit Npc", "Npc exit Volume"}));
    }
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
    GameObject* wall = Box("Wall", Vector3(0, 1, 0.2f));
    Record(wall);
    Step(3);
    // The body in the same volume is reported; the static wall in it is not.
    EXPECT_NE(std::find(events.begin(), events.end(), "Volume enter Npc"), events.end());
    for (const std::string& e : events) EXPECT_EQ(e.find("Wall"), std::string::npos) << e;
}

TEST_F(TriggerTest, PartsOfOneBodyDoNotTriggerEachOther) {
    // A trigger inside the NPC's own hierarchy (a stealth-kill zone) ignores its body.
    GameObject* zone = engine.CreateGameObject("Zone", &npc->transform());
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    Record(zone);
    events.clear();
    Step(3);
    // The volume still meets the NPC's body; the NPC's own zone never does.
    EXPECT_NE(std::find(events.begin(), events.end(), "Volume enter Npc"), events.end());
    for (const std::string& e : events) EXPECT_FALSE(e == "Zone enter Npc" || e == "Npc enter Zone") << e;
}

TEST_F(TriggerTest, AttachedTriggerFollowsItsBodyAndMeetsOtherBodies) {
    volume->SetActive(false);
    GameObject* zone = engine.CreateGameObject("Zone", &npc->transform());
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    Record(zone);
    GameObject* player = Box("Player", Vector3(5, 1, 0), Vector3(0.4f));
    Body(player, false)->isKinematic = true;
    Record(player);
    Step(2);
    events.clear();
    // The NPC walks up to the player: its zone (attached to it) meets her body.
    npc->transform().setPosition(Vector3(4.6f, 1, 0));
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter Player", "Player enter Zone"}));
}

TEST_F(TriggerTest, FlyingBoltsTriggerMeetsAWall) {
    // A crossbow bolt: a body whose only collider is a trigger, shot at a wall.
    volume->SetActive(false);
    npc->SetActive(false);
    GameObject* wall = Box("Wall", Vector3(0, 1, 10), Vector3(4, 4, 0.3f));
    Record(wall);
    GameObject* bolt = Box("Bolt", Vector3(0, 1, 0), Vector3(0.05f, 0.05f, 0.5f), true);
    Rigidbody* rb = Body(bolt, false);
    Record(bolt);
    Step(1);
    rb->setVelocity(Vector3(0, 0, 20));
    engine.RunSeconds(0.6, 0.02f);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Bolt enter Wall");
    EXPECT_EQ(events[1], "Wall enter Bolt");
}

// Disables its own trigger on the first contact (a one-shot zone).
struct OneShot : Component {
    void OnTriggerEnter(Collider&) override { gameObject().GetComponent<BoxCollider>()->setEnabled(false); }
};

TEST_F(TriggerTest, HandlerDisablingTheTriggerEndsTheContactCleanly) {
    volume->AddComponent<OneShot>();
    Step(3);
    // The volume hears of the contact and closes; the NPC hears no enter after the exit.
    EXPECT_EQ(events, (std::vector<std::string>{"Volume enter Npc", "Volume exit Npc", "Npc exit Volume"}));
}

TEST_F(TriggerTest, IgnoredPairGetsNoEvents) {
    // A second NPC in the same place, not ignored, shows the volume is working.
    GameObject* other = engine.CreateGameObject("Other");
    other->transform().setPosition(Vector3(-0.3f, 1, 0));
    other->AddComponent<CapsuleCollider>()->height = 1.6f;
    other->GetComponent<CapsuleCollider>()->radius = 0.2f;
    Body(other, false);
    Record(other);
    Physics::IgnoreCollision(*volume->GetComponent<BoxCollider>(), *npc->GetComponent<CapsuleCollider>());
    Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Volume enter Other", "Other enter Volume"}));
}

}  // namespace
}  // namespace vex::test
