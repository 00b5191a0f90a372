// The player's settings file: what is written reads back the same, keys the
// game does not know survive, and bad input (not JSON, wrong types, values
// out of range, keys that do not exist) names each bad key once, keeps the
// rest and leaves the file alone until the player changes something.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/desktop/PlayerSettings.h"
#include "platform/core/Files.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// Gives each test its own settings path in a temporary folder. GoogleTest builds a fresh fixture
// for every test, and the process id in the folder name keeps test programs running side by side
// apart.
class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vexmoor-settings-" + std::to_string(::getpid()));
        // An earlier run that was killed may have left a folder under the same process id.
        fs::remove_all(dir);
        // Only the path is set here. Neither the file nor its parent folder exists until write()
        // or a save makes them.
        path = (dir / "vexmoor" / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of its statement, so the
    // text is on disk before anything loads it.
    void write(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::string read() { return Files::Read(path).value_or(""); }
    fs::path dir;
    std::string path;
};

// Covers a full round trip: load a file with foreign keys, change fields in several sections,
// save, then load through a second object.
TEST_F(PlayerSettingsTest, WrittenSettingsReadBackAndUnknownKeysSurvive) {
    write(R"({"fromANewerVersion": {"x": 1}, "audio": {"music": 0.5, "futureVolume": 3}})");
    PlayerSettingsFile file(path);
    std::vector<std::string> messages;
    file.Load(&messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_FLOAT_EQ(file.values.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(file.values.masterVolume, 1.0f);  // missing: the default

    file.values.windowWidth = 1600;
    file.values.fullscreen = true;
    file.values.shadowQuality = "soft";
    file.values.effectsVolume = 0.25f;
    file.values.invertY = true;
    file.values.palette = "colour-blind";
    file.values.keys["jump"] = {"k", "left shift"};
    file.values.gamepad["heal"] = "leftstick";
    std::string error;
    ASSERT_TRUE(file.Save(&error)) << error;

    // A new object, so the values compared below must have come from the disk and not from memory.
    PlayerSettingsFile again(path);
    again.Load(&messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again.values, file.values);
    // Parsed without the settings class, to see what was really written. One unknown key sits at
    // the top level and the other inside the known audio section, so saving has to keep both
    // kinds.
    const nlohmann::json doc = nlohmann::json::parse(read());
    EXPECT_EQ(doc["fromANewerVersion"]["x"], 1);
    EXPECT_EQ(doc["audio"]["futureVolume"], 3);
    // The binding table the window uses takes the player's keys.
    for (const KeyBinding& b : again.values.bindingTable())
        if (b.action == "jump") {
            EXPECT_EQ(b.keys, (std::vector<std::string>{"k", "left shift"}));
        }
}

// Every row holds one bad value beside a good voices volume of 0.3. Loading must give exactly one
// message, fall back to the default for the bad key and still take the 0.3.
TEST_F(PlayerSettingsTest, BadValuesAreNamedOnceTheirDefaultsUsedTheRestKept) {
    struct Case {
        const char* json;
        const char* named;  // the start of the one message
    };
    // A null counts as a bad value, not as a missing key, and 12.5 fails because a width must be
    // whole. When a section is no object, as with controls set to 3, the section is named once. In
    // ["k", 5] the one bad entry rejects the whole list, so jump goes back to its default keys and
    // does not keep k.
    const Case cases[] = {
        {R"({"audio": {"music": "loud", "voices": 0.3}})", "settings: audio.music must be a number from 0 to 1"},
        {R"({"audio": {"music": 7, "voices": 0.3}})", "settings: audio.music must be a number from 0 to 1, not 7"},
        {R"({"audio": {"music": null, "voices": 0.3}})", "settings: audio.music must be"},
        {R"({"window": {"width": 12.5}, "audio": {"voices": 0.3}})", "settings: window.width must be a whole number"},
        {R"({"window": {"width": 99999}, "audio": {"voices": 0.3}})", "settings: window.width must be"},
        {R"({"window": {"fullscreen": "yes"}, "audio": {"voices": 0.3}})",
         "settings: window.fullscreen must be true or false"},
        {R"({"video": {"shadowQuality": "ultra"}, "audio": {"voices": 0.3}})",
         "settings: video.shadowQuality must be one of"},
        {R"({"controls": 3, "audio": {"voices": 0.3}})", "settings: \"controls\" is 3, not an object"},
        {R"({"keys": {"jump": "spacebar"}, "audio": {"voices": 0.3}})",
         "settings: keys.jump: there is no key \"spacebar\"; using space"},
        {R"({"keys": {"jump": ["k", 5]}, "audio": {"voices": 0.3}})", "settings: keys.jump: must be a key name"},
        {R"({"gamepad": {"heal": "z"}, "audio": {"voices": 0.3}})",
         "settings: gamepad.heal: there is no gamepad button \"z\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        write(c.json);
        const std::string before = read();
        PlayerSettingsFile file(path);
        std::vector<std::string> messages;
        file.Load(&messages);
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the end of the message free.
        EXPECT_EQ(messages[0].rfind(c.named, 0), 0u) << messages[0];
        // The same four defaults are checked for every row; fields the row does not mention must
        // hold them as well.
        const PlayerSettings defaults;
        EXPECT_FLOAT_EQ(file.values.voicesVolume, 0.3f);  // the rest is kept
        EXPECT_FLOAT_EQ(file.values.musicVolume, defaults.musicVolume);
        EXPECT_EQ(file.values.windowWidth, defaults.windowWidth);
        EXPECT_EQ(file.values.keys.at("jump"), defaults.keys.at("jump"));
        EXPECT_EQ(file.values.gamepad.at("heal"), defaults.gamepad.at("heal"));
        // Nothing changed by the player: the file stays as it was.
        std::string error;
        // Having nothing to save counts as success. The defaults put in for bad values are not a
        // change by the player, so the faulty text must stay on disk for them to correct.
        ASSERT_TRUE(file.SaveIfChanged(&error));
        EXPECT_EQ(read(), before);
    }
}

TEST_F(PlayerSettingsTest, AFileThatIsNotASettingsObjectIsSetAsideAndTheDefaultsUsed) {
    // The first text is cut off and does not parse; the second is valid JSON but an array, which
    // is refused just the same.
    for (const char* text : {"{\"audio\": {\"music\": 0.5", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        // Removes what the previous round set aside, so the checks below see only this round's
        // file.
        fs::remove(path + ".broken");
        write(text);
        PlayerSettingsFile file(path);
        std::vector<std::string> messages;
        file.Load(&messages);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("moved aside to " + path + ".broken"), std::string::npos) << messages[0];
        EXPECT_EQ(file.values, PlayerSettings());
        EXPECT_FALSE(Files::Exists(path));
        // The fallback "?" matches none of the texts, so a missing .broken file fails here.
        EXPECT_EQ(Files::Read(path + ".broken").value_or("?"), text);
    }
}

// SetField takes a dotted name and the value as text. It works on the values in memory, so this
// test never writes a file.
TEST_F(PlayerSettingsTest, SettingAFieldRefusesUnknownKeysAndBadValuesByName) {
    PlayerSettingsFile file(path);
    std::string error;
    EXPECT_TRUE(file.SetField("audio.music", "0.4", &error)) << error;
    EXPECT_FLOAT_EQ(file.values.musicVolume, 0.4f);
    EXPECT_TRUE(file.SetField("keys.reload", "r,f5", &error)) << error;
    EXPECT_EQ(file.values.keys["reload"], (std::vector<std::string>{"r", "f5"}));
    // One unknown name refuses the whole list: r is valid, yet it is not applied alone. The last
    // check of this test confirms that the earlier r and f5 are still bound.
    EXPECT_FALSE(file.SetField("keys.reload", "r,hyperspace", &error));
    EXPECT_EQ(error, "keys.reload: there is no key \"hyperspace\"");
    EXPECT_FALSE(file.SetField("gamepad.cat", "trigger9", &error));
    EXPECT_EQ(error, "gamepad.cat: there is no gamepad button \"trigger9\"");
    EXPECT_FALSE(file.SetField("audio.music", "2", &error));
    EXPECT_EQ(error, "audio.music: must be a number from 0 to 1, not 2");
    EXPECT_FALSE(file.SetField("audio.loudness", "1", &error));
    EXPECT_EQ(file.values.keys["reload"], (std::vector<std::string>{"r", "f5"}));
}

}  // namespace
}  // namespace vex
