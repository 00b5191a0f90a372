// The shortcut table and the search for the button it presses; see KeyBindings.h.
#include "app/desktop/KeyBindings.h"

#include <SDL.h>

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Maps keys and gamepad buttons to actions, and actions to the on-screen button to press. The
// defaults stay fixed in one table, while lookups read a second table that starts as a copy and
// can be replaced whole. A key or pad name leads to a binding, and PressBinding then searches the
// scene for that binding's button at the moment of the press. The move actions and "double tap"
// list no buttons or calls, so that search finds nothing for them.
const std::vector<KeyBinding>& DefaultKeyBindings() {
    static const std::vector<KeyBinding> table = {
        {"move forward", {"w", "up"}, "", {}, {}},
        {"move left", {"a", "left"}, "", {}, {}},
        {"move back", {"s", "down"}, "", {}, {}},
        {"move right", {"d", "right"}, "", {}, {}},
        {"kill", {"f"}, "x", {"ButtonKill"}, {"tryToKill"}},
        // While a level's opening flight is shown, its Skip / Start button takes the jump keys.
        {"jump", {"space", "return"}, "a", {"ButtonSkipFlight", "ButtonJump"}, {"uiButtonJump"}},
        {"crawl", {"c"}, "b", {"ButtonCrawl"}, {"toggleCrawl"}},
        {"aim",
         {"q"},
         "leftshoulder",
         {"ButtonAimCrossbow", "ButtonRifle", "ButtonAim"},
         {"AIM_CROSSHAIR", "AIM_RIFLE"}},
        {"shoot",
         {"x"},
         "rightshoulder",
         {"ButtonShootCrossbow", "ButtonShoot", "ButtonRifleShoot"},
         {"CROSSBOW_SHOOT", "RIFLE_SHOOT"}},
        {"reload", {"r"}, "dpleft", {"ButtonReloadCrossbow"}, {"CROSSBOW_LOAD"}},
        {"heal", {"h"}, "dpup", {"ButtonHeal"}, {"uiButtonHeal"}},
        {"drag", {"g"}, "dpdown", {"ButtonDrag"}, {"toggleDrag"}},
        {"cat", {"t"}, "dpright", {"ButtonCatCall"}, {"CAT_CALL"}},
        {"double tap", {"e"}, "y", {}, {}},
        {"options menu", {"escape"}, "start", {"ButtonOptions", "ButtonMenu"}, {"uiMenuOpenOptions"}},
    };
    return table;
}

namespace {
// Copied from the defaults on first use, so replacing this table leaves DefaultKeyBindings() as it
// was.
std::vector<KeyBinding>& current() {
    static std::vector<KeyBinding> table = DefaultKeyBindings();
    return table;
}
}  // namespace

const std::vector<KeyBinding>& KeyBindings() { return current(); }

// Pointers and references into the old table, such as a result of BindingForKey, must not be kept
// across this call.
void SetKeyBindings(std::vector<KeyBinding> table) { current() = std::move(table); }

bool IsKeyName(const std::string& key) { return !key.empty() && SDL_GetKeyFromName(key.c_str()) != SDLK_UNKNOWN; }

bool IsGamepadButtonName(const std::string& button) {
    return !button.empty() && SDL_GameControllerGetButtonFromString(button.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

// The comparison is exact, and when two actions share a key the earlier row wins.
const KeyBinding* BindingForKey(const std::string& key) {
    for (const KeyBinding& b : KeyBindings())
        if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) return &b;
    return nullptr;
}

const KeyBinding* BindingForGamepadButton(const std::string& button) {
    // Several rows have an empty pad button; without this check an empty name would match the
    // first of them, "move forward" in the defaults.
    if (button.empty()) return nullptr;
    for (const KeyBinding& b : KeyBindings())
        if (b.gamepadButton == button) return &b;
    return nullptr;
}

namespace {

bool usable(Button* b) { return b && b->interactable && b->visible(); }

bool carries(const Button& b, const std::vector<std::string>& calls) {
    for (const Binding& bind : b.onClick) {
        if (std::find(calls.begin(), calls.end(), bind.method) != calls.end()) return true;
        // One method can serve many buttons and tell them apart by a string argument, so the
        // argument is compared too.
        if (bind.arg.isString() && std::find(calls.begin(), calls.end(), bind.arg.asString()) != calls.end())
            return true;
    }
    return false;
}

}  // namespace

// Names are tried in list order and an unusable button is passed over: with "ButtonSkipFlight"
// hidden, "jump" goes on to "ButtonJump". Only when no name gives a usable button are all buttons
// searched by what their click calls.
Button* FindBoundButton(Engine& engine, const KeyBinding& binding) {
    for (const std::string& name : binding.buttons)
        if (GameObject* o = engine.Find(name))
            if (Button* b = o->GetComponent<Button>(); usable(b)) return b;
    if (binding.calls.empty()) return nullptr;
    for (Button* b : engine.FindObjectsOfType<Button>())
        if (usable(b) && carries(*b, binding.calls)) return b;
    return nullptr;
}

bool PressBinding(Engine& engine, const KeyBinding& binding) {
    Button* b = FindBoundButton(engine, binding);
    if (!b) return false;
    b->Press();
    return true;
}

}  // namespace vex
