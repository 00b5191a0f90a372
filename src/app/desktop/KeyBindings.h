// The keyboard and gamepad shortcuts for the game's common buttons, in one
// table. A shortcut presses the shown, clickable button of its action
// through Button::Press, exactly as a tap on it would: first a button with
// one of the listed object names, else any shown button whose click calls
// one of the listed methods or command strings. "double tap" is not a
// button: the front end taps the right half of the screen twice. The four
// "move ..." actions are not buttons either: they steer the "Movement" stick.
// The table in use starts as the defaults and takes the player's bindings
// (PlayerSettings) through SetKeyBindings.
#pragma once

#include <string>
#include <vector>

namespace vex {

class Engine;
class Button;

struct KeyBinding {
    std::string action;                // "kill", "jump" ...
    std::vector<std::string> keys;     // key names as Input spells them ("space", "f")
    std::string gamepadButton;         // SDL game controller button name ("a", "start"), or empty
    std::vector<std::string> buttons;  // object names of the button, in order of preference
    std::vector<std::string> calls;    // method names or command arguments its click carries
};

// The bindings in use, and the built-in ones.
const std::vector<KeyBinding>& KeyBindings();
const std::vector<KeyBinding>& DefaultKeyBindings();
void SetKeyBindings(std::vector<KeyBinding> table);
// True when SDL knows the key or gamepad button by this (lower-case) name.
bool IsKeyName(const std::string& key);
bool IsGamepadButtonName(const std::string& button);
// The binding a key or gamepad button triggers, or null.
const KeyBinding* BindingForKey(const std::string& key);
const KeyBinding* BindingForGamepadButton(const std::string& button);

// The button that `binding` would press now (shown and clickable), or null.
Button* FindBoundButton(Engine& engine, const KeyBinding& binding);
// Presses it; false when no such button is shown.
bool PressBinding(Engine& engine, const KeyBinding& binding);

}  // namespace vex
