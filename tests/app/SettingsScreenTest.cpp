// The settings screen in a real window (under Xvfb in CI), driven by keys as
// a player would: F10 opens it over the start screen and pauses the game,
// the arrows move and change, Enter binds a key, a key used twice shows the
// conflict, Escape goes back; every change is applied and in the file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "PushEvents.h"
#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/KeyBindings.h"
#include "app/desktop/PlayerSettings.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/SettingsScreen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Files.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = fs::temp_directory_path() / ("vexmoor-settings-screen-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        file = std::make_unique<PlayerSettingsFile>((dir / "settings.json").string());
        file->Load(nullptr);
        ASSERT_TRUE(engine.scenes().LoadScene("KirelOrvoIntro")) << engine.scenes().lastError();
    }
    void TearDown() override {
        SetKeyBindings(DefaultKeyBindings());
        fs::remove_all(dir);
    }
    static void key(SDL_Keycode k) { test::PushKey(k); }
    void frames(DesktopSession& session, int n = 2) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(session.frame([] { return true; }), DesktopSession::Step::Continue);
    }
    // Page Up to the top, then Down until the focused row has this label.
    void focusRow(DesktopSession& session, const std::string& label) {
        SettingsScreen& screen = *session.settingsScreen();
        for (int i = 0; i < 10; ++i) key(SDLK_PAGEUP);
        frames(session, 1);
        for (int i = 0; i < 80 && screen.focused().label != label; ++i) {
            key(SDLK_DOWN);
            frames(session, 1);
        }
        ASSERT_EQ(screen.focused().label, label);
    }
    nlohmann::json written() { return nlohmann::json::parse(Files::Read(file->path()).value_or("null")); }

    Engine engine;
    fs::path dir;
    std::unique_ptr<PlayerSettingsFile> file;
};

TEST_F(SettingsScreenTest, KeysOpenItChangeVolumesRebindKeysShowConflictsAndGoBack) {
    DesktopOptions options;
    options.vsync = false;
    options.pauseWithMenu = true;
    options.playerSettings = file.get();
    std::string shot;
    options.pendingScreenshot = [&] { return std::exchange(shot, ""); };
    DesktopSession session(engine, options);
    std::string error;
    ASSERT_TRUE(session.open(&error)) << error;
    frames(session, 3);
    ASSERT_NE(session.settingsScreen(), nullptr);
    SettingsScreen& screen = *session.settingsScreen();

    key(SDLK_F10);
    frames(session);
    ASSERT_TRUE(screen.shown());
    EXPECT_TRUE(session.paused());
    EXPECT_STREQ(session.pauseReason(), "settings");

    // Music down two steps: applied to the sound at once and written.
    focusRow(session, "Music");
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    frames(session);
    EXPECT_FLOAT_EQ(file->values.musicVolume, 0.9f);
    EXPECT_FLOAT_EQ(engine.system<AudioSystem>().clipGain("music_intro"), 0.9f);
    EXPECT_FLOAT_EQ(engine.system<AudioSystem>().clipGain("click"), 1.0f);
    EXPECT_DOUBLE_EQ(written()["audio"]["music"].get<double>(), 0.9);

    // Shadows: one step right is hard, on the display too.
    focusRow(session, "Shadows");
    key(SDLK_RIGHT);
    frames(session);
    EXPECT_EQ(engine.system<Display>().shadowQuality(), ShadowQuality::Hard);
    EXPECT_EQ(written()["video"]["shadowQuality"], "hard");

    // Jump on K: Enter, then the key (K takes Space's place; Return, the second key, stays).
    focusRow(session, "Jump");
    key(SDLK_RETURN);
    frames(session, 1);
    EXPECT_TRUE(screen.binding());
    key(SDLK_k);
    frames(session);
    EXPECT_FALSE(screen.binding());
    EXPECT_EQ(file->values.keys["jump"], (std::vector<std::string>{"k", "return"}));
    EXPECT_EQ(written()["keys"]["jump"], nlohmann::json::array({"k", "return"}));
    ASSERT_NE(BindingForKey("k"), nullptr);
    EXPECT_EQ(BindingForKey("k")->action, "jump");  // the window uses it now
    EXPECT_EQ(BindingForKey("space"), nullptr);

    // Move forward on Z: Z takes W's place, the arrow beside it stays.
    focusRow(session, "Move forward");
    key(SDLK_RETURN);
    key(SDLK_z);
    frames(session);
    EXPECT_EQ(file->values.keys["move forward"], (std::vector<std::string>{"z", "up"}));

    // Kill on K as well: both rows show the conflict.
    focusRow(session, "Kill");
    key(SDLK_RETURN);
    key(SDLK_k);
    frames(session);
    EXPECT_EQ(screen.conflicts(screen.focused()), std::vector<std::string>{"jump"});
    shot = (dir / "settings-screen.png").string();
    frames(session, 1);
    RgbImage image;
    ASSERT_TRUE(DecodePng(
        [&] {
            auto b = Files::Read((dir / "settings-screen.png").string()).value_or("");
            return std::vector<uint8_t>(b.begin(), b.end());
        }(),
        image, &error))
        << error;
    fs::create_directories(VEX_APP_OUT);
    fs::copy_file(dir / "settings-screen.png", fs::path(VEX_APP_OUT) / "settings-screen.png",
                  fs::copy_options::overwrite_existing);

    // Escape while binding cancels the binding only; Escape again closes the screen and play goes on.
    key(SDLK_RETURN);
    key(SDLK_ESCAPE);
    frames(session);
    EXPECT_TRUE(screen.shown());
    EXPECT_EQ(file->values.keys["kill"], std::vector<std::string>{"k"});
    key(SDLK_ESCAPE);
    frames(session);
    EXPECT_FALSE(screen.shown());
    EXPECT_FALSE(session.paused());

    // What was written reads back as what the screen set.
    PlayerSettingsFile again(file->path());
    std::vector<std::string> messages;
    again.Load(&messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again.values, file->values);
}

}  // namespace
}  // namespace vex
