// The automation driver: runs a Lua script against the running game.
#pragma once

#include <string>

namespace vex {
class Engine;

struct AutomationResult {
    bool ok = true;
    std::string message;  // failure text with the script line
};

// Runs `scriptPath` against `engine`; the script drives frames itself.
AutomationResult RunAutomationScript(Engine& engine, const std::string& scriptPath);
}  // namespace vex
