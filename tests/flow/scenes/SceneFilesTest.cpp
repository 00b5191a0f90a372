// The game's own scene files, loaded with every game library of the program:
// each loads without a content error, holds the objects the flow finds by
// name, and the application start reaches the start screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace {

// One scene and the object names that must be found in it.
struct SceneCase {
    const char* scene;
    std::vector<const char*> objects;  // found by name once the scene runs
};

// These names are looked up as strings, so renaming an object in a scene file means changing it
// here and wherever the flow finds it by name.
const SceneCase kScenes[] = {
    {"GameInitScene", {"AllStaticMemberVariable", "VideoAdsManager", "AdsGoogle"}},
    {"KirelOrvoIntro",
     {"SaveGame", "AudioManager", "OptionsWithScript", "Catalog", "Player", "CuCat", "Juna Pell 1", "Juna Pell 2",
      "Juna Pell 3", "Juna Pell 4", "ButtonCatalog", "MainMenu"}},
    {"KirelOrvoLoadingScene", {"SaveGame", "AudioManager", "TextLoadingProgress", "ButtonLoadingProgress"}},
    {"SceneKirelsHome", {"SaveGame", "AudioManager", "Player", "CuCat", "FINAL_Camera", "Chair_1", "DoorFront"}},
    {"SceneKirelsMercenariesSelection", {"SaveGame", "AudioManager", "SurvivorMap1", "SurvivorMap2", "SurvivorMap3"}},
    {"SceneKirelsSkillTree", {"SaveGame", "AudioManager", "SkillTree"}},
    {"SceneFinalOutputSelectionReal", {"SaveGame", "AudioManager", "Player", "FINAL_Camera"}},
    {"SceneKirelsMercenaries", {"SaveGame", "AudioManager", "Player", "CuCat", "FINAL_Camera"}},
    {"SceneKirelsMercenaries_Map_2", {"SaveGame", "AudioManager", "Player", "CuCat", "FINAL_Camera"}},
    {"SceneKirelsMercenaries_Map_3", {"SaveGame", "AudioManager", "Player", "CuCat", "FINAL_Camera"}},
};

TEST(SceneFiles, EveryFlowSceneLoadsAndHoldsItsNamedObjects) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.scene);
        // A new engine for each scene keeps objects of the previous one from satisfying a lookup.
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene(c.scene)) << engine.scenes().lastError();
        AllStaticMemberVariable::autoLoadScene = false;
        // The lookups come after one frame, so objects that components create while starting count
        // as well.
        engine.Frame();
        // FindAny also finds inactive objects, so a panel that starts hidden still counts as
        // present. EXPECT lets the loop go on and name each missing object.
        for (const char* name : c.objects) EXPECT_NE(engine.FindAny(name), nullptr) << name;
        // The init scene is left out of the camera check and the longer run: it hands over to the
        // start screen within a few frames. The std::string makes this a comparison of text and
        // not of pointers.
        if (std::string(c.scene) != "GameInitScene") {
            EXPECT_NE(Camera::Main(engine), nullptr);
            engine.RunFrames(30);
        }
    }
}

// Checks the layout that code indexing into the groups relies on: 30 level buttons first, each
// with a badge holder as child 1 that has three images.
TEST(SceneFiles, SelectionGroupsHoldThirtyLevelButtonsWithThreeBadges) {
    Engine engine;
    // No frame is run after loading, so the flags below are those stored in the scene file.
    // Buttons start locked and badges hidden, and the running screen opens what the save allows.
    ASSERT_TRUE(engine.scenes().LoadScene("SceneKirelsMercenariesSelection")) << engine.scenes().lastError();
    for (const char* group : {"SurvivorMap1", "SurvivorMap2", "SurvivorMap3"}) {
        Transform& g = engine.FindAny(group)->transform();
        // Asserted before the loop because GetChild is called for indices 0 to 29.
        ASSERT_GE(g.childCount(), 30);
        for (int k = 0; k < 30; ++k) {
            GameObject& level = g.GetChild(k)->gameObject();
            ASSERT_NE(level.GetComponent<Button>(), nullptr) << group << " " << k;
            EXPECT_FALSE(level.GetComponent<Button>()->interactable);
            Transform& badges = *level.transform().GetChild(1);
            ASSERT_EQ(badges.childCount(), 3);
            for (int b = 0; b < 3; ++b) EXPECT_FALSE(badges.GetChild(b)->gameObject().GetComponent<Image>()->enabled());
        }
    }
}

TEST(SceneFiles, ApplicationStartReachesTheStartScreenWithItsMenu) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("GameInitScene")) << engine.scenes().lastError();
    // The init scene must reach the start screen by itself within five frames. The loop ends early
    // when it does, and the assertion below adds the loader's last error when it does not.
    for (int i = 0; i < 5 && engine.scenes().activeSceneName() != "KirelOrvoIntro"; ++i) engine.Frame();
    ASSERT_EQ(engine.scenes().activeSceneName(), "KirelOrvoIntro") << engine.scenes().lastError();
    // Lets the start screen's components start and settle before its objects are checked.
    engine.RunFrames(10);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "KirelOrvoIntro");
    for (const char* name :
         {"ButtonStoryMode", "ButtonKirelsHome", "ButtonMercenaries", "ButtonSkillTree", "ButtonExitGame",
          "ButtonGetMainGame", "ButtonFacebook", "ButtonTwitter", "ButtonYouTube"}) {
        GameObject* b = engine.Find(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_NE(b->GetComponent<Button>(), nullptr) << name;
        // Exactly one listener: with none the button would do nothing, with two a press would act
        // twice.
        EXPECT_EQ(b->GetComponent<Button>()->onClick.size(), 1u) << name;
    }
    // The player stands where the start-up put her; the statistics panel is open with the shop button.
    EXPECT_NEAR(engine.Find("Player")->transform().position().x, -3.483096f, 1e-4f);
    ASSERT_NE(engine.Find("HUD/ShowSaveGame"), nullptr);
    GameObject* shop = engine.Find("ButtonCatalog");
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->GetComponent<Button>()->interactable);
    // The stick is expected to be inactive here, so it is looked up with FindAny; Find would
    // return null for it.
    GameObject* stick = engine.FindAny("MobileSingleStickControl");
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->activeSelf());

    // The privacy panel opens and closes from its buttons.
    engine.Find("ButtonPrivacy")->GetComponent<Button>()->Press();
    // Find returns active objects only, so a non-null result means the panel is open and null
    // after the second press means it is closed.
    ASSERT_NE(engine.Find("PanelPrivacy"), nullptr);
    engine.Find("ButtonClosePrivacy")->GetComponent<Button>()->Press();
    EXPECT_EQ(engine.Find("PanelPrivacy"), nullptr);

    // Into the home through the loading scene: the play HUD with the stick and the crosshair.
    LoadingScene::ChangeScene(engine, "SceneKirelsHome");
    // The change passes through the loading scene, which takes many frames; 300 is the upper limit
    // and the loop stops once the home is active.
    for (int i = 0; i < 300 && engine.scenes().activeSceneName() != "SceneKirelsHome"; ++i) engine.Frame();
    ASSERT_EQ(engine.scenes().activeSceneName(), "SceneKirelsHome") << engine.scenes().lastError();
    engine.RunFrames(3);
    EXPECT_NE(engine.Find("HUD/MobileSingleStickControl"), nullptr);
    EXPECT_NE(engine.Find("HUD/CanvasCrosshair"), nullptr);
    EXPECT_NE(engine.Find("HUD/PreviousStuff"), nullptr);
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());

    // The room's front door slides open along the wall and back.
    GameObject* door = engine.Find("DoorFront");
    ASSERT_NE(door, nullptr);
    // A copy of the position, kept as the reference for both movements.
    const Vector3 closed = door->transform().position();
    bool found = false;
    // The method is called by component and method name. Checking `found` separates a misspelled
    // or missing method from a door that fails to move.
    CallMethod(door, "DoorSliding", "toggleDoor", Data("DoorFront"), &found);
    ASSERT_TRUE(found);
    // Gives the slide time to finish before the position is read.
    engine.RunSeconds(1.5);
    const Vector3 open = door->transform().position();
    // The door must end between 1.0 and 1.4 units from where it started. The next check keeps z
    // unchanged, so the movement is not towards or away from the room.
    EXPECT_NEAR(glm::length(open - closed), 1.2f, 0.2f);
    EXPECT_NEAR(open.z, closed.z, 0.05f);  // along the wall
    // The same call closes the door again, which must bring it back to within 0.2 of the stored
    // position.
    CallMethod(door, "DoorSliding", "toggleDoor", Data("DoorFront"));
    engine.RunSeconds(1.5);
    EXPECT_NEAR(glm::length(door->transform().position() - closed), 0.0f, 0.2f);
}

}  // namespace
}  // namespace vex
