// SDL events through the input bridge into the game's input, without a
// window: mouse and pinch fingers, the keyboard stick, shortcut presses,
// typing into a focused field, the double tap.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop/InputBridge.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Counts presses of the buttons it is bound to.
class DesktopTestPressCounter : public Component {
public:
    // Starts at zero for each test, as the fixture adds a new counter in SetUp.
    int presses = 0;
    void hit() { ++presses; }
};
// Registers hit under a string name, since a Binding names its component and method by text and
// not by pointer.
VEX_COMPONENT(DesktopTestPressCounter, Component) { t.method("hit", &DesktopTestPressCounter::hit); }

namespace {

// SDL_Event is a union, so the coordinates must go into the member that fits the type: motion for
// moves, button for presses and releases. A move ignores the button argument, which is why the
// tests pass 0 there.
SDL_Event mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Fills in only the key code. The repeat field stays 0 from the initialiser, so each event counts
// as a fresh press unless a test sets it.
SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

class InputBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* c = engine.CreateGameObject("Canvas");
        c->AddComponent<Canvas>();
        canvas = &c->transform();
        counter = engine.CreateGameObject("Counter")->AddComponent<DesktopTestPressCounter>();
    }
    // Anchors and pivot are the canvas's top-left corner and y is negated, so `at` reads as pixels
    // right and down from there: (1000, 500) becomes the anchored position (1000, -500).
    Button* button(const std::string& name, Vector2 at) {
        GameObject* o = engine.CreateGameObject(name, canvas);
        auto* b = o->AddComponent<Button>();
        b->anchorMin = b->anchorMax = Vector2(0, 1);
        b->pivot = Vector2(0, 1);
        b->anchoredPosition = Vector2(at.x, -at.y);
        b->sizeDelta = Vector2(100, 50);
        // The three parts must match the counter's object, its registered type name and its
        // registered method, or a press would not reach hit().
        Binding bind;
        bind.target = &counter->gameObject();
        bind.component = "DesktopTestPressCounter";
        bind.method = "hit";
        b->onClick.push_back(bind);
        return b;
    }
    // The bridge gets the window size before the engine runs its frame. Touch tests call this
    // after handle() and then read the phase the event led to.
    void frame() {
        bridge.beginFrame(1280, 720);
        engine.Frame();
    }
    const Touch* touch(int finger) {
        for (const Touch& t : input().allTouches())
            if (t.fingerId == finger) return &t;
        return nullptr;
    }
    Input& input() { return engine.system<Input>(); }

    Engine engine;
    // Declared after the engine it is built from, so it is also destroyed first.
    InputBridge bridge{engine};
    Transform* canvas = nullptr;
    DesktopTestPressCounter* counter = nullptr;
};

TEST_F(InputBridgeTest, LeftButtonIsFingerZeroInGameScreenPixels) {
    bridge.handle(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, 200), false);
    frame();
    ASSERT_NE(touch(0), nullptr);
    EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
    // SDL counts y down from the top, touches count it up from the bottom: 720 - 200 = 520.
    EXPECT_EQ(touch(0)->position, Vector2(900, 520));  // bottom-left origin
    bridge.handle(mouse(SDL_MOUSEMOTION, 0, 950, 210), false);
    frame();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
    // The mouse went down by 10 in SDL's terms, so the touch's y falls from 520 to 510.
    EXPECT_EQ(touch(0)->deltaPosition, Vector2(50, -10));
    bridge.handle(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 950, 210), false);
    frame();
    // A released finger is still listed in the frame that ends it, so the lookup does not return
    // null here.
    EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
}

TEST_F(InputBridgeTest, CtrlLeftDragPinchesWithAFingerMirroredAboutTheCentre) {
    SDL_SetModState(KMOD_LCTRL);
    bridge.handle(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 840, 360), false);
    SDL_SetModState(KMOD_NONE);
    frame();
    ASSERT_NE(touch(0), nullptr);
    ASSERT_NE(touch(1), nullptr);
    EXPECT_EQ(touch(1)->position, Vector2(440, 360));
    bridge.handle(mouse(SDL_MOUSEMOTION, 0, 940, 360), false);  // spreading: 400 -> 600 apart
    frame();
    EXPECT_FLOAT_EQ(glm::distance(touch(0)->position, touch(1)->position), 600.0f);
    bridge.handle(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 940, 360), false);
    frame();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(touch(1)->phase, TouchPhase::Ended);
}

// Mouse look: the right button held puts the look finger on the right half of the screen, as far
// from where it came down as the mouse is moving fast (times the sensitivity, inverted when asked),
// and back on that point when the mouse rests: the camera turns while the mouse moves.
TEST_F(InputBridgeTest, RightButtonHeldMovesTheLookFingerWithTheMouseSpeed) {
    InputBridge::Look look;
    look.mouse = 2.0f;
    look.invertY = true;
    bridge.setLook(look);
    auto motion = [](int dx, int dy) {
        SDL_Event e = mouse(SDL_MOUSEMOTION, 0, 100, 100);  // where the cursor is does not matter
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    };
    bridge.handle(motion(30, 0), false);  // not held: nothing
    frame();
    EXPECT_EQ(touch(8), nullptr);
    bridge.handle(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100), false);
    bridge.handle(motion(5, 0), false);
    frame();
    ASSERT_NE(touch(8), nullptr);
    EXPECT_EQ(touch(8)->phase, TouchPhase::Began);
    const Vector2 pressed = touch(8)->position;
    EXPECT_LT(pressed.x, 740.0f);  // moving right: down at the left of the right half, room to go
    EXPECT_GT(pressed.x, 700.0f);
    bridge.handle(motion(10, 4), false);
    frame();
    EXPECT_EQ(touch(8)->phase, TouchPhase::Moved);
    EXPECT_GT(touch(8)->deltaPosition.x, 0.0f);
    EXPECT_GT(touch(8)->deltaPosition.y, 0.0f);  // up and down swapped: the mouse went down
    EXPECT_EQ(touch(0), nullptr);                // no tap, no pinch
    for (int i = 0; i < 30; ++i) frame();        // the mouse rests: the finger goes back
    EXPECT_NEAR(touch(8)->position.x, pressed.x, 1.0f);
    EXPECT_NEAR(touch(8)->position.y, pressed.y, 1.0f);
    bridge.handle(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 100), false);
    frame();
    EXPECT_EQ(touch(8)->phase, TouchPhase::Ended);
}

// No frame() is needed here: the stick and key state are read straight after handle().
TEST_F(InputBridgeTest, WasdAndArrowsMoveTheStickUntilReleased) {
    Vector2 v;
    bridge.handle(key(SDL_KEYDOWN, SDLK_w), false);
    ASSERT_TRUE(input().StickOverride("Movement", v));
    EXPECT_EQ(v, Vector2(0, 1));
    bridge.handle(key(SDL_KEYDOWN, SDLK_LEFT), false);
    ASSERT_TRUE(input().StickOverride("Movement", v));
    // Up and left together keep length 1, so each axis is 1 / sqrt(2), about 0.7071, and a
    // diagonal is no faster than a straight push.
    EXPECT_NEAR(v.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(v.y, 0.7071f, 1e-3f);
    bridge.handle(key(SDL_KEYUP, SDLK_w), false);
    bridge.handle(key(SDL_KEYUP, SDLK_LEFT), false);
    // With both keys up there is no override at all, rather than an override of (0, 0).
    EXPECT_FALSE(input().StickOverride("Movement", v));
    bridge.handle(key(SDL_KEYDOWN, SDLK_LSHIFT), false);
    EXPECT_TRUE(input().GetKey("left shift"));
}

TEST_F(InputBridgeTest, ShortcutsPressShownButtonsOnlyAndNotWhileTyping) {
    Button* kill = button("ButtonKill", Vector2(1000, 500));
    bridge.handle(key(SDL_KEYDOWN, SDLK_f), false);
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(bridge.lastAction(), "kill: ButtonKill");
    // SDL sends further key-down events while a key is held and marks them with a nonzero repeat.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_f);
    repeat.key.repeat = 1;
    bridge.handle(repeat, false);  // held keys do not press again
    EXPECT_EQ(counter->presses, 1);
    // A button that is shown but not interactable must not be pressed by its shortcut either.
    kill->interactable = false;
    bridge.handle(key(SDL_KEYDOWN, SDLK_f), false);
    EXPECT_EQ(counter->presses, 1);
    kill->interactable = true;

    GameObject* fieldObject = engine.CreateGameObject("AccountName", canvas);
    auto* field = fieldObject->AddComponent<InputField>();
    engine.system<UiInput>().Focus(field);
    // SDL reports typed characters as text events, apart from key events. The F key-down below
    // therefore adds no letter, and Backspace leaves "kire" from "kirel".
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "kirel");
    bridge.handle(text, false);
    bridge.handle(key(SDL_KEYDOWN, SDLK_f), false);  // a letter typed, not a shortcut
    bridge.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE), false);
    EXPECT_EQ(field->text, "kire");
    EXPECT_EQ(counter->presses, 1);
    // Return takes the focus off the field, after which the same F key is a shortcut again and the
    // count goes from 1 to 2.
    bridge.handle(key(SDL_KEYDOWN, SDLK_RETURN), false);
    EXPECT_EQ(engine.system<UiInput>().focused(), nullptr);
    bridge.handle(key(SDL_KEYDOWN, SDLK_f), false);
    EXPECT_EQ(counter->presses, 2);
}

TEST_F(InputBridgeTest, DoubleTapKeyTapsTheRightHalfTwice) {
    bridge.handle(key(SDL_KEYDOWN, SDLK_e), false);
    // One key-down is spread over several frames as finger 7. Counting the frames in each phase
    // shows two whole taps; a finger that stayed down would begin only once.
    int began = 0, ended = 0;
    for (int i = 0; i < 8; ++i) {
        frame();
        if (const Touch* t = touch(7)) {
            // Half of the 1280 pixel width.
            EXPECT_GE(t->position.x, 640.0f);
            began += t->phase == TouchPhase::Began;
            ended += t->phase == TouchPhase::Ended;
        }
    }
    EXPECT_EQ(began, 2);
    EXPECT_EQ(ended, 2);
}

// Menus with the pad: with no play HUD up, the D-pad moves the focus to the nearest shown button
// in its direction and A presses it, as a tap would.
TEST_F(InputBridgeTest, PadDpadMovesAFocusBetweenShownButtonsAndAPressesIt) {
    auto pad = [&](SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        bridge.handle(e, false);
    };
    Button* left = button("Left", Vector2(100, 300));
    Button* right = button("Right", Vector2(500, 300));
    Button* below = button("Below", Vector2(500, 500));
    Button* hidden = button("Hidden", Vector2(300, 300));
    hidden->gameObject().SetActive(false);
    frame();
    ASSERT_TRUE(bridge.padMenuMode());
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the first move takes the top-left button
    EXPECT_EQ(bridge.padFocus(), left);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // past the hidden one
    EXPECT_EQ(bridge.padFocus(), right);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(bridge.padFocus(), below);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // nothing further down: stays
    EXPECT_EQ(bridge.padFocus(), below);
    pad(SDL_CONTROLLER_BUTTON_A);
    frame();
    EXPECT_EQ(counter->presses, 1);
}

}  // namespace
}  // namespace vex
