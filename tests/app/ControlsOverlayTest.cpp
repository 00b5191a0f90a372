// The controls overlay without a window: it lists every shortcut of the
// table, F1 and clicks open and close it, and the first-start hint is due
// once per data folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/desktop/ControlsOverlay.h"
#include "app/desktop/KeyBindings.h"
#include "platform/core/Files.h"

namespace vex {
namespace {

bool Listed(const std::string& section, const std::string& inputPart) {
    for (const ControlLine& l : ControlLines())
        if (l.section == section && l.input.find(inputPart) != std::string::npos && !l.action.empty()) return true;
    return false;
}

TEST(ControlsOverlay, ListsEveryShortcutOfTheTableAndTheWindowKeys) {
    size_t padButtons = 0;
    for (const KeyBinding& b : KeyBindings()) {
        SCOPED_TRACE(b.action);
        if (b.action.rfind("move ", 0) == 0) continue;  // the "W A S D, arrows" line while they are the defaults
        for (const std::string& k : b.keys) {
            std::string label = k == "escape" ? "Esc" : k;
            label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
            EXPECT_TRUE(Listed("Keys", label)) << k;
        }
        padButtons += !b.gamepadButton.empty();
    }
    size_t padLines = 0;
    for (const ControlLine& l : ControlLines()) padLines += l.section == "Gamepad";
    EXPECT_EQ(padLines, padButtons + 2);  // the buttons and the two sticks
    EXPECT_TRUE(Listed("Gamepad", "Left shoulder"));
    for (const char* key : {"F1", "F3", "F11", "W A S D"}) EXPECT_TRUE(Listed("Keys", key)) << key;
    EXPECT_TRUE(Listed("Mouse", "Left button"));
    EXPECT_TRUE(Listed("Gamepad", "Left stick"));
    EXPECT_TRUE(Listed("Gamepad", "Right stick"));
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Click(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(ControlsOverlay, F1AndClicksOpenAndCloseItAndKeepClicksFromTheGame) {
    ControlsOverlay o(false);
    EXPECT_FALSE(o.shown());
    // Closed: other keys and clicks belong to the game.
    EXPECT_FALSE(o.handle(Key(SDLK_w)));
    EXPECT_FALSE(o.handle(Click(SDL_MOUSEBUTTONDOWN, 640, 360)));

    EXPECT_TRUE(o.handle(Key(SDLK_F1)));
    EXPECT_TRUE(o.shown());
    EXPECT_TRUE(o.handle(Key(SDLK_F1, true)));  // a held key does not flicker it
    EXPECT_TRUE(o.shown());
    // Open: a click closes it, and neither half of it reaches the game.
    EXPECT_TRUE(o.handle(Click(SDL_MOUSEBUTTONDOWN, 640, 360)));
    EXPECT_TRUE(o.shown());
    EXPECT_TRUE(o.handle(Click(SDL_MOUSEBUTTONUP, 640, 360)));
    EXPECT_FALSE(o.shown());
    EXPECT_TRUE(o.handle(Key(SDLK_F1)));
    EXPECT_TRUE(o.handle(Key(SDLK_F1)));
    EXPECT_FALSE(o.shown());
    // Without the play HUD drawn there is no "?" to hit.
    EXPECT_FALSE(o.helpButtonAt(1120, 45));
}

// The first-start hint covers the counter and the aiming Back button: it goes after 8 s, or fades
// out within half a second of the player's first key or click.
TEST(ControlsOverlay, TheFirstStartHintGoesAfterEightSecondsOrTheFirstInput) {
    ControlsOverlay idle(true);
    idle.advance(100.0);
    EXPECT_TRUE(idle.hintVisible());
    idle.advance(107.9);
    EXPECT_TRUE(idle.hintVisible());
    idle.advance(108.1);
    EXPECT_FALSE(idle.hintVisible());

    ControlsOverlay played(true);
    played.advance(100.0);
    played.advance(101.0);
    EXPECT_FALSE(played.handle(Key(SDLK_w)));  // the key still belongs to the game
    played.advance(101.3);
    EXPECT_TRUE(played.hintVisible());  // fading
    played.advance(101.6);
    EXPECT_FALSE(played.hintVisible());
}

TEST(ControlsOverlay, TheFirstStartHintIsDueOncePerDataFolder) {
    const std::string dir = (std::filesystem::temp_directory_path() / "vexmoor-controls-hint-test").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(TakeFirstStartHint(dir));
    EXPECT_TRUE(Files::Exists(Files::Join(dir, kHintMarkerFile)));
    EXPECT_FALSE(TakeFirstStartHint(dir));
    EXPECT_FALSE(TakeFirstStartHint(dir));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vex
