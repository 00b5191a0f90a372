// The automation driver: runs a Lua script against the running game, headless
// or in the window. The script sees a global table `game` (docs/automation.md):
// it loads scenes, advances frames and game time, presses bound buttons and
// calls registered methods, reads texts, fields, statics, the log and the
// sounds played, and injects touches and stick moves.
#pragma once

#include <memory>
#include <string>

namespace vex {
class Engine;

struct AutomationResult {
    bool ok = true;
    std::string message;  // failure text with the script's file and line
};

// Runs `scriptPath` to its end; the script advances the game itself.
AutomationResult RunAutomationScript(Engine& engine, const std::string& scriptPath);

}  // namespace vex
