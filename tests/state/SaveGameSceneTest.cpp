// The store in a scene built from content: the game's HUD prefab, a
// "SaveGame" object wired with the field block of docs/hud.md, and a
// recording sound catalogue; the buttons are pressed as a player would.
#include <nlohmann/json.hpp>

#include "StateFixture.h"
#include "platform/input/TouchStick.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

class SaveGameSceneTest : public StateTest {
protected:
    // A content folder with the game's HUD prefab and a scene that holds it.
    void writeScene() {
        auto doc = Files::Read(VEX_SOURCE_DIR "/docs/hud.md");
        ASSERT_TRUE(doc);
        const size_t marker = doc->find("<!-- savegame-fields -->");
        ASSERT_NE(marker, std::string::npos);
        const size_t begin = doc->find("```json\n", marker);
        ASSERT_NE(begin, std::string::npos);
        const size_t end = doc->find("```", begin + 8);
        ASSERT_NE(end, std::string::npos);
        nlohmann::ordered_json saveGame = nlohmann::ordered_json::parse(doc->substr(begin + 8, end - begin - 8));
        nlohmann::ordered_json scene = {
            {"objects",
             {{{"prefab", "HUD"}, {"name", "HUD"}},
              {{"name", "AudioManager"},
               {"components", {{{"type", "AudioManagerArchive"}}, {{"type", "AudioSource"}}}}},
              {{"name", "SaveGame"}, {"components", {saveGame}}},
              // The action buttons' and the game-over screen's receivers.
              {{"name", "OptionsWithScript"}, {"components", {{{"type", "UIOptions"}}}}},
              {{"name", "CameraManagerStoryMode"}, {"components", {{{"type", "CameraManagerStoryMode"}}}}}}}};
        const auto assets = dataDir_ / "assets";
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "prefabs");
        std::filesystem::create_symlink(VEX_SOURCE_DIR "/assets/prefabs/HUD.json", assets / "prefabs" / "HUD.json");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/sounds", assets / "sounds");
        ASSERT_TRUE(Files::WriteAtomic((assets / "scenes" / "StateHud.json").string(), scene.dump(1), nullptr, false));
        Settings::Set("ASSETS_DIR", assets.string());
    }
    SaveGame& loadScene() {
        writeScene();
        EXPECT_TRUE(engine().scenes().LoadScene("StateHud"));
        engine().Frame();  // the load happens at the end of the frame
        engine().Frame();  // Start
        GameObject* go = engine().Find("SaveGame");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<SaveGame>();
    }
    Button* button(const std::string& path) {
        GameObject* o = engine().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<Button>() : nullptr;
    }
    Text* text(const std::string& path) {
        GameObject* o = engine().FindAny(path);
        return o ? o->GetComponent<Text>() : nullptr;
    }
};

TEST_F(SaveGameSceneTest, StartsInAHudSceneAndAnswersItsButtons) {
    SaveGame& s = loadScene();
    ASSERT_TRUE(s.newJSON);
    Text* label = s.antiCheatPassedFailed->GetComponent<Text>();
    EXPECT_EQ(label->text, "Passed   ID: " + s.newJSON->jsonAntiCheat.uniqueDeviceId + "   V: " VEX_VERSION);
    EXPECT_EQ(s.menuSet2TextMyCameraSensitiveSlider->text, "Camera Rotation Speed: 24");
    EXPECT_FALSE(s.showSaveGame->activeSelf());
    EXPECT_FALSE(s.movestick->GetComponent<TouchStick>()->enabled());

    // The bar number texts were found by name below "Life" and friends.
    ASSERT_TRUE(s.textLife.get());
    ASSERT_TRUE(s.textEquippedWeaponDamage.get());

    button("HUD/PreviousStuff/ButtonShowStats")->Press();
    EXPECT_TRUE(s.showSaveGame->activeSelf());
    EXPECT_TRUE(s.areaStats->activeSelf());
    button("HUD/ShowSaveGame/Tabs/ButtonCondition")->Press();
    EXPECT_TRUE(s.areaCondition->activeSelf());
    EXPECT_FALSE(s.areaStats->activeSelf());

    engine().RunSeconds(1.1, 0.02f);  // a refresh in the home scene
    EXPECT_EQ(s.textLife->text, "15");
    EXPECT_EQ(s.textEquippedWeaponDamage->text, "+ 15");
    ASSERT_TRUE(s.textEquippedWeaponRange.get());  // the weapon range's number, not only its fills
    EXPECT_EQ(s.textEquippedWeaponRange->text, "+ 5");
    EXPECT_EQ(s.textEquippedWeaponCooldown->text, "+ 10");
    EXPECT_EQ(s.textMoney->text, "Money: 1000 $");
    EXPECT_FLOAT_EQ(s.barLifeMax->fillAmount, 0.15f);
    const std::vector<std::string> played = sounds();
    EXPECT_NE(std::find(played.begin(), played.end(), "playAudioClick"), played.end());

    button("HUD/ShowSaveGame/ButtonHide")->Press();
    EXPECT_FALSE(s.showSaveGame->activeSelf());
    EXPECT_TRUE(SaveFileStore::ReadFile(savePath()).doc);
}

// The debug-log toggle opens the log viewer with the newest log lines in it.
TEST_F(SaveGameSceneTest, DebugLogToggleShowsTheLogLines) {
    SaveGame& s = loadScene();
    for (int i = 0; i < 20; ++i) Log::Line("line " + std::to_string(i));
    engine().FindAny("ToggleDebugLog")->GetComponent<Toggle>()->setIsOn(true);
    EXPECT_TRUE(s.reporterSuperImportant->activeSelf());
    engine().Frame();
    const std::string shown = text("LogViewerText")->text;
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "NewValue True");  // the toggle's own line is the newest
    EXPECT_NE(shown.find("line 19"), std::string::npos);
    EXPECT_EQ(shown.find("line 5\n"), std::string::npos) << "only the newest lines fit";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 13);
    Log::Line("after");
    engine().Frame();
    EXPECT_EQ(text("LogViewerText")->text.substr(text("LogViewerText")->text.rfind('\n') + 1), "after");
}

}  // namespace
}  // namespace vex::test
