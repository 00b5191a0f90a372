// The Lua 5.4 interpreter that runs conversation conditions and scripts, as a
// sandbox: scripts see only the functions given to them (no os, io, require,
// load, dofile, debug, package, coroutines or metatables), every run has an
// instruction budget so a loop cannot freeze the game, and the interpreter's
// memory is capped. A Lua error, a budget overrun or a failed allocation ends
// the run with a message; the sandbox stays usable.
//
// Lua itself stays inside LuaSandbox.cpp: nothing else includes it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Data.h"

namespace vex {

// Arguments a script passes to a host function (nil, bool, number or text).
using HostArgs = std::span<const Data>;
// A C++ function scripts can call; its result goes back to the script (nil for none).
using HostFunction = std::function<Data(HostArgs)>;

class LuaSandbox {
public:
    static constexpr int kDefaultInstructionBudget = 100000;
    static constexpr size_t kDefaultMemoryLimit = 32u << 20;

    explicit LuaSandbox(size_t memoryLimitBytes = kDefaultMemoryLimit);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    /* FUNCTIONS AND TABLES SCRIPTS SEE */
    // Binds (or rebinds) a global function. Scripts cannot overwrite it.
    void setFunction(const std::string& name, HostFunction fn);
    // Removes it; a script that kept it gets an error when calling it.
    void removeFunction(const std::string& name);
    bool hasFunction(const std::string& name) const;
    // A global table whose reads and writes go to C++ (`Variable["x"] = true`).
    void setTable(const std::string& name, std::function<Data(const std::string&)> get,
                  std::function<void(const std::string&, const Data&)> set);
    // The names the sandbox offers by itself (allowed Lua functions and libraries).
    static const std::vector<std::string>& BuiltinNames();

    /* CHUNKS */
    // Compiles text (never binary chunks). An expression is compiled as
    // `return (expr)`. Returns a handle > 0, or 0 with `error` set.
    int compile(const std::string& code, const std::string& chunkName, bool expression, std::string& error);
    void release(int chunk);
    // Runs a compiled chunk; its first result goes to `result` when given.
    // False with `error` on a Lua error, budget overrun or memory exhaustion.
    bool run(int chunk, Data* result, std::string& error);
    // Compiles and runs once (tools, tests, the automation driver).
    bool runText(const std::string& code, const std::string& chunkName, Data* result, std::string& error);

    /* LIMITS */
    void setInstructionBudget(int instructions) { budget_ = instructions > 0 ? instructions : 1; }
    int instructionBudget() const { return budget_; }
    // The last failed run stopped because it used up its budget.
    bool lastRunOverBudget() const;
    size_t memoryInUse() const;

    struct Impl;  // the Lua state and what hangs off it (LuaSandbox.cpp)

private:
    std::unique_ptr<Impl> impl_;
    int budget_ = kDefaultInstructionBudget;
};

}  // namespace vex
