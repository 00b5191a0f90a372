// Application start, the statics' start-up step, and each scene's start-up steps.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "flow/InitStuffForChallenge.h"
#include "flow/SceneLinks.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderables.h"
#include "state/SaveGame.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Opens scenes and checks the state they have set up by the time they run: music, HUD groups,
// poses, camera, carried weapons and pause flags. Other tests cover the registry that reads and
// writes statics by their text name, the start points on the Mercenaries maps and the route of a
// quest field. The FlowStatics tests use no fixture, so they work on the process-wide statics as
// they find them. The rest inherit an engine from FlowTest, and several fill the statics with
// stale values first, to show that the start-up replaces them.
TEST_F(FlowTest, ApplicationStartOpensStartScreenDirectlyWithoutAd) {
    GameObject* katana = engine->CreateGameObject("Katana");
    // Keeps the katana alive across both loads, so the null reference expected below comes from
    // the start-up clearing it and not from the object's destruction.
    engine->DontDestroyOnLoad(katana);
    S::equippedKatana = katana;
    S::boolKirelHasKatanaEquipped = true;
    S::boolKirelHasRifleEquipped = true;
    // Both pause flags start out set, as if left over from an earlier run; the start-up has to
    // clear the two of them separately.
    S::gameIsPaused = true;
    InputFlags::gameIsPausedExtern = true;

    Open("GameInitScene");
    ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
    engine->Frame();

    EXPECT_EQ(engine->scenes().loadCount(), 2);  // first scene, then the start screen: no loading scene
    EXPECT_EQ(LoadingScene::LoadingSceneName, "KirelOrvoIntro");
    EXPECT_EQ(VideoAdsRequested(), 0);
    EXPECT_EQ(S::equippedKatana.get(), nullptr);
    EXPECT_FALSE(S::boolKirelHasKatanaEquipped);
    EXPECT_TRUE(S::boolKirelHasRifleEquipped);  // the rifle is not touched
    EXPECT_FALSE(S::gameIsPaused);
    EXPECT_FALSE(InputFlags::gameIsPausedExtern);
    // The process-wide objects of the first scene survive.
    EXPECT_NE(Find("VideoAdsManager"), nullptr);
    EXPECT_NE(Find("AllStaticMemberVariable"), nullptr);
}

TEST_F(FlowTest, AutoLoadSceneOpensItsSceneInstead) {
    // The expected scene is the initial value of autoLoadSceneName, which is checked further down.
    // Two loads mean that the start screen was not loaded in between.
    S::autoLoadScene = true;
    Open("GameInitScene");
    EXPECT_TRUE(RunUntilScene("SceneKirelsHome", 5));
    EXPECT_EQ(engine->scenes().loadCount(), 2);
}

TEST_F(FlowTest, StartScreenStartUpPlaysMusicSetsHudAndPosesPlayerAndCat) {
    // Opened directly, without the first scene, so what is seen here is this scene's own start-up.
    Open("KirelOrvoIntro");
    // The whole list is compared, so starting the same music twice would fail as well.
    EXPECT_EQ(MusicPlayed(), std::vector<std::string>{"music_intro"});
    // No hide button, no play-screen groups, the statistics panel open.
    EXPECT_EQ(HudShown(), "ShowSaveGame");
    EXPECT_FALSE(Find("Player")->GetComponent<ThirdPersonCharacter>()->m_SitPose1) << "the pose is reset";

    const Transform& player = Find("Player")->transform();
    EXPECT_NEAR(player.position().x, -3.483096f, 1e-5f);
    EXPECT_NEAR(player.position().y, 0.5947245f, 1e-5f);
    EXPECT_NEAR(player.position().z, 23.328f, 1e-5f);
    EXPECT_NEAR(player.eulerAngles().y, 90.0f, 1e-3f);
    const Transform& cat = Find("CuCat")->transform();
    EXPECT_NEAR(cat.position().x, -3.016f, 1e-5f);
    EXPECT_NEAR(cat.position().z, 23.049f, 1e-5f);
    EXPECT_NEAR(cat.eulerAngles().y, 83.3f, 1e-3f);
}

TEST_F(FlowTest, HomeStartUpHandsTheRigCameraToThePlayer) {
    Open("SceneKirelsHome");
    // The same camera is checked from three sides: it is enabled, it is the engine's main camera,
    // and the player's control refers to it. m_Cam holds the game object and not the component,
    // hence the comparison with gameObject().
    Camera* cam = Find("FINAL_Camera/Pivot/MainCamera")->GetComponent<Camera>();
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(Camera::Main(*engine), cam);
    EXPECT_EQ(Find("Player")->GetComponent<ThirdPersonUserControl>()->m_Cam.get(), &cam->gameObject());
    EXPECT_EQ(MusicPlayed(), std::vector<std::string>{"music_home"});
    // The play screen without the Mercenaries and story groups, the stick enabled to walk.
    EXPECT_EQ(HudShown(), "Stick PreviousStuff ButtonHide Crosshair Movestick");
    EXPECT_FALSE(Find("Player")->GetComponent<ThirdPersonCharacter>()->m_SitPose1) << "the pose is reset";
    const Vector3 p = Find("Player")->transform().position();
    EXPECT_NEAR(p.x, -2.474825f, 1e-5f);
    EXPECT_NEAR(p.y, 0.3040006f, 1e-5f);
    EXPECT_NEAR(p.z, 19.31899f, 1e-5f);
}

TEST_F(FlowTest, SelectionAndSkillTreeStartMusicTheirWay) {
    // Stands for a level left over from an earlier run; opening the selection has to put it back
    // to 0.
    S::mercenaries_level_to_play = 17;
    Open("SceneKirelsMercenariesSelection");
    EXPECT_EQ(S::mercenaries_level_to_play, 0);
    EXPECT_EQ(MusicPlayed(), std::vector<std::string>{"music_selection"});

    // Re-entering starts the music again from its beginning.
    Open("SceneKirelsSkillTree");
    // This scene adds no entry to the music list, which collects over the engine's whole life. The
    // final list is therefore one selection entry followed by two for the skill tree.
    Open("SceneKirelsMercenaries");
    Open("SceneKirelsSkillTree");
    EXPECT_EQ(MusicPlayed(), (std::vector<std::string>{"music_selection", "music_skilltree", "music_skilltree"}));
    EXPECT_TRUE(Find("AudioManager")->GetComponent<AudioSource>()->isPlaying());
}

TEST(FlowStatics, ReachableByNameWithTheirInitialValues) {
    // The comparison goes through describe(), so each expected value is built in the form the
    // registry returns: int64_t for whole numbers, a double for the kill total, a string for
    // names. The statics must still hold their initial values on entry, as nothing here resets
    // them.
    struct Case {
        const char* name;
        Data value;
    } cases[] = {
        {"AllStaticMemberVariable.skipAdsOnce", Data(false)},
        {"AllStaticMemberVariable.globalShowAds", Data(true)},
        {"AllStaticMemberVariable.noStealthKillCamera", Data(true)},
        {"AllStaticMemberVariable.treasureState", Data(std::string("to-do"))},
        {"AllStaticMemberVariable.getRemainingNumberOfNPCs", Data(int64_t{50})},
        {"AllStaticMemberVariable.mercenaries_stats_new_cooldown", Data(int64_t{7})},
        {"AllStaticMemberVariable.bulletsSniperRifleLeft", Data(int64_t{15})},
        {"AllStaticMemberVariable.autoLoadSceneName", Data(std::string("SceneKirelsHome"))},
        {"AllStaticMemberVariable.SCENE_NAME_STORY_MODE", Data(std::string("SceneFinalOutput"))},
        {"AllStaticMemberVariable.totalKillsWithKatanaAfterCleaning", Data(0.0)},
    };
    for (const Case& c : cases) {
        Data got;
        // Get() reports success separately from the value; the assertion stops the test before an
        // unfilled result is compared.
        ASSERT_TRUE(Statics::Get(c.name, got)) << c.name;
        EXPECT_EQ(got.describe(), c.value.describe()) << c.name;
    }
    Data name;
    ASSERT_TRUE(Statics::Get("LoadingScene.LoadingSceneName", name));

    // Writing by name and reading the C++ member shows that both reach the same variable, so
    // scripts and game code share one state.
    ASSERT_TRUE(Statics::Set("AllStaticMemberVariable.skipAdsOnce", Data(true)));
    EXPECT_TRUE(S::skipAdsOnce);
    // Put back by hand, since the static outlives this test and would hold back an ad in a later
    // one.
    S::skipAdsOnce = false;
    EXPECT_EQ(S::getOSVersion(), "android");
}

TEST(FlowStatics, CarriedWeaponsReachableByNameAsObjects) {
    Engine engine;
    GameObject* katana = engine.CreateGameObject("Katana");
    // Objects are set as pointers here, but Get() hands them back as a path, which for this root
    // object is just its name.
    ASSERT_TRUE(Statics::SetObject("AllStaticMemberVariable.equippedKatana", katana));
    EXPECT_EQ(S::equippedKatana.get(), katana);
    Data path;
    ASSERT_TRUE(Statics::Get("AllStaticMemberVariable.equippedKatana", path));
    EXPECT_EQ(path.asString(), "Katana");

    // Scripts set them by path or clear them with nil; a missing object is refused.
    std::string error;
    // A refusal returns false and fills the error text, which names the field so that a script
    // author can find the wrong line.
    EXPECT_FALSE(Statics::Set("AllStaticMemberVariable.equippedRifle", Data("NoSuchRifle"), &error));
    EXPECT_NE(error.find("equippedRifle"), std::string::npos);
    // The text is resolved to the living object at once: GetObject() returns the same pointer as
    // katana, although the field is the rifle's.
    EXPECT_TRUE(Statics::Set("AllStaticMemberVariable.equippedRifle", Data("Katana")));
    EXPECT_EQ(Statics::GetObject("AllStaticMemberVariable.equippedRifle"), katana);
    // An empty Data is the nil of the scripts. It clears the reference and counts as success,
    // unlike the unknown path above.
    EXPECT_TRUE(Statics::Set("AllStaticMemberVariable.equippedKatana", Data()));
    EXPECT_EQ(S::equippedKatana.get(), nullptr);

    // A destroyed object reads as none.
    engine.DestroyImmediate(katana);
    EXPECT_EQ(Statics::GetObject("AllStaticMemberVariable.equippedRifle"), nullptr);
    // Get() still succeeds after the destruction and returns a null value, so callers must test
    // the value and not only the return code.
    ASSERT_TRUE(Statics::Get("AllStaticMemberVariable.equippedRifle", path));
    EXPECT_TRUE(path.isNull());
    // The static is a flag and not an object reference, so SetObject() refuses it even when asked
    // to store null.
    EXPECT_FALSE(Statics::SetObject("AllStaticMemberVariable.skipAdsOnce", nullptr));
}

// The Mercenaries maps' start points, also reached from the statistics panel's button.
TEST_F(FlowTest, MercenariesStartPointPlacesThePlayerByTheCurrentMap) {
    struct Case {
        const char* scene;
        Vector3 position;
        float yaw;
    } cases[] = {
        {"SceneKirelsMercenaries", {11.399f, 3.122003f, 41.0f}, 180.0f},
        {"SceneKirelsMercenaries_Map_2", {-14.95f, 3.187f, 44.52f}, 180.0f},
        {"SceneKirelsMercenaries_Map_3", {-41.036f, 2.134f, 33.676f}, 0.0f},
        {"SceneKirelsHome", {1.0f, 2.0f, 3.0f}, 0.0f},  // any other scene: no change
    };
    GameObject* player = engine->CreateGameObject("Player");
    auto* map = engine->CreateGameObject("Map")->AddComponent<InitStuffForChallenge>();
    auto* save = engine->CreateGameObject("SaveGame")->AddComponent<SaveGame>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The start point is chosen by this name and not by the active scene; the test opens no
        // scene at all.
        LoadingScene::LoadingSceneName = c.scene;
        // This is also the position expected in the last row, where an unknown map must leave the
        // player as placed.
        player->transform().setPosition(Vector3(1.0f, 2.0f, 3.0f));
        player->transform().setRotation(math::Euler(0.0f, 0.0f, 0.0f));
        map->setPlayerToSTART();
        EXPECT_NEAR(glm::distance(player->transform().position(), c.position), 0.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(player->transform().eulerAngles().y - c.yaw), 0.0f, 1e-3f);
        // Moved away first, so the second check cannot pass on the position left by the direct
        // call.
        player->transform().setPosition(Vector3(0.0f, 0.0f, 0.0f));
        save->OnClick_TP_START();  // the same start point, found from the panel
        // In the home row nothing moves the player, so the origin from the line above is expected.
        // The std::string makes this a comparison of text and not of pointers.
        EXPECT_NEAR(glm::distance(player->transform().position(),
                                  c.scene == std::string("SceneKirelsHome") ? Vector3(0.0f, 0.0f, 0.0f) : c.position),
                    0.0f, 1e-4f);
    }
}

// Until a conversation engine is built in, a quest field is not set and the log says so once.
TEST_F(FlowTest, QuestFieldReachesTheConversationEngine) {
    // Written through the flow helper and read back from the engine's own conversation system
    // under the same quest and field names.
    flow::SetQuestField(*engine, "EasterEggQuestReal", "State", "active");
    EXPECT_EQ(engine->system<ConversationEngine>().GetQuestField("EasterEggQuestReal", "State"), "active");
}

}  // namespace
}  // namespace vex::test
