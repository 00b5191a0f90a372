// The played window pauses the game while the in-game menu is open (Escape
// opens it through the shortcut table) and while the window has lost the
// focus: no game time passes, so walkers, fixed steps and routines stand
// still, and all of them go on once the menu closes. Runs a real window
// (under Xvfb in CI).
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Routine.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Walks 1 m a second along +X, counts fixed steps and the half-second beats of a routine.
class DesktopPauseWalker : public Component {
public:
    int fixedSteps = 0, beats = 0;
    void Start() override { StartCoroutine(beat()); }
    void Update() override { transform().setPosition(transform().position() + Vector3(time().deltaTime, 0, 0)); }
    void FixedUpdate() override { ++fixedSteps; }
    Routine beat() {
        while (true) {
            co_await WaitSeconds(0.1f);
            ++beats;
        }
    }
};
VEX_COMPONENT(DesktopPauseWalker, Component) {}

// Stands in for the game's options button: shows and hides the menu.
class DesktopPauseMenu : public Component {
public:
    void toggle() {
        GameObject* menu = engine().Find("MenuSet2MenuParent");
        if (!menu) menu = hidden;
        menu->SetActive(!menu->activeSelf());
        if (menu->activeSelf()) hidden = menu;
    }
    GameObject* hidden = nullptr;
};
VEX_COMPONENT(DesktopPauseMenu, Component) { t.method("toggle", &DesktopPauseMenu::toggle); }

namespace {

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        walker = engine.CreateGameObject("Walker")->AddComponent<DesktopPauseWalker>();
        GameObject* c = engine.CreateGameObject("Canvas");
        c->AddComponent<Canvas>();
        menu = engine.CreateGameObject("Menu")->AddComponent<DesktopPauseMenu>();
        menu->hidden = engine.CreateGameObject("MenuSet2MenuParent", &c->transform());
        menu->hidden->SetActive(false);
        GameObject* o = engine.CreateGameObject("ButtonOptions", &c->transform());
        auto* b = o->AddComponent<Button>();
        b->sizeDelta = Vector2(100, 50);
        Binding bind;
        bind.target = &menu->gameObject();
        bind.component = "DesktopPauseMenu";
        bind.method = "toggle";
        b->onClick.push_back(bind);
    }
    // Frames for about `seconds` of wall time.
    void run(DesktopSession& session, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            ASSERT_EQ(session.frame([] { return true; }), DesktopSession::Step::Continue);
    }
    static void push(Uint32 type, SDL_Keycode k = 0, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.event = windowEvent;
        } else {
            e.key.keysym.sym = k;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    struct Seen {
        float x;
        int fixedSteps, beats;
        double time;
    };
    Seen seen() const {
        return {walker->transform().position().x, walker->fixedSteps, walker->beats, engine.time().time};
    }

    Engine engine;
    DesktopPauseWalker* walker = nullptr;
    DesktopPauseMenu* menu = nullptr;
};

TEST_F(PauseTest, TheOpenMenuAndALostFocusHoldGameTimeStillUntilTheyEnd) {
    DesktopOptions options;
    options.pauseWithMenu = true;
    options.vsync = false;
    DesktopSession session(engine, options);
    std::string error;
    ASSERT_TRUE(session.open(&error)) << error;
    run(session, 0.4);
    const Seen playing = seen();
    EXPECT_GT(playing.x, 0.2f);
    EXPECT_GT(playing.beats, 1);
    EXPECT_FALSE(session.paused());

    // Escape presses the options button: the menu opens and time stops.
    push(SDL_KEYDOWN, SDLK_ESCAPE);
    push(SDL_KEYUP, SDLK_ESCAPE);
    run(session, 0.1);
    ASSERT_TRUE(engine.Find("MenuSet2MenuParent")) << "Escape did not open the menu";
    EXPECT_TRUE(session.paused());
    EXPECT_STREQ(session.pauseReason(), "menu");
    const Seen opened = seen();
    run(session, 0.5);
    const Seen held = seen();
    EXPECT_FLOAT_EQ(held.x, opened.x);
    EXPECT_EQ(held.fixedSteps, opened.fixedSteps);
    EXPECT_EQ(held.beats, opened.beats);
    EXPECT_EQ(held.time, opened.time);

    // Escape again closes it; the walk, the steps and the routine go on.
    push(SDL_KEYDOWN, SDLK_ESCAPE);
    push(SDL_KEYUP, SDLK_ESCAPE);
    run(session, 0.4);
    EXPECT_FALSE(session.paused());
    EXPECT_GT(seen().x, held.x + 0.2f);
    EXPECT_GT(seen().beats, held.beats);
    EXPECT_GT(seen().fixedSteps, held.fixedSteps);

    // The window loses the focus: paused until it has it back.
    push(SDL_WINDOWEVENT, 0, SDL_WINDOWEVENT_FOCUS_LOST);
    run(session, 0.1);
    EXPECT_TRUE(session.paused());
    EXPECT_STREQ(session.pauseReason(), "focus");
    const Seen away = seen();
    run(session, 0.3);
    EXPECT_FLOAT_EQ(seen().x, away.x);
    push(SDL_WINDOWEVENT, 0, SDL_WINDOWEVENT_FOCUS_GAINED);
    run(session, 0.3);
    EXPECT_FALSE(session.paused());
    EXPECT_GT(seen().x, away.x + 0.1f);
}

TEST_F(PauseTest, WithoutPauseWithMenuTheMenuDoesNotStopTime) {
    // Scripts and screenshots drive the window too; their runs never pause.
    DesktopOptions options;
    options.vsync = false;
    DesktopSession session(engine, options);
    std::string error;
    ASSERT_TRUE(session.open(&error)) << error;
    menu->toggle();
    run(session, 0.1);
    const Seen opened = seen();
    run(session, 0.3);
    EXPECT_FALSE(session.paused());
    EXPECT_GT(seen().x, opened.x + 0.1f);
}

}  // namespace
}  // namespace vex
