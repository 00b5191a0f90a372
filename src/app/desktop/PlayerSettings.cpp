// The player's settings file; see PlayerSettings.h.
#include "app/desktop/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Files.h"

namespace vex {

using nlohmann::json;

namespace {

// Loads, checks, edits and saves the player's settings as a JSON document. One table of fields
// ties each dotted name to a member of PlayerSettings with its kind and limits, and loading,
// saving, printing and editing by name all walk that table. Key and gamepad bindings are handled
// beside it, as maps keyed by action. The document as read stays in memory, and Save writes the
// known values over it so that other keys survive. Load therefore has to come before Save when a
// file already exists.
enum class Kind { Int, Float, Bool, Choice };

// Only the member pointer that matches `kind` is set; the other three stay null. valueOf and take
// pick the pointer by `kind`, so a mismatch would dereference a null one. `lo` and `hi` are
// inclusive and matter for Int and Float only.
struct Field {
    PlayerSettingInfo info;
    Kind kind;
    double lo = 0, hi = 0;
    std::vector<std::string> choices;
    int PlayerSettings::*i = nullptr;
    float PlayerSettings::*f = nullptr;
    bool PlayerSettings::*b = nullptr;
    std::string PlayerSettings::*s = nullptr;
};

Field intField(const char* name, const char* help, int PlayerSettings::*m, int lo, int hi) {
    Field f{{name, help}, Kind::Int, double(lo), double(hi)};
    f.i = m;
    return f;
}
Field floatField(const char* name, const char* help, float PlayerSettings::*m, double lo, double hi) {
    Field f{{name, help}, Kind::Float, lo, hi};
    f.f = m;
    return f;
}
Field boolField(const char* name, const char* help, bool PlayerSettings::*m) {
    Field f{{name, help}, Kind::Bool};
    f.b = m;
    return f;
}
Field choiceField(const char* name, const char* help, std::string PlayerSettings::*m,
                  std::vector<std::string> choices) {
    Field f{{name, help}, Kind::Choice};
    f.s = m;
    f.choices = std::move(choices);
    return f;
}

const std::vector<Field>& fields() {
    using P = PlayerSettings;
    // A new setting needs a member in PlayerSettings and a row here; the loops over this table
    // then load, save, print and edit it. Each name needs a dot, since the part before it is the
    // section in the file. The row order is also the order of Describe and PlayerSettingFields.
    static const std::vector<Field> table = {
        intField("window.width", "window width in pixels", &P::windowWidth, 320, 16384),
        intField("window.height", "window height in pixels", &P::windowHeight, 200, 16384),
        boolField("window.fullscreen", "the whole screen instead of a window", &P::fullscreen),
        intField("window.display", "screen the window opens on (0: the first)", &P::display, 0, 15),
        choiceField("video.shadowQuality", "shadows: off, hard or soft", &P::shadowQuality, {"off", "hard", "soft"}),
        floatField("audio.master", "overall volume, 0 to 1", &P::masterVolume, 0, 1),
        floatField("audio.music", "music volume, 0 to 1", &P::musicVolume, 0, 1),
        floatField("audio.effects", "sound effects volume, 0 to 1", &P::effectsVolume, 0, 1),
        floatField("audio.voices", "voice lines volume, 0 to 1", &P::voicesVolume, 0, 1),
        floatField("controls.mouseSensitivity", "mouse look speed, 0.1 to 5", &P::mouseSensitivity, 0.1, 5),
        floatField("controls.stickSensitivity", "gamepad right stick speed, 0.1 to 5", &P::stickSensitivity, 0.1, 5),
        boolField("controls.invertX", "mouse and stick look: left and right swapped", &P::invertX),
        boolField("controls.invertY", "mouse and stick look: up and down swapped", &P::invertY),
        boolField("controls.captureMouse", "a click into the window captures the cursor for mouse look",
                  &P::captureMouse),
        floatField("accessibility.uiScale", "size of the window's own texts and panels, 0.75 to 2", &P::uiScale, 0.75,
                   2),
        boolField("accessibility.subtitles", "voice lines also as text", &P::subtitles),
        choiceField("accessibility.palette", "colours: standard or colour-blind", &P::palette,
                    {"standard", "colour-blind"}),
    };
    return table;
}

// Splits at the first dot: "audio.music" gives "audio" and "music". Without a dot, npos + 1 wraps
// to 0 and both halves are the whole name.
std::pair<std::string, std::string> splitName(const std::string& name) {
    const size_t dot = name.find('.');
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Stream output drops trailing zeros, so limits read "0.1" and "5" in messages, where
// std::to_string would give "5.000000".
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string rangeText(const Field& f) {
    switch (f.kind) {
        case Kind::Int:
            return "a whole number from " + numberText(f.lo) + " to " + numberText(f.hi);
        case Kind::Float:
            return "a number from " + numberText(f.lo) + " to " + numberText(f.hi);
        case Kind::Bool:
            return "true or false";
        case Kind::Choice: {
            std::string out = "one of";
            // For the shadow setting this builds: one of "off", "hard", "soft".
            for (size_t i = 0; i < f.choices.size(); ++i) out += (i ? ", \"" : " \"") + f.choices[i] + "\"";
            return out;
        }
    }
    return "";
}

json valueOf(const Field& f, const PlayerSettings& p) {
    switch (f.kind) {
        case Kind::Int:
            return p.*f.i;
        case Kind::Float:
            // A float widened to double shows its rounding error: 0.8f becomes 0.800000011920929.
            // Rounding to three decimals puts 0.8 in the file and in printed text.
            return std::round(double(p.*f.f) * 1000.0) / 1000.0;
        case Kind::Bool:
            return p.*f.b;
        case Kind::Choice:
            return p.*f.s;
    }
    return nullptr;
}

std::string valueText(const Field& f, const PlayerSettings& p) {
    const json v = valueOf(f, p);
    // dump() would put quotes around a string, so strings are returned bare.
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Takes `v` into `p` when it fits the field; else false.
bool take(const Field& f, const json& v, PlayerSettings& p) {
    switch (f.kind) {
        case Kind::Int: {
            // A whole number written as a float, such as 1280.0, is accepted, while 1280.5 is
            // refused. The type tests come first because get<double>() throws on a string.
            if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
                return false;
            const double d = v.get<double>();
            // The range is tested on the double, before the cast, because converting a double too
            // large for int is undefined.
            if (d < f.lo || d > f.hi) return false;
            p.*f.i = static_cast<int>(d);
            return true;
        }
        case Kind::Float: {
            if (!v.is_number()) return false;
            const double d = v.get<double>();
            // NaN compares false with both limits and would slip through the range test, hence
            // isfinite.
            if (!std::isfinite(d) || d < f.lo || d > f.hi) return false;
            p.*f.f = static_cast<float>(d);
            return true;
        }
        case Kind::Bool:
            if (!v.is_boolean()) return false;
            p.*f.b = v.get<bool>();
            return true;
        case Kind::Choice:
            if (!v.is_string() ||
                std::find(f.choices.begin(), f.choices.end(), v.get<std::string>()) == f.choices.end())
                return false;
            p.*f.s = v.get<std::string>();
            return true;
    }
    return false;
}

// A shown form of a value in a message: short, on one line.
std::string shown(const json& v) {
    // dump() escapes line breaks inside strings, which keeps the message on one line. Longer text
    // is cut to 37 characters plus three dots, 40 in all.
    std::string text = v.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The default table defines which actions exist, whatever bindings are in use.
bool isAction(const std::string& action) {
    for (const KeyBinding& b : DefaultKeyBindings())
        if (b.action == action) return true;
    return false;
}

// The keys of one binding: a name or a list of names. Empty `bad` when every one exists.
bool takeKeys(const json& v, std::vector<std::string>& out, std::string& bad) {
    // Names are gathered here first, and `out` is assigned only once all of them are known, so one
    // wrong name refuses the whole list and leaves `out` untouched. On failure an empty `bad`
    // means the JSON had the wrong type. An empty list is accepted and leaves the action without
    // keys.
    std::vector<std::string> keys;
    if (v.is_string()) {
        keys.push_back(v.get<std::string>());
    } else if (v.is_array()) {
        for (const json& k : v) {
            if (!k.is_string()) return false;
            keys.push_back(k.get<std::string>());
        }
    } else {
        return false;
    }
    for (const std::string& k : keys)
        if (!IsKeyName(k)) {
            bad = k;
            return false;
        }
    out = keys;
    return true;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ",") + k;
    return out;
}

}  // namespace

// Defined here so that the header needs no JSON include; the destructor is defined in this file
// too, because unique_ptr needs the complete type to delete it.
struct PlayerSettingsFile::Doc {
    json root = json::object();
};

// Both maps get an entry for each default action, so Load can refuse a bad binding and still find
// the default in place.
PlayerSettings::PlayerSettings() {
    for (const KeyBinding& b : DefaultKeyBindings()) {
        keys[b.action] = b.keys;
        gamepad[b.action] = b.gamepadButton;
    }
}

// Order, button names and calls come from the defaults; only keys and pad buttons are replaced. An
// action absent from a map keeps its default, whereas one present with an empty list or name ends
// up unbound.
std::vector<KeyBinding> PlayerSettings::bindingTable() const {
    std::vector<KeyBinding> table = DefaultKeyBindings();
    for (KeyBinding& b : table) {
        if (auto k = keys.find(b.action); k != keys.end()) b.keys = k->second;
        if (auto g = gamepad.find(b.action); g != gamepad.end()) b.gamepadButton = g->second;
    }
    return table;
}

const std::vector<PlayerSettingInfo>& PlayerSettingFields() {
    static const std::vector<PlayerSettingInfo> infos = [] {
        std::vector<PlayerSettingInfo> out;
        for (const Field& f : fields()) out.push_back(f.info);
        return out;
    }();
    return infos;
}

// Nothing is read yet: `values` holds the defaults and the document is an empty object until Load
// runs.
PlayerSettingsFile::PlayerSettingsFile(std::string path) : path_(std::move(path)), doc_(std::make_unique<Doc>()) {}
PlayerSettingsFile::~PlayerSettingsFile() = default;

// An empty variable counts as unset. With neither variable set, the path is relative to the
// working directory.
std::string PlayerSettingsFile::DefaultPath() {
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.config";
    else
        dir = ".config";
    return dir + "/vexmoor/settings.json";
}

void PlayerSettingsFile::Load(std::vector<std::string>* messages) {
    auto say = [&](const std::string& line) {
        if (messages) messages->push_back("settings: " + line);
    };
    // Starting from the defaults means that a second Load keeps nothing from the first, and that a
    // refused entry below simply leaves its default standing.
    values = PlayerSettings();
    doc_->root = json::object();
    const std::optional<std::string> text = Files::Read(path_);
    if (!text) {
        // The defaults count as already stored, so SaveIfChanged creates no file until a value
        // differs from them.
        stored_ = values;
        return;
    }
    std::string why;
    try {
        doc_->root = json::parse(*text);
        // Valid JSON can still be unusable: a file with [1, 2] gives "it holds array, not an
        // object".
        if (!doc_->root.is_object()) why = "it holds " + std::string(doc_->root.type_name()) + ", not an object";
    } catch (const json::exception& e) {
        why = e.what();
    }
    if (!why.empty()) {
        // Set aside, never overwritten: the player may want what was in it.
        const std::string aside = path_ + ".broken";
        // With an error_code, a failed rename is reported in the message below instead of
        // throwing.
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        say(path_ + " is not a settings file (" + why + "); " +
            (ec ? "it could not be moved aside (" + ec.message() + ")" : "moved aside to " + aside) +
            ", using the defaults");
        // The parsed root may be an array or a number, and Save can only add sections to an
        // object.
        doc_->root = json::object();
        stored_ = values;
        return;
    }
    json& root = doc_->root;
    // section() runs once per field, so "audio": 5 would otherwise be reported four times, once
    // for each volume.
    std::map<std::string, bool> badSections;
    auto section = [&](const std::string& name) -> const json* {
        auto it = root.find(name);
        if (it == root.end()) return nullptr;
        if (!it->is_object()) {
            if (!badSections[name]) say("\"" + name + "\" is " + shown(*it) + ", not an object; its defaults are used");
            badSections[name] = true;
            return nullptr;
        }
        return &*it;
    };
    for (const Field& f : fields()) {
        const auto [sec, key] = splitName(f.info.name);
        const json* s = section(sec);
        if (!s) continue;
        auto it = s->find(key);
        if (it == s->end()) continue;
        // take leaves the member alone when it refuses, so valueText prints the default that stays
        // in use.
        if (!take(f, *it, values))
            say(f.info.name + " must be " + rangeText(f) + ", not " + shown(*it) + "; using " + valueText(f, values));
    }
    if (const json* keys = section("keys"))
        for (auto it = keys->begin(); it != keys->end(); ++it) {
            if (!isAction(it.key())) continue;  // kept in the file, unused here
            std::string bad;
            // A list with one unknown name is refused whole: for "jump" the message then ends
            // "using space,return", the defaults still in the map.
            if (!takeKeys(*it, values.keys[it.key()], bad))
                say("keys." + it.key() + ": " +
                    (bad.empty() ? "must be a key name or a list of them, not " + shown(*it)
                                 : "there is no key \"" + bad + "\"") +
                    "; using " + joined(values.keys[it.key()]));
        }
    if (const json* pad = section("gamepad"))
        for (auto it = pad->begin(); it != pad->end(); ++it) {
            if (!isAction(it.key())) continue;
            const json& v = *it;
            // An empty string is a valid choice and means that no pad button triggers the action.
            if (v.is_string() && (v.get<std::string>().empty() || IsGamepadButtonName(v.get<std::string>())))
                values.gamepad[it.key()] = v.get<std::string>();
            else
                say("gamepad." + it.key() + ": " +
                    (v.is_string() ? "there is no gamepad button \"" + v.get<std::string>() + "\""
                                   : "must be a gamepad button name, not " + shown(v)) +
                    "; using " + (values.gamepad[it.key()].empty() ? "none" : values.gamepad[it.key()]));
        }
    // Taken after the refusals, so a default standing in for a bad entry is no change, and
    // SaveIfChanged does not rewrite the file because of it.
    stored_ = values;
}

bool PlayerSettingsFile::Save(std::string* error) {
    json& root = doc_->root;
    auto section = [&](const std::string& name) -> json& {
        // root[name] adds a null when the section is absent. That null, or a value of another
        // type, becomes an object, since a key cannot be set on a string or number.
        json& s = root[name];
        if (!s.is_object()) s = json::object();
        return s;
    };
    for (const Field& f : fields()) {
        const auto [sec, key] = splitName(f.info.name);
        // Only this key is assigned, which leaves unknown neighbours in the same section as they
        // were read.
        section(sec)[key] = valueOf(f, values);
    }
    for (const auto& [action, keys] : values.keys) section("keys")[action] = keys;
    for (const auto& [action, button] : values.gamepad) section("gamepad")[action] = button;
    // The error code is not examined; the result of the write below decides whether the save
    // succeeded.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (!Files::WriteAtomic(path_, root.dump(2) + "\n", error)) return false;
    // Updated only after a successful write, so after a failure SaveIfChanged still sees a
    // difference and tries again.
    stored_ = values;
    return true;
}

bool PlayerSettingsFile::SaveIfChanged(std::string* error) {
    // The comparison covers all members, both binding maps included.
    if (values == stored_) return true;
    return Save(error);
}

// Table fields come first in table order, then the bindings sorted by action name, as std::map
// iterates.
std::string PlayerSettingsFile::Describe() const {
    std::ostringstream out;
    for (const Field& f : fields())
        out << f.info.name << " = " << valueText(f, values) << "    # " << f.info.help << "\n";
    for (const auto& [action, keys] : values.keys) out << "keys." << action << " = " << joined(keys) << "\n";
    for (const auto& [action, button] : values.gamepad)
        out << "gamepad." << action << " = " << (button.empty() ? "(none)" : button) << "\n";
    return out.str();
}

// Bindings are looked up first because they have no row in the field table. An empty result can
// mean an unknown name or an action with nothing bound.
std::string PlayerSettingsFile::GetField(const std::string& name) const {
    const auto [sec, key] = splitName(name);
    if (sec == "keys") {
        auto it = values.keys.find(key);
        return it == values.keys.end() ? "" : joined(it->second);
    }
    if (sec == "gamepad") {
        auto it = values.gamepad.find(key);
        return it == values.gamepad.end() ? "" : it->second;
    }
    for (const Field& f : fields())
        if (f.info.name == name) return valueText(f, values);
    return "";
}

// Changes `values` in memory only; writing the file is left to Save or SaveIfChanged. Each path
// checks the text before it assigns, so a refused value leaves the old one in place.
bool PlayerSettingsFile::SetField(const std::string& name, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = name + ": " + why;
        return false;
    };
    const auto [sec, key] = splitName(name);
    if (sec == "keys" || sec == "gamepad") {
        if (!isAction(key)) return fail("there is no action \"" + key + "\"");
        if (sec == "gamepad") {
            if (!text.empty() && !IsGamepadButtonName(text)) return fail("there is no gamepad button \"" + text + "\"");
            values.gamepad[key] = text;
            return true;
        }
        std::vector<std::string> keys;
        std::stringstream in(text);
        // Empty pieces are skipped: "space,,k" gives two keys, and an empty text gives none, which
        // unbinds the action. Blanks are not trimmed.
        for (std::string k; std::getline(in, k, ',');)
            if (!k.empty()) keys.push_back(k);
        for (const std::string& k : keys)
            if (!IsKeyName(k)) return fail("there is no key \"" + k + "\"");
        values.keys[key] = keys;
        return true;
    }
    for (const Field& f : fields()) {
        if (f.info.name != name) continue;
        json v;
        if (f.kind == Kind::Choice) {
            // A choice is taken as plain text, so soft needs no quotes. The other kinds are parsed
            // as JSON, which turns "0.5" into a number and "true" into a boolean for take to
            // check.
            v = text;
        } else {
            try {
                v = json::parse(text);
            } catch (const json::exception&) {
                return fail("must be " + rangeText(f) + ", not " + text);
            }
        }
        if (!take(f, v, values)) return fail("must be " + rangeText(f) + ", not " + text);
        return true;
    }
    return fail("there is no such player setting");
}

}  // namespace vex
