// The Lua 5.4 interpreter that runs conversation conditions and scripts, as a
// sandbox: scripts see only the functions given to them (no os, io, require,
// load, dofile, debug, package, coroutines or metatables), every run has an
// instruction budget so a loop cannot freeze the game, and the interpreter's
// memory is capped. A Lua error, a budget overrun or a failed allocation ends
// the run with a message; the sandbox stays usable.
//
// The budget covers the work done inside library calls too: every library
// function is charged for what it loops over (string.rep, table.move,
// table.concat, unpack, sort, ...), every allocated byte costs a share of an
// instruction, and a wall-clock limit ends a run (or a step of several runs)
// that goes on too long even where no instruction is counted. Texts copied
// into the host (variables, host function arguments) count against the
// memory cap, and print output is cut to a few kilobytes a call.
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
    static constexpr int kDefaultTimeLimitMs = 50;
    // Bytes a script may allocate for the price of one instruction.
    static constexpr size_t kBytesPerInstruction = 256;
    // The most one print() call writes to the log.
    static constexpr size_t kMaxPrintBytes = 4096;
    // The most of a Lua error message that is kept.
    static constexpr size_t kMaxErrorBytes = 512;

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

    // Forgets every global scripts assigned (a conversation's own state) and
    // gives their memory back.
    void clearGlobals();

    /* LIMITS */
    void setInstructionBudget(int instructions) { budget_ = instructions > 0 ? instructions : 1; }
    int instructionBudget() const { return budget_; }
    // Wall-clock time one run (or one step, below) may take, in milliseconds.
    void setTimeLimitMs(int ms);
    int timeLimitMs() const;
    // A step: runs that belong together (a conversation advancing one line
    // runs several conditions and scripts) share one time limit, which starts
    // at the outermost BeginStep. Runs outside a step have a limit each.
    void beginStep();
    void endStep();
    // The last failed run stopped because it used up its budget.
    bool lastRunOverBudget() const;
    // The last failed run stopped at the time limit.
    bool lastRunOverTime() const;
    // The last failed run stopped at a limit (budget, time or memory), not on a script error.
    bool lastRunHitLimit() const;
    size_t memoryInUse() const;
    size_t memoryLimit() const;
    // Bytes the host keeps of what scripts gave it (variables, quest fields):
    // they count against the memory cap as if the interpreter held them.
    void setHostBytes(size_t bytes);

    struct Impl;  // the Lua state and what hangs off it (LuaSandbox.cpp)

private:
    std::unique_ptr<Impl> impl_;
    int budget_ = kDefaultInstructionBudget;
};

}  // namespace vex
