// Lifecycle order, activation, destruction and lookups of the object model.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace vex::test {
namespace {

// Checks the object model by driving an engine by hand and comparing what happened with an exact
// list. Recorder components write "label:Callback" entries to a journal shared by all tests, so
// SetUp empties it, while each test gets its own engine. Objects are created, changed and
// destroyed directly, and time moves only when a test calls Frame, RunFrames or RunSeconds. That
// makes it possible to tell callbacks that run at once from those that wait for a frame. Later
// tests cover lookups, copying, parenting and scene changes.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine;
};

TEST_F(Lifecycle, CallbacksRunInEngineOrder) {
    GameObject* a = engine.CreateGameObject("A");
    auto* r = a->AddComponent<Recorder>();
    // Awake and OnEnable have already run inside AddComponent, so their entries still carry the
    // default label "r"; later ones say "a".
    r->label = "a";
    r->logUpdates = true;
    // Added to an active object: Awake and OnEnable at once, Start before the first frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Journal().clear();
    engine.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    EXPECT_EQ(r->guiPasses, 2);
    EXPECT_EQ(r->fixedUpdates, 0);  // 1/60 s is less than one 0.02 s step
    engine.Frame();
    // Unused time carries over between frames: two frames make 2/60 = 0.033 s, enough for one step
    // of 0.02 s, with about 0.013 s left.
    EXPECT_EQ(r->fixedUpdates, 1);

    Journal().clear();
    // The frame run while inactive adds no entry, and waking again gives OnEnable without a second
    // Awake or Start. Destroy is called outside a frame here, so OnDisable and OnDestroy are in
    // the journal at once.
    a->SetActive(false);
    engine.Frame();
    a->SetActive(true);
    engine.Destroy(a);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = engine.CreateGameObject("Parent");
    // The parent is switched off before the child exists, so the child is active itself but not in
    // the hierarchy, and adding a component does not wake it.
    parent->SetActive(false);
    GameObject* child = engine.CreateGameObject("Child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    engine.Frame();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(engine.Find("Child"), nullptr) << "find sees active objects only";
    EXPECT_EQ(engine.FindAny("Child"), child);
    // Activating the parent reaches the child's components at once, before another frame runs.
    parent->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    engine.Frame();
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(engine.Find("Child"), child);
    EXPECT_EQ(engine.Find("Parent/Child"), child);
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotStart) {
    GameObject* a = engine.CreateGameObject("A");
    auto* r = a->AddComponent<Recorder>();
    // AddComponent already ran Awake and OnEnable, so disabling now holds back only Start, which
    // waits for the first frame in which the component is enabled.
    r->setEnabled(false);
    engine.RunFrames(3);
    EXPECT_EQ(r->updates, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    Journal().clear();
    r->setEnabled(true);
    engine.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:OnEnable", "r:Start"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* root = engine.CreateGameObject("Root");
    for (int i = 0; i < 5; ++i) engine.CreateGameObject("C" + std::to_string(i), &root->transform());
    // Removing child 3 and child 4 in one step works: indices shift only at the end of the frame.
    struct Remover : Component {
        void Update() override {
            engine().Destroy(&transform().GetChild(3)->gameObject());
            // Index 4 is valid only because the first Destroy has not yet taken effect. With child
            // 3 gone at once, four children would remain, with indices 0 to 3.
            engine().Destroy(&transform().GetChild(4)->gameObject());
            sawChildren = transform().childCount();
        }
        int sawChildren = 0;
    };
    auto* remover = root->AddComponent<Remover>();
    Ref<GameObject> c3(&root->transform().GetChild(3)->gameObject());
    engine.Frame();
    EXPECT_EQ(remover->sawChildren, 5);
    EXPECT_EQ(root->transform().childCount(), 3);
    EXPECT_FALSE(c3) << "a destroyed object reads as none";
    // Update would otherwise run again in the frames below and ask for children 3 and 4, while
    // only 0 to 2 are left.
    remover->setEnabled(false);

    GameObject* timed = engine.CreateGameObject("Timed");
    engine.Destroy(timed, 0.5f);
    // The two runs fall on either side of the 0.5 s delay: the object is still there after 0.45 s
    // and gone after 0.55 s.
    engine.RunSeconds(0.45);
    EXPECT_EQ(engine.Find("Timed"), timed);
    engine.RunSeconds(0.1);
    EXPECT_EQ(engine.Find("Timed"), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    GameObject* a = engine.CreateGameObject("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // No frame is running, so the component is gone as soon as Destroy returns, and the Ref reads
    // as none.
    engine.Destroy(r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.Find("A"), a);
}

TEST_F(Lifecycle, TagLookupIsInCreationOrderAndSkipsInactive) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(engine.CreateGameObject("N" + std::to_string(i)));
        made.back()->setTag("Respawn");
    }
    made[2]->SetActive(false);
    made[0]->setName("Renamed");  // renaming keeps the creation order
    // The result leaves out made[2], which is inactive, and keeps made[0] in front under its new
    // name.
    EXPECT_EQ(engine.FindGameObjectsWithTag("Respawn"), (std::vector<GameObject*>{made[0], made[1], made[3]}));
    EXPECT_EQ(engine.FindWithTag("Respawn"), made[0]);
    EXPECT_EQ(engine.Find("Renamed"), made[0]);
    EXPECT_EQ(engine.Find("N0"), nullptr);
}

TEST_F(Lifecycle, InstantiateCopiesTreeFieldsAndRemapsInnerReferences) {
    GameObject* proto = engine.CreateGameObject("Soldier");
    GameObject* head = engine.CreateGameObject("Head", &proto->transform());
    GameObject* outside = engine.CreateGameObject("Tower");
    proto->transform().setLocalScale(Vector3(2));
    auto* s = proto->AddComponent<Sample>();
    s->count = 7;
    // head lies inside the copied tree and outside does not. The copy must point to its own head
    // but share the same tower.
    s->other = head;
    s->list = {Ref<GameObject>(outside), Ref<GameObject>(head)};
    s->press();  // not a registered field: not copied

    GameObject* copy = engine.Instantiate(*proto, Vector3(1, 2, 3), math::Identity());
    EXPECT_EQ(copy->name(), "Soldier(Clone)");
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Head");
    EXPECT_EQ(copy->transform().localScale(), Vector3(2));
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
    auto* cs = copy->GetComponent<Sample>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->count, 7);
    // The press on the original left no trace, because only registered fields are copied.
    EXPECT_EQ(cs->pressed, 0);
    EXPECT_EQ(cs->other.get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(cs->list[0].get(), outside);
    // Both references to the head, the single field and the list entry, must lead to the same new
    // object.
    EXPECT_EQ(cs->list[1].get(), cs->other.get());
}

TEST_F(Lifecycle, ReparentingKeepsOrResetsTheWorldPose) {
    GameObject* a = engine.CreateGameObject("A");
    GameObject* b = engine.CreateGameObject("B");
    a->transform().setPosition(Vector3(10, 0, 0));
    // A yaw of 90 degrees turns A's forward axis to (1, 0, 0) and its right axis to (0, 0, -1).
    // The expected numbers below follow from this.
    a->transform().setEulerAngles(Vector3(0, 90, 0));
    b->transform().setPosition(Vector3(10, 0, 5));
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(glm::length(b->transform().position() - Vector3(10, 0, 5)), 0.0f, 1e-4f);
    // B keeps its world place. Its offset from A is (0, 0, 5), which lies along A's negative right
    // axis, so the local position is (-5, 0, 0).
    EXPECT_NEAR(glm::length(b->transform().localPosition() - Vector3(-5, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(a->transform().forward() - Vector3(1, 0, 0)), 0.0f, 1e-4f);

    GameObject* c = engine.CreateGameObject("C");
    c->transform().setLocalPosition(Vector3(1, 0, 0));
    // With false the local position stays and the world one changes: one unit along A's right axis
    // from (10, 0, 0) is (10, 0, -1).
    c->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(c->transform().localPosition(), Vector3(1, 0, 0));
    EXPECT_NEAR(glm::length(c->transform().position() - Vector3(10, 0, -1)), 0.0f, 1e-4f);

    // The target is a world point, so B faces world +z even though its parent is turned.
    b->transform().LookAt(Vector3(10, 0, 10));
    EXPECT_NEAR(glm::length(b->transform().forward() - Vector3(0, 0, 1)), 0.0f, 1e-4f);
    EXPECT_EQ(a->transform().Find("C"), &c->transform());
    EXPECT_EQ(c->transform().Ancestor(1), &a->transform());
    // Going up past the root gives null.
    EXPECT_EQ(c->transform().Ancestor(2), nullptr);
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsActivationReparentingAndCopies) {
    GameObject* root = engine.CreateGameObject("Root");
    GameObject* a = engine.CreateGameObject("A", &root->transform());
    GameObject* b = engine.CreateGameObject("B", &a->transform());
    GameObject* shelf = engine.CreateGameObject("Shelf");
    shelf->SetActive(false);
    // One digit each for root, a and b, so "100" means that only root is active in the hierarchy.
    auto state = [&] {
        std::string s;
        for (GameObject* o : {root, a, b}) s += o->activeInHierarchy() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(state(), "111");  // asked again and again: the kept answer
    EXPECT_EQ(state(), "111");
    a->SetActive(false);
    EXPECT_EQ(state(), "100");
    a->SetActive(true);
    root->SetActive(false);
    // a and b are still switched on themselves; the root alone turns the whole branch off.
    EXPECT_EQ(state(), "000");
    root->SetActive(true);
    // Moving b must drop its kept answer, since no SetActive call is involved.
    b->transform().SetParent(&shelf->transform());  // under an inactive parent
    EXPECT_EQ(state(), "110");
    shelf->SetActive(true);
    EXPECT_EQ(state(), "111");
    b->transform().SetParent(&a->transform());
    a->SetActive(false);
    EXPECT_EQ(state(), "100");
    // A copy of an inactive object is inactive, its children with it; made active, they are.
    GameObject* copy = engine.Instantiate(*a);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copyChild->activeInHierarchy());
    copy->SetActive(true);
    EXPECT_TRUE(copyChild->activeInHierarchy());
    engine.DestroyImmediate(copy);
    // Waking and destroying the copy must not change the originals.
    EXPECT_EQ(state(), "100");
}

// Typed lookups answer what dynamic_cast would, for exact classes, base
// classes and interfaces, whatever the order of the components.
struct Heard {
    virtual ~Heard() = default;
    int heard = 0;
};
struct Listening : Heard, Recorder {};  // the component part is not at the object's start

TEST_F(Lifecycle, TypedLookupsFindExactBaseAndInterfaceTypes) {
    GameObject* o = engine.CreateGameObject("O");
    o->AddComponent<Sample>();
    auto* listening = o->AddComponent<Listening>();
    auto* recorder = o->AddComponent<Recorder>();
    for (int round = 0; round < 2; ++round) {  // the second round reads the kept answers
        EXPECT_EQ(o->GetComponent<Listening>(), listening);
        // Listening is also a Recorder and was added earlier, so it wins over the plain Recorder.
        EXPECT_EQ(o->GetComponent<Recorder>(), listening);  // the first that is one
        EXPECT_EQ(o->GetComponents<Recorder>(), (std::vector<Recorder*>{listening, recorder}));
        // Heard is not a Component, so the pointer has to be shifted to another part of the
        // object. Index 1 is the Listening, after the Sample.
        Heard* heard = ComponentAs<Heard>(o->components()[1].get());
        EXPECT_EQ(heard, static_cast<Heard*>(listening));
        EXPECT_EQ(ComponentAs<Heard>(o->components()[2].get()), nullptr);
        EXPECT_EQ(o->GetComponents<Component>().size(), 3u);
        EXPECT_EQ(engine.FindObjectOfType<Listening>(), listening);
    }
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneChange) {
    GameObject* kept = engine.CreateGameObject("AudioManager");
    engine.DontDestroyOnLoad(kept);
    GameObject* gone = engine.CreateGameObject("Scenery");
    Ref<GameObject> goneRef(gone);
    // Only the object marked with DontDestroyOnLoad outlives this call, and the Ref to the other
    // one reads as none without a frame.
    engine.UnloadSceneObjects();
    EXPECT_EQ(engine.Find("AudioManager"), kept);
    EXPECT_FALSE(goneRef);
}

}  // namespace
}  // namespace vex::test
