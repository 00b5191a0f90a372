// The characters in the game's own scenes and the NPC template: the bone names
// and child-index paths the game walks, the material slots of the outfit cuts,
// the cat's tag and skeleton, and posed characters that play their pose flags.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/content/SceneFile.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {
namespace {

// Loads scenes and a prefab into a new Engine, runs frames, and checks the resulting object trees,
// skins and animation states against what the game relies on. Structure is checked by name, by
// child index and by material slot, since a tree can be right in one of these and wrong in
// another. The later tests run simulated time and read poses, physics bodies and state names from
// the live objects. Engines are not shared between tests, but AllStaticMemberVariable is static
// and carries over, so the tests that depend on its scene switch set it themselves before their
// first frame.
const char* const kPlayerScenes[] = {"KirelOrvoIntro",
                                     "SceneKirelsHome",
                                     "SceneFinalOutputSelectionReal",
                                     "SceneKirelsMercenaries",
                                     "SceneKirelsMercenaries_Map_2",
                                     "SceneKirelsMercenaries_Map_3"};
// Each of these names must occur exactly once under a character, so a lookup by name can find only
// one bone.
const char* const kBones[] = {"Hips",         "Spine1",           "Neck",      "Head",      "LeftArm",
                              "LeftArmRoll",  "LeftForeArm",      "LeftHand",  "RightArm",  "RightArmRoll",
                              "RightForeArm", "RightForeArmRoll", "RightHand", "LeftUpLeg", "LeftLeg",
                              "RightUpLeg",   "RightLeg"};

// Counts matches instead of stopping at the first, so a caller expecting 1 notices a duplicate as
// well as a missing object.
int CountNamed(GameObject& root, const std::string& name) {
    int n = 0;
    root.ForEachDescendant([&](GameObject& o) { n += o.name() == name ? 1 : 0; });
    return n;
}

// Follows child indices downwards, one level per number: {2, 0, 0} is the first child of the first
// child of child 2. Once a step gives null the remaining steps keep it, so the caller needs a
// single null check at the end. An empty path returns the starting transform.
Transform* ChildPath(Transform* t, std::initializer_list<int> path) {
    for (int i : path) t = t ? t->GetChild(i) : nullptr;
    return t;
}

// The slot each role takes on a cut, by the texture names the scenes use.
std::string RoleOf(const std::string& texture) {
    // Searching backwards from position 0 can match only at the very start, so these are prefix
    // tests. A name with none of the three prefixes counts as the outfit, so an unexpected texture
    // shows up as "outfit" in a failure.
    if (texture.rfind("hair", 0) == 0) return "hair";
    if (texture.rfind("eye", 0) == 0) return "eyes";
    if (texture.rfind("panty", 0) == 0) return "underwear";
    return "outfit";
}

// Checks the player in every listed scene with a new engine per scene, so nothing from one scene
// can satisfy a lookup in the next.
TEST(BodyContent, ThePlayerHasOneSkeletonFourCutsAndHerNamedObjects) {
    // Rows go with the cuts below and columns with material slots. The order differs between cuts:
    // the outfit is slot 0 on the first, slot 1 on the second and slot 3 on both blazers, so code
    // that swaps a material must know which cut it is writing to.
    const std::vector<std::vector<std::string>> slots = {{"outfit", "underwear", "hair", "eyes"},
                                                         {"underwear", "outfit", "hair", "eyes"},
                                                         {"hair", "eyes", "underwear", "outfit"},
                                                         {"hair", "eyes", "underwear", "outfit"}};
    const char* const cuts[] = {"schoolwear_000", "schoolwear_200", "blazer_000", "blazer_200"};
    for (const char* scene : kPlayerScenes) {
        SCOPED_TRACE(scene);
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene(scene)) << engine.scenes().lastError();
        // Set after the load and before the first frame, so the switch is off by the time any
        // object is updated.
        AllStaticMemberVariable::autoLoadScene = false;
        engine.Frame();
        GameObject* player = engine.Find("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->tag(), "Player");
        for (const char* bone : kBones) EXPECT_EQ(CountNamed(*player, bone), 1) << bone;
        Transform& p = player->transform();
        EXPECT_EQ(p.Find("RightHand")->parent()->gameObject().name(), "RightForeArmRoll");
        EXPECT_EQ(p.Find("Spine1")->parent()->gameObject().name(), "Spine");
        ASSERT_NE(p.Find("SuperParent"), nullptr);
        EXPECT_EQ(p.Find("SuperParent")->parent()->gameObject().name(), "Head");
        EXPECT_NE(engine.Find("CCC"), nullptr);
        int shown = 0;
        // The index k has three uses that must agree: the cut's position among the player's
        // children, its name in cuts and its row in slots. Reordering the children in a scene
        // breaks this even when all the names are still there.
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(cuts[k]);
            Transform* cut = p.GetChild(k);
            ASSERT_NE(cut, nullptr);
            EXPECT_EQ(cut->gameObject().name(), std::string("avatar_") + cuts[k]);
            shown += cut->gameObject().activeSelf() ? 1 : 0;
            Transform* mesh = ChildPath(&p, {k, 0, 0});
            ASSERT_NE(mesh, nullptr);
            auto* r = mesh->gameObject().GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->materials.size(), 4u);
            for (size_t s = 0; s < 4; ++s) EXPECT_EQ(RoleOf(r->materials[s].mainTexture), slots[k][s]) << s;
            auto* body = mesh->gameObject().GetComponent<SkinnedBody>();
            ASSERT_NE(body, nullptr);
            // Binding is asserted before skeletonAsset() is dereferenced on the next line.
            ASSERT_TRUE(body->bind());
            // Equal counts mean that no bone of the skeleton was left without a counterpart in the
            // scene.
            EXPECT_EQ(body->boundBones(), static_cast<int>(body->skeletonAsset()->bones.size()));
        }
        // The four cuts are alternatives at the same place, so exactly one may be active: two
        // would overlap and none would leave no body to see.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(player->GetComponent<Animator>()->avatar, "Humanoid");
    }
}

// Applies the binding check used for the player to the cat, and also checks that the mesh is bound
// to the skeleton named Cat.
TEST(BodyContent, TheCatIsTaggedAndHasItsOwnSkeleton) {
    for (const char* scene : kPlayerScenes) {
        SCOPED_TRACE(scene);
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene(scene)) << engine.scenes().lastError();
        AllStaticMemberVariable::autoLoadScene = false;
        engine.Frame();
        GameObject* cat = engine.FindAny("CuCat");
        // A scene is allowed to have no cat, so a missing one skips the scene.
        if (!cat) continue;
        EXPECT_EQ(cat->tag(), "Cat");
        // The mesh is expected as the last child, whatever number of children comes before it.
        Transform* mesh = cat->transform().GetChild(cat->transform().childCount() - 1);
        ASSERT_NE(mesh->gameObject().GetComponent<MeshRenderer>(), nullptr);
        auto* body = mesh->gameObject().GetComponent<SkinnedBody>();
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->bind());
        EXPECT_EQ(body->skeletonAsset()->name, "Cat");
        EXPECT_EQ(body->boundBones(), static_cast<int>(body->skeletonAsset()->bones.size()));
    }
}

TEST(BodyContent, TheNpcTemplateHasThePathsTheGameWalks) {
    Engine engine;
    std::string err;
    // The template as laid out, before its agent wakes (an unarmed NPC drops her vision cube then).
    GameObject* holder = engine.CreateGameObject("Holder");
    // Switched off before the NPC is created under it, because an active parent would let her wake
    // during the instantiation.
    holder->SetActive(false);
    GameObject* npc = Prefabs::Instantiate(engine, "NPC", Vector3(0), math::Identity(), &holder->transform(), &err);
    ASSERT_NE(npc, nullptr) << err;
    EXPECT_EQ(npc->tag(), "Respawn");
    Transform& root = npc->transform();
    for (const char* bone : kBones) EXPECT_EQ(CountNamed(*npc, bone), 1) << bone;

    // Eight levels down by index alone. This fixes the order of siblings along the way, which the
    // name counts above cannot notice: a new object placed before one of these would send the path
    // to another bone.
    Transform* neck = ChildPath(&root, {0, 1, 0, 6, 0, 0, 0, 2});
    ASSERT_NE(neck, nullptr);
    EXPECT_EQ(neck->gameObject().name(), "Neck");
    auto* mesh = ChildPath(&root, {0, 0, 0})->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materials.size(), 5u);  // the four the game writes, then the cap's (docs/art.md)
    EXPECT_EQ(root.GetChild(1)->gameObject().name(), "VisionCube");
    EXPECT_EQ(root.GetChild(1)->childCount(), 9);
    for (const char* trigger : {"TriggerStealthKill", "DragTrigger"}) {
        Transform* t = root.Find(trigger);
        ASSERT_NE(t, nullptr) << trigger;
        // Ties the trigger's depth to exactly six levels below the root, so adding or removing a
        // level in between fails here.
        EXPECT_EQ(t->Ancestor(6), &root) << trigger;
    }
    Transform* face = root.Find("face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->parent()->gameObject().name(), "Head");
    EXPECT_EQ(root.Find("SuperParent"), nullptr);  // made at run time by the NPC's dressing
    for (const char* named : {"DragColliderCube", "CubeArrestTrigger", "CubeArrestTriggerNeeded", "Handcuffs",
                              "HandcuffsLegLeft", "HandcuffsLegRight"})
        EXPECT_NE(root.Find(named), nullptr) << named;
}

// Sets flags on the motor, lets time run and reads the result from the animator and the bones. It
// covers both kinds of flag: the salute, which is cleared when taken up, and the sitting pose,
// which lasts until the flag is cleared from outside.
TEST(BodyContent, StartScreenCharactersPlayTheirPoseFlags) {
    // Nothing walks the start screen's characters: their drivers hand the motor's flags to the animator.
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("KirelOrvoIntro")) << engine.scenes().lastError();
    AllStaticMemberVariable::autoLoadScene = false;
    engine.RunFrames(5);
    for (const char* who : {"Player", "Juna Pell 2"}) {
        SCOPED_TRACE(who);
        GameObject* o = engine.Find(who);
        ASSERT_NE(o, nullptr);
        auto* motor = o->GetComponent<ThirdPersonCharacter>();
        auto* animator = o->GetComponent<Animator>();
        Transform* hand = o->transform().Find("RightHand");
        Transform* head = o->transform().Find("Head");
        EXPECT_LT(hand->position().y, head->position().y - 0.4f);  // arms down while standing
        motor->m_Salute = true;
        engine.RunSeconds(0.6);
        EXPECT_EQ(animator->currentStateName(), "m_Salute");
        EXPECT_FALSE(motor->m_Salute);                             // the one-shot flag was taken up
        EXPECT_GT(hand->position().y, head->position().y - 0.1f);  // the hand at the brow
        motor->m_SitPose1 = true;
        // By the end of this wait the salute must have given way to the sitting state.
        engine.RunSeconds(3.5);
        EXPECT_EQ(animator->currentStateName(), "SitPose1");
        EXPECT_LT(o->transform().Find("Hips")->localPosition().y, 0.6f);
        // Clearing the flag is what ends the pose; half a second later the character must be back
        // in Idle.
        motor->m_SitPose1 = false;
        engine.RunSeconds(0.5);
        EXPECT_EQ(animator->currentStateName(), "Idle");
    }
}

// Drops a ragdoll, lets it settle, and then checks in turn that it stays put, that it is in one
// piece on the floor, and that the drawn mesh went along with the physics.
TEST(BodyContent, ARagdollFromTheTableFallsAndComesToRest) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("BodyRagdollTest")) << engine.scenes().lastError();
    engine.Frame();
    GameObject* girl = engine.Find("RagdollGirl");
    ASSERT_NE(girl, nullptr);
    std::vector<Rigidbody*> bodies;
    girl->ForEachDescendant([&](GameObject& o) {
        if (auto* rb = o.GetComponent<Rigidbody>()) bodies.push_back(rb);
    });
    ASSERT_EQ(bodies.size(), 13u);  // Spine1 and the twelve parts of the table
    Transform* hips = girl->transform().Find("Hips");
    const float startHips = hips->position().y;
    // Falls and settles within five seconds, then stays where it lies: over the
    // next two seconds the trunk drifts less than 3 cm. A lower leg twitches by
    // up to 6 cm in some two-second windows (the solver's contact order decides
    // which), so the limbs get 8 cm.
    for (int i = 0; i < 5 * 50; ++i) engine.Frame(0.02f);
    // Taken after 250 frames of 0.02 s, which is five simulated seconds. The next 100 frames make
    // the two seconds over which drift is measured.
    std::vector<Vector3> settled;
    for (Rigidbody* rb : bodies) settled.push_back(rb->transform().position());
    for (int i = 0; i < 2 * 50; ++i) engine.Frame(0.02f);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::string& part = bodies[i]->gameObject().name();
        const bool trunk = part == "Hips" || part == "Spine1" || part == "Head";
        EXPECT_LT(glm::distance(bodies[i]->transform().position(), settled[i]), trunk ? 0.03f : 0.08f) << part;
    }
    // The starting values are chosen to lose against the first body: any real height is below 1e9
    // and any speed is at least 0.
    float speed = 0.0f, lowest = 1e9f;
    for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->transform().position();
        // Must come before the minimum and maximum: comparisons with NaN are false, so std::min
        // and std::max would keep the old value and a broken body would go unnoticed.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << rb->gameObject().name();
        lowest = std::min(lowest, p.y);
        speed = std::max(speed, glm::length(rb->velocity()));
        // Not torn apart: every part stays within a body's length of the chest.
        EXPECT_LT(glm::distance(p, girl->transform().Find("Spine1")->position()), 1.2f) << rb->gameObject().name();
    }
    EXPECT_LT(hips->position().y, startHips - 0.3f);  // it fell
    EXPECT_GT(lowest, -0.03f);                        // and did not sink into the floor
    EXPECT_LT(speed, 0.15f);                          // and lies still
    // The drawn body follows the physics bodies: the head's parts sit on the head bone.
    auto* body = girl->transform().Find("mesh_body")->gameObject().GetComponent<SkinnedBody>();
    ASSERT_TRUE(body && body->bind());
    const Skeleton& sk = *body->skeletonAsset();
    const Vector3 head = girl->transform().Find("Head")->position();
    // Without this flag the test would pass when no part matched, because the distance check would
    // never run.
    bool found = false;
    for (const PosedPart& part : body->Evaluate())
        if (sk.bones[static_cast<size_t>(part.bone)].name == "Head" && part.role == BodyRole::Skin) {
            // Column 3 of a glm transform holds its translation, so this is the part's position in
            // the world.
            EXPECT_LT(glm::distance(Vector3(part.world[3]), head), 0.15f);
            found = true;
        }
    EXPECT_TRUE(found);
}

// Collects the state names seen while the showcase plays, then compares them with the state lists
// in the controller files, so a state added to a controller must also be shown in the scene.
TEST(BodyContent, TheShowcaseHoldsEveryStateOfTheControllers) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("BodyPoseShowcase")) << engine.scenes().lastError();
    std::set<std::string> shown;
    // 150 frames of 0.02 s make three seconds. Names are gathered after every frame, so a state
    // that is played briefly and left again still counts.
    for (int i = 0; i < 150; ++i) {
        engine.Frame(0.02f);
        for (Animator* a : engine.FindObjectsOfType<Animator>()) shown.insert(a->currentStateName());
    }
    for (const char* controller : {"NPC", "Cat"}) {
        auto c = AnimatorControllers::Load(controller);
        ASSERT_TRUE(c);
        // MakeRagDoll is the one state the showcase need not play.
        for (const AnimatorStateDef& s : c->states)
            if (s.name != "MakeRagDoll") {
                EXPECT_TRUE(shown.count(s.name)) << controller << " " << s.name;
            }
    }
}

}  // namespace
}  // namespace vex
