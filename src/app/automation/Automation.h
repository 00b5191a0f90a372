// The automation driver: runs a Lua script against the running game, headless
// or in the window. The script sees a global table `game` (docs/automation.md):
// it loads scenes, advances frames and game time, presses bound buttons and
// calls registered methods, reads texts, fields, statics, the log and the
// sounds played, and injects touches and stick moves.
#pragma once

#include <memory>
#include <string>

struct lua_State;

namespace vex {
class Engine;
struct ScriptPacing;

struct AutomationResult {
    bool ok = true;
    std::string message;  // failure text with the script's file and line
};

// Runs `scriptPath` to its end; the script advances the game itself.
AutomationResult RunAutomationScript(Engine& engine, const std::string& scriptPath);

// A script that runs alongside a frame loop it does not own (the window):
// game.step and game.wait hand control back to the loop, which calls
// Resume() after every frame.
class PacedScript {
public:
    PacedScript(Engine& engine, const std::string& scriptPath);
    ~PacedScript();
    PacedScript(const PacedScript&) = delete;
    PacedScript& operator=(const PacedScript&) = delete;

    // Runs the script on until its next wait; false once it has finished or failed.
    bool Resume();
    bool finished() const { return finished_; }
    // The outcome; a script cut short by the game quitting has failed.
    AutomationResult result() const;
    // A frame the script asked to photograph (game.screenshot): the file, once; empty when none.
    std::string takeScreenshotRequest();
    // How writing that file went (empty: written); the script learns it when it resumes.
    void screenshotDone(const std::string& error);

private:
    Engine& engine_;
    std::string path_;
    lua_State* L_ = nullptr;
    lua_State* thread_ = nullptr;
    std::unique_ptr<ScriptPacing> pacing_;
    bool finished_ = false;
    AutomationResult result_;
};

}  // namespace vex
