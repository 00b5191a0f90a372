// Process-wide settings: every address, id, key and switch of the game has a
// compiled default, and can be overridden by the environment variable
// VEXMOOR_<NAME> or on the command line (--set NAME=VALUE). Secrets are never
// printed; --print-settings shows them as "(set)".
//
// A setting is declared once, next to the code that uses it:
//     VEX_SETTING(SAVE_KEY, "0123...", "cipher key of the save file", vex::Secret);
// and read with Settings::Get("SAVE_KEY").
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vex {

// Secret: never printed or recorded. Local: a value of the player's own
// machine, a program to start, a path outside the data folder or a network
// address; a replay file never sets it (it keeps the player's own).
enum SettingFlags : unsigned { Plain = 0, Secret = 1, Local = 2 };

struct SettingInfo {
    std::string name;
    std::string defaultValue;
    std::string help;
    unsigned flags = Plain;
};

class Settings {
public:
    // Declares a setting; returns true so it can run from a static initialiser.
    // Declaring a name twice stops the program at start (Fatal).
    static bool Define(const std::string& name, const std::string& defaultValue, const std::string& help,
                       unsigned flags = Plain);

    // The current value: command-line override, else environment, else default.
    // Reading an undeclared name is a programming error and stops the program (Fatal).
    static std::string Get(const std::string& name);
    static int GetInt(const std::string& name, int fallback = 0);
    static double GetDouble(const std::string& name, double fallback = 0.0);
    static bool GetBool(const std::string& name);

    // Overrides a value for this process (command line, tests).
    static void Set(const std::string& name, const std::string& value);
    static void ClearOverrides();

    static bool IsDefined(const std::string& name);
    // True when the value comes from the command line or the environment, not the default.
    static bool IsOverridden(const std::string& name);
    static std::vector<SettingInfo> All();

    // "NAME = value" lines, secrets shown as "(set)" (or "(empty)").
    static std::string Describe();
};

}  // namespace vex

#define VEX_SETTING_CAT2(a, b) a##b
#define VEX_SETTING_CAT(a, b) VEX_SETTING_CAT2(a, b)
#define VEX_SETTING(NAME, DEFAULT, HELP, ...)                                      \
    static const bool VEX_SETTING_CAT(vexSettingDefined_, NAME) [[maybe_unused]] = \
        ::vex::Settings::Define(#NAME, DEFAULT, HELP __VA_OPT__(, ) __VA_ARGS__)
