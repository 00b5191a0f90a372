// The NPC template (assets/prefabs/NPC.json): the parts the agent, the vision
// cube, the volumes and the death look up, a soldier placed from it alone
// that walks, sees and falls, and what a template missing a part does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "NpcTestSupport.h"
#include "appearance/Avatar.h"
#include "common/AllStaticMemberVariable.h"
#include "npc/AICharacterControl.h"
#include "npc/AIMovement.h"
#include "npc/NpcTriggers.h"
#include "npc/RaycastCube.h"
#include "platform/content/SceneFile.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/render/SpriteRenderer.h"
#include "player/DeadBody.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/BarManager.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

namespace {
// An instance of the template named (and possibly edited) before its
// components wake, the way a scene places it with its own name.
GameObject* PlaceNpc(Engine& engine, const std::string& name, const Vector3& at = Vector3(0.0f),
                     const std::function<void(GameObject&)>& edit = {}) {
    GameObject* holder = engine.CreateGameObject("Holder");
    holder->SetActive(false);
    std::string error;
    GameObject* npc = Prefabs::Instantiate(engine, "NPC", at, math::Identity(), &holder->transform(), &error);
    EXPECT_NE(npc, nullptr) << error;
    if (!npc) return nullptr;
    npc->setName(name);
    if (edit) edit(*npc);
    npc->transform().SetParent(nullptr);  // active from here: its components wake
    engine.DestroyImmediate(holder);
    return npc;
}

GameObject* Named(GameObject& root, const std::string& name) {
    Transform* t = root.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

int LinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : Log::Captured())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

GameObject* MakeFloor(Engine& engine) {
    GameObject* floor = engine.CreateGameObject("Floor");
    floor->transform().setPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
    return floor;
}
}  // namespace

TEST(NpcTemplate, ASoldierHasEveryPartTheGameLooksUp) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    GameObject* npc = PlaceNpc(engine, "Schoolgirl_12_AI");
    ASSERT_NE(npc, nullptr);
    engine.Frame();
    Transform& root = npc->transform();
    EXPECT_EQ(npc->tag(), "Respawn");
    auto* ai = npc->GetComponent<AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_NE(npc->GetComponent<ThirdPersonCharacter>(), nullptr);
    EXPECT_NE(npc->GetComponent<AICharacterControl>()->agent.get(), nullptr);
    EXPECT_NE(npc->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(npc->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(npc->GetComponent<TriggerBarking>(), nullptr);
    auto* talk = npc->GetComponent<ConversationTrigger>();
    ASSERT_NE(talk, nullptr);  // the slot a map fills with the soldier's conversation
    EXPECT_FALSE(talk->enabled());

    // child 0/0/0: the body mesh in the soldiers' look, slots uniform, underwear, hair, eyes
    // (the slots the game writes); after them the cap's, transparent: soldiers wear the helmet.
    auto* mesh = root.GetChild(0)->GetChild(0)->GetChild(0)->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->materials.size(), 5u);
    EXPECT_EQ(mesh->materials[4].name, "cap");
    EXPECT_EQ(mesh->materials[4].mainTexture, "transparent");
    EXPECT_EQ(mesh->materials[0].mainTexture, "schoolwear_000_m_Color_Black_Ribbon_Red");
    EXPECT_EQ(mesh->materials[1].mainTexture, "pantyWhite");
    EXPECT_EQ(mesh->materials[3].mainTexture, "eyeRed");

    // child 1: the vision cube, its bar set at child 0 (health, cool-down, alert) and eight points after it.
    Transform* cube = root.GetChild(1);
    ASSERT_NE(cube->gameObject().GetComponent<RaycastCube>(), nullptr);
    ASSERT_EQ(cube->childCount(), 9);
    Transform* bars = cube->GetChild(0);
    ASSERT_NE(bars->gameObject().GetComponent<BarManager>(), nullptr);
    ASSERT_EQ(bars->childCount(), 3);
    EXPECT_EQ(bars->GetChild(0)->gameObject().name(), "HealthBar");
    EXPECT_EQ(bars->GetChild(1)->gameObject().name(), "CooldownBar");
    EXPECT_TRUE(bars->GetChild(0)->gameObject().GetComponent<SpriteRenderer>()->enabled());  // shown in the maps
    for (int eye : RaycastCube::kEyePoints) {
        // Each eye sits in front of the soldier's own capsule and looks ahead.
        Transform* e = cube->GetChild(eye);
        EXPECT_GT(glm::dot(e->forward(), root.forward()), 0.8f) << eye;
        EXPECT_GT(glm::dot(e->position() - root.position(), root.forward()), 0.25f) << eye;
    }

    const char* named[] = {"Hips",
                           "Spine1",
                           "Head",
                           "Neck",
                           "LeftArm",
                           "LeftArmRoll",
                           "LeftForeArm",
                           "LeftHand",
                           "RightArm",
                           "RightArmRoll",
                           "RightForeArm",
                           "RightHand",
                           "LeftUpLeg",
                           "LeftLeg",
                           "RightUpLeg",
                           "RightLeg",
                           "PrefabKatana",
                           "Handcuffs",
                           "HandcuffsLegLeft",
                           "HandcuffsLegRight",
                           "DragColliderCube",
                           "CubeArrestTrigger",
                           "CubeArrestTriggerNeeded",
                           "face"};
    for (const char* name : named) EXPECT_NE(root.Find(name), nullptr) << name;

    // The player's action volumes: the NPC root is exactly six levels up.
    for (const char* volume : {"TriggerStealthKill", "DragTrigger"}) {
        Transform* t = root.Find(volume);
        ASSERT_NE(t, nullptr) << volume;
        EXPECT_EQ(t->Ancestor(6), &root) << volume;
        EXPECT_TRUE(t->gameObject().GetComponent<BoxCollider>()->isTrigger) << volume;
    }
    EXPECT_NE(Named(*npc, "DragTrigger")->GetComponent<DragTrigger>(), nullptr);
    auto* arrest = Named(*npc, "CubeArrestTrigger")->GetComponent<ArrestTrigger>();
    ASSERT_NE(arrest, nullptr);
    EXPECT_EQ(arrest->parentPlayer.get(), npc);

    // Armed by name: the katana sits in the hand and shows.
    EXPECT_TRUE(ai->equippedKatna);
    GameObject* katana = Named(*npc, "PrefabKatana");
    EXPECT_EQ(ai->prefabKatana.get(), katana);
    EXPECT_EQ(katana->transform().parent(), root.Find("RightHand")->parent());
    EXPECT_TRUE(katana->activeInHierarchy());
    EXPECT_EQ(katana->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(npc->GetComponent<ThirdPersonCharacter>()->m_EquippedWithKatana);
    EXPECT_EQ(LinesWith("AI: Schoolgirl_12_AI has no"), 0);
}

// The template is the generated body with the NPC's parts added: every object of the body is
// in it at the same place with the body's components in the same order (a body change reaches
// every NPC without editing the template).
TEST(NpcTemplate, IsTheBodyWithTheAgentAdded) {
    Engine engine;
    GameObject* holder = engine.CreateGameObject("Holder");
    holder->SetActive(false);  // built, never woken
    GameObject* body = Prefabs::Instantiate(engine, "NPCBody", Vector3(0.0f), math::Identity(), &holder->transform());
    GameObject* npc = Prefabs::Instantiate(engine, "NPC", Vector3(0.0f), math::Identity(), &holder->transform());
    ASSERT_NE(body, nullptr);
    ASSERT_NE(npc, nullptr);
    int compared = 0;
    std::function<void(GameObject&, const std::string&)> visit = [&](GameObject& b, const std::string& path) {
        Transform* t = path.empty() ? &npc->transform() : npc->transform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        GameObject& n = t->gameObject();
        EXPECT_EQ(n.tag(), b.tag()) << path;
        EXPECT_EQ(n.activeSelf(), b.activeSelf()) << path;
        EXPECT_LT(math::Distance(n.transform().localPosition(), b.transform().localPosition()), 1e-6f) << path;
        std::vector<const ComponentClass*> theirs;
        for (auto& c : n.components()) theirs.push_back(c->componentClass());
        size_t at = 0;  // the body's components appear in the template in their order
        for (auto& c : b.components()) {
            while (at < theirs.size() && theirs[at] != c->componentClass()) ++at;
            EXPECT_LT(at, theirs.size()) << path << " lacks a component of the body";
            ++at;
        }
        ++compared;
        for (Transform* child : b.transform().children())
            visit(child->gameObject(), (path.empty() ? "" : path + "/") + child->gameObject().name());
    };
    visit(*body, "");
    EXPECT_GT(compared, 30);
    EXPECT_NE(npc->GetComponent<AI>(), nullptr);
    EXPECT_EQ(body->GetComponent<AI>(), nullptr);
}

TEST(NpcTemplate, TheEmptyConversationSlotIsQuietUntilPlayed) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Log::ClearCapture();
    Engine engine;
    GameObject* npc = PlaceNpc(engine, "Schoolgirl_13_AI");
    ASSERT_NE(npc, nullptr);
    engine.system<ConversationEngine>().MarkReady();  // the scene's databases are loaded
    engine.Frame();
    EXPECT_EQ(LinesWith("has nothing to play"), 0);
    // A scene that never filled the slot hears of it when the soldier is talked to.
    EXPECT_FALSE(npc->GetComponent<ConversationTrigger>()->Play());
    EXPECT_EQ(LinesWith("Conversation trigger on 'Schoolgirl_13_AI' has nothing to play"), 1);
}

TEST(NpcTemplate, AnUnarmedNpcLosesHerEyesAndShowsNoKatana) {
    ResetStatics(S::SCENE_NAME_STORY_MODE);
    Engine engine;
    GameObject* npc = PlaceNpc(engine, "Mira Solk");
    ASSERT_NE(npc, nullptr);
    engine.Frame();
    EXPECT_EQ(npc->transform().Find("VisionCube"), nullptr);
    EXPECT_FALSE(Named(*npc, "PrefabKatana")->activeInHierarchy());
    EXPECT_FALSE(npc->GetComponent<AI>()->equippedKatna);
    EXPECT_FALSE(Named(*npc, "Handcuffs")->activeSelf());
}

TEST(NpcTemplate, APlacedSoldierWalksSeesThePlayerAndFallsWhenKilled) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    MakeFloor(engine);
    GameObject* npc = PlaceNpc(engine, "Schoolgirl_30_AI", Vector3(0, 0, -6));
    ASSERT_NE(npc, nullptr);
    GameObject* post = engine.CreateGameObject("PostX");
    post->transform().setPosition(Vector3(4, 0, -6));
    npc->GetComponent<AICharacterControl>()->SetTarget(post);
    engine.RunSeconds(6.0);
    EXPECT_LT(glm::distance(npc->transform().position(), post->transform().position()), 0.8f);
    EXPECT_GT(npc->transform().position().y, -0.05f);  // stands on the floor

    // The player steps in front of her eyes.
    npc->GetComponent<AICharacterControl>()->SetTarget(nullptr);
    const Vector3 ahead = npc->transform().position() + npc->transform().forward() * 5.0f;
    MakePlayer(engine, Vector3(ahead.x, 0.9f, ahead.z));
    engine.RunSeconds(0.5);
    auto* ai = npc->GetComponent<AI>();
    EXPECT_TRUE(ai->aiHasSeenKirel);
    EXPECT_TRUE(npc->transform().GetChild(1)->gameObject().GetComponent<RaycastCube>()->playedAlert);
    EXPECT_EQ(S::treasureState, "failed");

    ai->makeThisDie();
    engine.RunSeconds(3.0);
    Transform* hips = npc->transform().Find("Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_LT(hips->position().y, 0.5f);  // on the floor, not standing
    EXPECT_GT(hips->position().y, -0.05f);
}

TEST(NpcTemplate, AKatanaStealthKillLeavesHerHeadOnTheFloor) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    MakeFloor(engine);
    engine.CreateGameObject("AvatarObjects2")->AddComponent<Avatar>();
    GameObject* blood = engine.CreateGameObject("MySplatterNoDrops");
    blood->AddComponent<ParticleSystem>()->emitting = false;
    GameObject* npc = PlaceNpc(engine, "Schoolgirl_33_AI", Vector3(1, 0, 1));
    ASSERT_NE(npc, nullptr);
    // The hair root the hair placement (AIPlaceObjects) makes beside "face".
    Transform* face = npc->transform().Find("face");
    ASSERT_NE(face, nullptr);
    Transform* root = face->parent()->FindChild("SuperParent");
    ASSERT_NE(root, nullptr);
    GameObject* hair = &root->gameObject();
    engine.Frame();
    const std::string eyes = npc->GetComponent<AI>()->usedEyTexure;
    ASSERT_FALSE(eyes.empty());
    S::boolKirelHasKatanaEquipped = true;
    S::diDismembering = true;
    npc->GetComponent<AI>()->makeThisDie();
    engine.RunSeconds(2.0);
    GameObject* head = engine.Find("xxxxxxxxxx");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(hair->transform().parent(), &head->transform());
    // It stands on its neck cut (child 0) on the floor, the face (child 1) above it.
    ASSERT_GE(head->transform().childCount(), 2);
    const float neck = head->transform().GetChild(0)->position().y;
    EXPECT_GT(neck, -0.05f);  // not through the floor
    EXPECT_LT(neck, 0.1f);
    EXPECT_NEAR(head->transform().GetChild(1)->position().y - neck, (3.618f - 3.12f) * 0.43f, 0.02f);
    // Her own hair root replaces the head's scalp; the eyes are the dead NPC's; the neck bleeds.
    auto* mesh = head->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->materials.size(), 3u);
    EXPECT_EQ(mesh->materials[0].mainTexture, "transparent");
    EXPECT_EQ(mesh->materials[1].mainTexture, eyes);
    EXPECT_EQ(mesh->materials[2].mainTexture, "skin");
    Transform* splatter = head->transform().FindChild("MySplatterNoDrops(Clone)");
    ASSERT_NE(splatter, nullptr);
    EXPECT_TRUE(splatter->gameObject().GetComponent<ParticleSystem>()->emitting);
    EXPECT_EQ(head->tag(), "PortableItem");                 // the player can pick it up
    EXPECT_FALSE(Named(*npc, "PresetHead")->activeSelf());  // the template stays hidden
    S::boolKirelHasKatanaEquipped = false;
}

TEST(NpcTemplate, PatrollingSoldiersPlanEachLegOnceAndPassEachOther) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    MakeFloor(engine);
    // Two soldiers walking towards each other's posts, at indices 1 and 2 of the patrol (ticks at 5 s and 7 s).
    auto* patrol = engine.CreateGameObject("AIMovement")->AddComponent<AIMovement>();
    patrol->arArrays.emplace_back(nullptr);
    patrol->arArraysCheckPoint.emplace_back(nullptr);
    std::vector<GameObject*> soldiers;
    const float ends[2] = {-4.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        GameObject* npc =
            PlaceNpc(engine, "Schoolgirl_" + std::to_string(50 + i) + "_AI", Vector3(ends[i], 0, 0.1f * i));
        ASSERT_NE(npc, nullptr);
        GameObject* route = engine.CreateGameObject("Route" + std::to_string(i));
        engine.CreateGameObject("HomeX", &route->transform())->transform().setPosition(Vector3(ends[i], 0, 0.1f * i));
        engine.CreateGameObject("Post", &route->transform())
            ->transform()
            .setPosition(Vector3(ends[1 - i], 0, 0.1f * i));
        patrol->arArrays.emplace_back(npc);
        patrol->arArraysCheckPoint.emplace_back(route);
        soldiers.push_back(npc);
    }
    float closest = 1e9f;
    for (int f = 0; f < 25 * 50; ++f) {  // to 25 s: each leg begins once and is walked to its end
        engine.Frame(0.02f);
        const Vector3 d = soldiers[0]->transform().position() - soldiers[1]->transform().position();
        closest = std::min(closest, std::hypot(d.x, d.z));
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* agent = soldiers[static_cast<size_t>(i)]->GetComponent<NavMeshAgent>();
        EXPECT_LT(std::abs(soldiers[static_cast<size_t>(i)]->transform().position().x - ends[1 - i]), 0.8f);
        EXPECT_EQ(agent->pathSearchCount(), 1);
        EXPECT_EQ(agent->replanCount(), 0);
    }
    EXPECT_GT(closest, 0.55f);  // kept clear: their capsules would touch at 0.5, unavoided they meet at 0.33
}

TEST(NpcTemplate, AMissingPartStopsThatStepNamesItOnceAndNothingCrashes) {
    struct Case {
        const char* removed;
        const char* logged;  // the missing name as the log line gives it
        const char* step;
    };
    const Case cases[] = {
        {"RightHand", "RightHand", "katana fitting"},
        {"Spine1", "Spine1", "ragdoll"},
        {"BarSet", "vision cube/bars/HealthBar", "damage"},
        {"Body", "body mesh", "bloody uniform"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        ResetStatics(S::SCENE_NAME_MERCENARIES);
        Log::ClearCapture();
        Engine engine;
        MakeFloor(engine);
        const std::string name = "Schoolgirl_" + std::to_string(40 + n++) + "_AI";
        GameObject* npc = PlaceNpc(engine, name, Vector3(0.0f), [&](GameObject& o) {
            Transform* part = o.transform().Find(c.removed);
            ASSERT_NE(part, nullptr);
            engine.DestroyImmediate(&part->gameObject());
        });
        ASSERT_NE(npc, nullptr);
        auto* ai = npc->GetComponent<AI>();
        engine.Frame();
        // Every operation that walks the template, twice.
        for (int round = 0; round < 2; ++round) {
            ai->dealDamageAndDeath(0.1f);
            ai->makeThisBloody();
            ai->getHandForDragging();
            ai->makeThisDie();
            engine.RunSeconds(0.5);
        }
        const std::string line = "AI: " + name + " has no \"" + c.logged + "\" (" + c.step + " stops there)";
        EXPECT_EQ(LinesWith(line), 1) << line;
        EXPECT_TRUE(ai->iAmKnockedOut);
    }
}
