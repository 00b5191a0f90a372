// The player's own settings, kept between starts in
// $XDG_CONFIG_HOME/vexmoor/settings.json (else ~/.config/vexmoor/settings.json):
// the window, shadows, volumes, mouse and stick, key and gamepad bindings, UI
// scale, subtitles and the colour-blind palette. The developer settings
// (Settings, --set, VEXMOOR_<NAME>) are a different thing and stay apart.
//
// Reading never loses the player's file: keys the game does not know are kept
// and written back; a key with a wrong type or an out-of-range value is named
// once and its default used while the rest is kept; a file that is not a JSON
// object is set aside as settings.json.broken and the defaults are used. The
// file is written only when the player changes something.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/KeyBindings.h"

namespace vex {

struct PlayerSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    int display = 0;                    // index of the screen the window opens on
    std::string shadowQuality = "off";  // off, hard, soft
    float masterVolume = 1.0f, musicVolume = 1.0f, effectsVolume = 1.0f, voicesVolume = 1.0f;
    float mouseSensitivity = 1.0f;  // camera turn per pixel of mouse look, times the default
    float stickSensitivity = 1.0f;  // the gamepad's right stick, likewise
    bool invertX = false, invertY = false;
    bool captureMouse = false;         // a click into the window captures the cursor for mouse look
    float uiScale = 1.0f;              // the window's own texts and panels (controls, options)
    bool subtitles = true;             // voice lines also as text
    std::string palette = "standard";  // standard, colour-blind
    // Action name -> keys (SDL's lower-case names) and gamepad button (SDL's names, "" for none).
    std::map<std::string, std::vector<std::string>> keys;
    std::map<std::string, std::string> gamepad;

    PlayerSettings();  // the defaults, bindings from DefaultKeyBindings()
    // The binding table these settings make (the default table with the player's keys and buttons).
    std::vector<KeyBinding> bindingTable() const;
    bool operator==(const PlayerSettings&) const = default;
};

// One field of the file: its dotted name ("audio.music"), and how to print its value.
struct PlayerSettingInfo {
    std::string name;
    std::string help;
};
const std::vector<PlayerSettingInfo>& PlayerSettingFields();

class PlayerSettingsFile {
public:
    explicit PlayerSettingsFile(std::string path = DefaultPath());
    ~PlayerSettingsFile();

    // $XDG_CONFIG_HOME/vexmoor/settings.json, else $HOME/.config/vexmoor/settings.json.
    static std::string DefaultPath();

    // Reads the file (a missing one gives the defaults). Each problem is one line in `messages`.
    void Load(std::vector<std::string>* messages);
    // Writes the values (and every key the game does not know) atomically; false with `error`.
    bool Save(std::string* error);
    // Saves when the values differ from what was last read or written; false only on a failed write.
    bool SaveIfChanged(std::string* error);

    const std::string& path() const { return path_; }
    PlayerSettings values;

    // "window.width = 1280" lines, in the file's order.
    std::string Describe() const;

    // One field as text ("audio.music" -> "0.5", "keys.jump" -> "space,k", "gamepad.jump" -> "a");
    // "" for a name that is not a field.
    std::string GetField(const std::string& name) const;
    // Sets one field from text ("audio.music", "0.5"; "keys.jump", "space,k"); false with `error`
    // naming the field and why (unknown field, bad value, a key that does not exist).
    bool SetField(const std::string& name, const std::string& text, std::string* error);

private:
    struct Doc;
    std::string path_;
    std::unique_ptr<Doc> doc_;  // the file as read, so unknown keys survive a write
    PlayerSettings stored_;     // what the file holds now
};

}  // namespace vex
