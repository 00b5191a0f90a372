// NPC hair pieces on a small NPC (root, "Head" with "face"), the soldiers'
// random hair with a fixed clock, the cut-off head, the random outfit show.
#include <gtest/gtest.h>

#include "AvatarFixture.h"
#include "StateFixture.h"
#include "appearance/Avatar.h"
#include "appearance/NpcAppearance.h"
#include "common/DontDestroyOnLoad.h"
#include "npc/AI.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Builds NPCs for the tests and reads back the pieces placed on them, with a float comparison for
// their positions, angles and scales.
class NpcHair : public StateTest {
protected:
    // An NPC whose flags `configure` sets before it is created.
    AIPlaceObjects& npc(const std::function<void(AIPlaceObjects&)>& configure, bool withFace = true) {
        GameObject* root = engine().CreateGameObject("Schoolgirl_NPC");
        // The root stays inactive while the component is added and configured, so that the
        // placement run by activation sees the finished flags. Activating it earlier would place
        // hair from the default flags.
        root->SetActive(false);
        GameObject* head = engine().CreateGameObject("Head", &root->transform());
        if (withFace) engine().CreateGameObject("face", &head->transform());
        auto* place = root->AddComponent<AIPlaceObjects>();
        configure(*place);
        root->SetActive(true);
        return *place;
    }
    // Keeps the order in which the pieces were placed. The tests compare that order too, and rely
    // on it when they index placedPieces.
    static std::vector<std::string> names(const AIPlaceObjects& p) {
        std::vector<std::string> out;
        for (GameObject* o : p.placedPieces()) out.push_back(o->name());
        return out;
    }
    static void expectNear(const Vector3& a, const Vector3& b, float within = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, within);
        EXPECT_NEAR(a.y, b.y, within);
        EXPECT_NEAR(a.z, b.z, within);
    }
};

TEST_F(NpcHair, StylesArePlacedByTheirOutfitTableUnderANewHolderOnTheHead) {
    AIPlaceObjects& teacher = npc([](AIPlaceObjects& p) {
        p.outfitSchoolTeacher = true;
        p.hairStyle2 = true;
    });
    ASSERT_NE(teacher.superParent.get(), nullptr);
    EXPECT_EQ(teacher.superParent->name(), "SuperParent");
    EXPECT_EQ(teacher.superParent->transform().parent()->gameObject().name(), "Head");
    // The teacher's second style is the first piece at the teacher's second scale.
    ASSERT_EQ(names(teacher), (std::vector<std::string>{"aiHairStyle_1(Clone)"}));
    GameObject* piece = teacher.placedPieces()[0];
    expectNear(piece->transform().localScale(), Vector3(4.260015f, 4.62f, 4.200015f));
    EXPECT_EQ(piece->tag(), "Hair");
    // The expected angles are written in radians and multiplied by 57.29578 to get degrees:
    // 6.2491465 becomes about 358.05. The comparison is plain subtraction, so an equivalent angle
    // of -1.95 would fail.
    expectNear(piece->transform().localEulerAngles(), Vector3(0.02776152f, 6.2491465f, 0.0004004862f) * 57.29578f);

    // Two styles with two extras each give six pieces. Index 0 is style five, 1 its wing and 2 its
    // tail, which the transform checks below use.
    AIPlaceObjects& girl = npc([](AIPlaceObjects& p) {
        p.outfitSchoolgirl = true;
        p.hairStyle5 = true;
        p.hairStyle9 = true;
        p.hairStyle_PonyTailBackBig = true;
        p.hairStyle_PlaceHairWingRight = true;
    });
    // Each style brings the extra pieces along: wing first, then the tail.
    EXPECT_EQ(names(girl), (std::vector<std::string>{"aiHairStyle_5(Clone)", "aiHairHairWingRight(Clone)",
                                                     "aiHairPonyTail(Clone)", "aiHairStyle_9(Clone)",
                                                     "aiHairHairWingRight(Clone)", "aiHairPonyTail(Clone)"}));
    expectNear(girl.placedPieces()[0]->transform().localPosition(), Vector3(0, -0.0215f, 0));
    expectNear(girl.placedPieces()[2]->transform().localPosition(), Vector3(0.005f, -3.963f, 0.139f));
    expectNear(girl.placedPieces()[1]->transform().localScale(), Vector3(4));

    // Without a "face" nothing is placed.
    AIPlaceObjects& faceless = npc(
        [](AIPlaceObjects& p) {
            p.outfitSchoolgirl = true;
            p.hairStyle1 = true;
        },
        false);
    // The holder is missing as well, so the check for "face" comes before anything is created on
    // the head.
    EXPECT_EQ(faceless.superParent.get(), nullptr);
}

// Three pieces are expected in a fixed order: the style, the wing, then the small left tail.
TEST_F(NpcHair, TailsAreRemovedAndPiecesTinted) {
    const Color tint{0.2f, 0.9f, 0.3f, 1};
    AIPlaceObjects& p = npc([&](AIPlaceObjects& a) {
        a.outfitSchoolgirl = true;
        a.hairStyle2 = true;
        a.hairStyle2_NoTwinTail = true;
        a.colorCustom = tint;
        a.hairStyle_PonyTailLeftSmall = true;
        a.hairStyle_PlaceHairWingRight = true;
    });
    engine().Frame();  // removals happen at the end of the frame
    ASSERT_EQ(p.placedPieces().size(), 3u);
    GameObject* twin = p.placedPieces()[0];
    ASSERT_EQ(twin->transform().childCount(), 3) << "both tails removed";
    for (Transform* c : twin->transform().children())
        EXPECT_EQ(c->gameObject().GetComponent<MeshRenderer>()->materials[0].color.g, tint.g);
    auto colourOf = [](GameObject* piece) {
        return piece->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()->materials[0].color;
    };
    // Green is enough to tell the two apart: a tinted piece has 0.9 there and an untinted one 1.0.
    EXPECT_EQ(colourOf(p.placedPieces()[1]).g, 1.0f) << "the wing is never tinted";
    EXPECT_EQ(colourOf(p.placedPieces()[2]).g, tint.g) << "extra tails take the tint";
    expectNear(p.placedPieces()[2]->transform().localScale(), Vector3(0.3f));
}

TEST_F(NpcHair, SoldiersDrawTheirHairFromTheClockOnTheMercenariesMaps) {
    // The scene name decides whether the hair is drawn at random, so it has to be set before a
    // soldier is activated.
    LoadingScene::LoadingSceneName = S::SCENE_NAME_MERCENARIES_MAP_2;
    // The two draws reseed with the clock's millisecond each; a clock that
    // moves on between them gives the pairs that matter.
    auto msFor = [](int range, int value) {
        // Tries the 1000 possible milliseconds as seeds and returns the first whose opening draw
        // equals the wanted value. A result of -1 means no seed gives it, which the assertions at
        // the call site catch.
        for (int ms = 0; ms < 1000; ++ms) {
            Random::InitState(ms);
            if (Random::Range(0, range) == value) return ms;
        }
        return -1;
    };
    const struct {
        const char* what;
        int a, b;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a=1 b=3: style two alone", 1, 3, {"aiHairStyle_2(Clone)"}},
        {"a=0 b=3: two side tails",
         0,
         3,
         {"aiHairStyle_1(Clone)", "aiHairPonyTailLeft(Clone)", "aiHairPonyTailRight(Clone)"}},
        {"a=6 b=0: the big tail", 6, 0, {"aiHairStyle_7(Clone)", "aiHairPonyTail(Clone)"}},
        {"a=3 b=1: style two", 3, 1, {"aiHairStyle_2(Clone)"}},
        {"a=8 b=5: style nine drawn", 8, 5, {"aiHairStyle_9(Clone)"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The first draw has nine outcomes, 0 to 8, and the second has six, 0 to 5. These ranges
        // must match the ones used by the code under test, or the found seeds would produce other
        // values.
        const int msA = msFor(9, k.a), msB = msFor(6, k.b);
        ASSERT_GE(msA, 0);
        ASSERT_GE(msB, 0);
        for (int copy = 0; copy < 2; ++copy) {  // the same two milliseconds give the same hair
            int calls = 0;
            // The base time is a whole second, so the added part is exactly the clock's
            // millisecond. Calls alternate between the two seeds: the first reading decides a, the
            // second b. The counter restarts for each soldier, which keeps that pairing.
            Clock::SetSource([&] { return int64_t{1773500966000} + (calls++ % 2 == 0 ? msA : msB); });
            AIPlaceObjects& soldier = npc([](AIPlaceObjects& p) {
                p.outfitSchoolgirl = true;
                p.hairStyle9 = true;  // cleared by the draw
            });
            // hairStyle9 was set on every soldier, so its absence from the first four lists shows
            // that the draw clears old flags. The last row gets style nine from the draw itself.
            EXPECT_EQ(names(soldier), k.pieces);
            EXPECT_TRUE(soldier.customColor);
        }
    }
    // Elsewhere the flags stay as the template set them.
    LoadingScene::LoadingSceneName = S::SCENE_NAME_KIRELSHOME;
    // No hair flag is set here, so an empty list shows that no draw took place in this scene.
    AIPlaceObjects& home = npc([](AIPlaceObjects& p) { p.outfitSchoolgirl = true; });
    EXPECT_TRUE(home.placedPieces().empty());
}

// A body's start walks its objects a bounded number of times: the hair is
// placed and the restraints are hidden once for the whole body, not once per
// object. Counted, not timed: twice the objects may cost at most twice the
// visits, and no step searches the whole scene more often for a bigger body.
TEST_F(NpcHair, ABodyOfManyObjectsStartsInWalksLinearInItsObjects) {
    LoadingScene::LoadingSceneName = S::SCENE_NAME_MERCENARIES_MAP_3;
    struct Started {
        uint64_t visits, searches;
        std::vector<std::string> pieces;
        GameObject *cuffs, *left, *right;
        AI* ai;
    };
    auto start = [&](int parts) {
        GameObject* root = engine().CreateGameObject("Schoolgirl_40_AI");
        root->SetActive(false);
        GameObject* head = engine().CreateGameObject("Head", &root->transform());
        engine().CreateGameObject("face", &head->transform());
        engine().CreateGameObject("VisionCube", &root->transform());  // the agent's second child
        Started s{};
        s.cuffs = engine().CreateGameObject("Handcuffs", &root->transform());
        s.left = engine().CreateGameObject("HandcuffsLegLeft", &root->transform());
        for (int i = 0; i < parts; ++i) engine().CreateGameObject("Part" + std::to_string(i), &root->transform());
        s.right = engine().CreateGameObject("HandcuffsLegRight", &root->transform());
        s.ai = root->AddComponent<AI>();  // no restraints named: found by searching the body
        auto* place = root->AddComponent<AIPlaceObjects>();
        place->outfitSchoolgirl = true;
        const uint64_t visits = GameObject::subtreeVisitCount(), searches = engine().sceneSearchCount();
        root->SetActive(true);
        s.visits = GameObject::subtreeVisitCount() - visits;
        s.searches = engine().sceneSearchCount() - searches;
        s.pieces = names(*place);
        return s;
    };
    const Started small = start(2000), big = start(4000);
    EXPECT_LE(big.visits, 2 * small.visits);
    EXPECT_EQ(big.searches, small.searches);
    for (const Started* s : {&small, &big}) {
        SCOPED_TRACE(s == &small ? "2,000 parts" : "4,000 parts");
        EXPECT_FALSE(s->cuffs->activeSelf());
        EXPECT_FALSE(s->left->activeSelf());
        EXPECT_FALSE(s->right->activeSelf());
        EXPECT_EQ(s->ai->aisHandcuffs.get(), s->cuffs);
        EXPECT_EQ(s->ai->aisDuckTapeLeft.get(), s->left);  // the first tape found
        EXPECT_EQ(s->ai->aisDuckTapeRight.get(), s->right);
    }
    // The test's fixed clock gives both the same drawn hair.
    EXPECT_FALSE(small.pieces.empty());
    EXPECT_EQ(big.pieces, small.pieces);
}

TEST_F(NpcHair, ACutOffHeadGetsTheDeadNpcsEyesAndABloodEffect) {
    engine().CreateGameObject("AvatarObjects2")->AddComponent<Avatar>();
    // This is the template for the blood effect: it does not emit and carries DontDestroyOnLoad.
    // The copy on the head is expected to differ in both.
    GameObject* splatter = engine().CreateGameObject("MySplatterNoDrops");
    splatter->AddComponent<ParticleSystem>()->setEmission(false);
    splatter->AddComponent<DontDestroyOnLoad>();
    S::curEyeTextureForHead = "eyePurple";
    GameObject* head = engine().CreateGameObject("xxxxxxxxxx");
    // Inactive until the materials, children and HeadPreset are in place, so its start-up finds
    // them all.
    head->SetActive(false);
    auto* mesh = head->AddComponent<MeshRenderer>();
    mesh->materials = {Material{"face", "skin"}, Material{"eyes", "eyeTeal"}};
    // The order of creation fixes the child indices used below: Neck 0, Eyes 1, SuperParent 2, and
    // the added blood effect 3.
    engine().CreateGameObject("Neck", &head->transform())->transform().setLocalPosition(Vector3(0, 0.2f, 0));
    engine().CreateGameObject("Eyes", &head->transform())->transform().setLocalEulerAngles(Vector3(30, 0, 0));
    // The dead NPC's hair root, moved over with the turned pose her head had.
    Transform* hair = &engine().CreateGameObject("SuperParent", &head->transform())->transform();
    hair->setLocalEulerAngles(Vector3(0, 70, 0));
    hair->setLocalPosition(Vector3(0.3f, 2, 0));
    head->AddComponent<HeadPreset>();
    head->SetActive(true);
    engine().Frame();
    EXPECT_EQ(mesh->materials[0].mainTexture, "transparent");
    EXPECT_EQ(mesh->materials[1].mainTexture, "eyeTeal") << "the eyes wait 0.05 s";
    // Six more frames make about 0.1 s at 60 frames a second, which is past the 0.05 s delay.
    for (int i = 0; i < 6; ++i) engine().Frame();
    EXPECT_EQ(mesh->materials[1].mainTexture, "eyePurple");
    expectNear(head->transform().GetChild(1)->localPosition(), Vector3(0, 3.618f, 0));
    expectNear(head->transform().GetChild(1)->localEulerAngles(), Vector3(0));
    expectNear(hair->localPosition(), Vector3(0, 3.618f, 0));  // the hair sits on the straightened face
    expectNear(hair->localEulerAngles(), Vector3(0));
    // Guards the GetChild(3) below, which would have no child to return if the effect had not been
    // added.
    ASSERT_EQ(head->transform().childCount(), 4);
    GameObject* blood = &head->transform().GetChild(3)->gameObject();
    EXPECT_EQ(blood->name(), "MySplatterNoDrops(Clone)");
    EXPECT_TRUE(blood->GetComponent<ParticleSystem>()->emitting);
    EXPECT_EQ(blood->GetComponent<DontDestroyOnLoad>(), nullptr);
    expectNear(blood->transform().localPosition(), Vector3(0, 3.12f, 0));
    // With a pitch of 90 degrees, yaw and roll turn about the same axis, and converting back to
    // Euler angles loses precision. The usual tolerance of 0.0001 would be too strict.
    expectNear(blood->transform().localEulerAngles(), Vector3(90, 0, 0), 0.05f);  // degrees, near the pole
}

TEST_F(NpcHair, TheRandomShowKeepsDressingTheAvatarFromItsLists) {
    // The default lists are read from a plain local object, without an engine or a store.
    GenerateRandomUniforms lists;
    EXPECT_EQ(lists.outfits.size(), 27u);
    EXPECT_EQ(std::count(lists.outfits.begin(), lists.outfits.end(), "UNIFORM_SURPRISE1"), 0);
    EXPECT_EQ(GenerateRandomUniforms::DrawIndex(1), 0);
    // The result must be usable as an index into a list of 11, so 10 is the highest value allowed
    // and 11 would be out of range.
    for (int i = 0; i < 200; ++i) {
        const int at = GenerateRandomUniforms::DrawIndex(11);
        EXPECT_TRUE(at >= 0 && at <= 10);
    }

    makeStore();
    engine().CreateGameObject("AvatarObjects2")->AddComponent<Avatar>();
    auto* show = engine().CreateGameObject("Show")->AddComponent<GenerateRandomUniforms>();
    // Both entries of each list are equal, so the outfit is known whichever index is drawn.
    show->eyes = {"LENSE_RED", "LENSE_RED"};
    show->hair = {"HAIR_PINK", "HAIR_PINK"};
    show->panties = {"PANTY_GREY", "PANTY_GREY"};
    show->outfits = {"UNIFORM_CAMOUFLAGE", "UNIFORM_CAMOUFLAGE"};
    engine().Frame();
    ASSERT_TRUE(store_->newJSON);
    // A reference into the store's document, so the later checks see the current outfit. The
    // document has to exist first, hence the assertion above.
    const auto& worn = store_->newJSON->jsonKirelOrvoCustomization;
    const std::string before = worn.kirelsHairColor;
    show->myStart = true;
    engine().RunFrames(12);  // 0.2 s: still waiting
    // The flag is taken back as soon as the round begins, while the outfit is still unchanged.
    EXPECT_FALSE(show->myStart);
    EXPECT_EQ(worn.kirelsHairColor, before);
    engine().RunFrames(8);  // past 0.3 s
    EXPECT_EQ(worn.kirelsEyeColor, "LENSE_RED");
    EXPECT_EQ(worn.kirelsHairColor, "HAIR_PINK");
    EXPECT_EQ(worn.kirelsPantyColor, "PANTY_GREY");
    EXPECT_EQ(worn.kirelsUniform, "UNIFORM_CAMOUFLAGE");
    // The flag is not set again, so blue hair can appear just if a new round begins by itself and
    // reads the list as it is then.
    show->hair = {"HAIR_BLUE", "HAIR_BLUE"};
    engine().RunFrames(20);  // it starts itself again
    EXPECT_EQ(worn.kirelsHairColor, "HAIR_BLUE");
}

}  // namespace
}  // namespace vex::test
