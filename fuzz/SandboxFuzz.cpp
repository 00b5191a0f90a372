// The conversation script sandbox on random Lua: the input's bytes choose a
// program from a small grammar (loops, the library functions that loop or
// allocate, texts of every size, host calls, variables), or, when the first
// byte is 0, are the program's text themselves. Every run must end within
// its time bound and stay under the memory cap, and the sandbox must still
// run a plain script afterwards.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "platform/conversation/LuaSandbox.h"

namespace {

// Turns the input's bytes into choices, one byte for each choice, read front to back. Generator
// and the target's loop share one object, so the loop sees how far the generator has read.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The remainder keeps the answer below n: byte 200 with n = 14 gives 4. Once the bytes run out
    // the answer is 0, so a program begun near the end of the input can still be completed. With n
    // = 0 no byte is used.
    unsigned next(unsigned n) { return n == 0 ? 0 : (at_ < size_ ? data_[at_++] : 0) % n; }
    bool done() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Lua source, not values: i is the variable of a generated for loop, while n and s are locals the
// target declares ahead of the program. Any entry added here must be a valid Lua expression.
const char* const kNumbers[] = {"0",
                                "1",
                                "-1",
                                "7",
                                "1000",
                                "65536",
                                "1e6",
                                "1 << 20",
                                "1 << 40",
                                "math.maxinteger",
                                "math.mininteger",
                                "-2147483648",
                                "2^53",
                                "0.5",
                                "#s",
                                "i",
                                "n"};
const char* const kTexts[] = {"''", "'x'", "s", "t[1] or ''", "tostring(i)", "('ab'):rep(1000)", "k"};

// Builds Lua source by recursive descent, asking the choices which form comes next. It holds the
// choices by reference, so they must outlive it.
struct Generator {
    Choices& in;
    // Nesting level shared by number(), text() and statement(); each raises it before recursing
    // and restores it before returning. Expressions nest only below 3 and statements below 4, so
    // inside a third nested loop numbers and texts are plain table entries.
    int depth = 0;

    // The depth limit is what ends the recursion: with the input used up, next(4) is 0 and asks
    // for a compound each time. From depth 0 that yields eight zeros joined by additions, then
    // stops.
    std::string number() {
        if (depth < 3 && in.next(4) == 0) {
            ++depth;
            static const char* ops[] = {" + ", " * ", " - ", " // ", " % ", " << ", " .. "};
            // The parentheses make the compound a single operand wherever the caller splices it
            // in.
            std::string e = "(" + number() + ops[in.next(7)] + number() + ")";
            --depth;
            return e;
        }
        return kNumbers[in.next(sizeof kNumbers / sizeof *kNumbers)];
    }
    std::string text() {
        if (depth < 3 && in.next(3) == 0) {
            ++depth;
            std::string e;
            switch (in.next(6)) {
                case 0:
                    e = text() + " .. " + text();
                    break;
                case 1:
                    // Count and text are chosen separately, so a short program can ask for far
                    // more than the memory cap: string.rep('x', 1 << 40) wants 2^40 bytes against
                    // 8 MiB.
                    e = "string.rep(" + text() + ", " + number() + ")";
                    break;
                case 2:
                    e = "string.rep(" + text() + ", " + number() + ", " + text() + ")";
                    break;
                case 3:
                    e = "table.concat(t, " + text() + ", 1, " + number() + ")";
                    break;
                case 4:
                    // %d raises a Lua error for a number without an integer value, such as 0.5.
                    // That is a valid outcome, since the target does not require the program to
                    // succeed.
                    e = "string.format('%s%d', " + text() + ", " + number() + ")";
                    break;
                default:
                    e = "(" + text() + "):upper()";
                    break;
            }
            --depth;
            return e;
        }
        return kTexts[in.next(sizeof kTexts / sizeof *kTexts)];
    }
    // The chosen number often lands where the library expects the end of a range, so a single call
    // can be asked to walk up to math.maxinteger.
    std::string call() {
        switch (in.next(14)) {
            case 0:
                return "table.move(t, 1, " + number() + ", " + number() + ")";
            case 1:
                return "table.insert(t, " + text() + ")";
            case 2:
                return "table.remove(t, 1)";
            case 3:
                return "table.sort(t)";
            case 4:
                return "table.unpack(t, 1, " + number() + ")";
            case 5:
                return "string.byte(" + text() + ", 1, " + number() + ")";
            case 6:
                return "utf8.len(" + text() + ")";
            case 7:
                return "print(" + text() + ")";
            case 8:
                return "Variable[" + text() + "] = " + text();
            case 9:
                return "Host(" + text() + ", " + number() + ")";
            case 10:
                return "select('#', table.unpack(t, 1, " + number() + "))";
            case 11:
                return "string.char(" + number() + " % 256)";
            case 12:
                return "error(" + text() + ")";
            default:
                return "utf8.char(" + number() + " % 1114112)";
        }
    }
    std::string statement() {
        // Four of the eight choices build a compound statement; the others leave s empty and fall
        // through to the simple statements below. This first choice uses a byte at depth 0, which
        // guarantees that the target's loop advances.
        if (depth < 4) {
            ++depth;
            std::string s;
            switch (in.next(8)) {
                case 0:
                    s = "for i = 1, " + number() + " do " + block() + " end";
                    break;
                case 1:
                    // With true as the condition the loop has no exit of its own: unless its body
                    // raises an error, the sandbox's limits have to stop it.
                    s = "while " + (in.next(2) ? std::string("true") : "#s < " + number()) + " do " + block() + " end";
                    break;
                case 2:
                    s = "if #s > " + number() + " then " + block() + " else " + block() + " end";
                    break;
                case 3:
                    s = "local f = function(x) " + block() + " return x end f(" + text() + ")";
                    break;
                default:
                    s.clear();
                    break;
            }
            --depth;
            if (!s.empty()) return s;
        }
        switch (in.next(6)) {
            case 0:
                return "s = " + text();
            case 1:
                return "t[#t + 1] = " + text();
            case 2:
                return "n = " + number();
            case 3:
                return "t = {string.byte(s, 1, " + number() + ")}";
            case 4:
                // Inside a loop this can grow k without bound, and as k is also one of the texts,
                // k = k .. k doubles it.
                return "k = k .. " + text();
            default:
                return "local _ = " + call();
        }
    }
    // One to three statements, fewer when the input runs out. An empty body is valid Lua, so the
    // enclosing loop or function still parses.
    std::string block() {
        std::string b;
        const unsigned n = 1 + in.next(3);
        for (unsigned i = 0; i < n && !in.done(); ++i) b += statement() + "\n";
        return b;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Created on the first input and kept for the whole process, so damage left by one program
    // would show in a later run. The cap given here, 8 MiB, is the one the memory check below
    // repeats; change both together.
    static vex::LuaSandbox* lua = [] {
        auto* l = new vex::LuaSandbox(8u << 20);
        l->setInstructionBudget(20000);
        l->setTimeLimitMs(50);
        l->setFunction("Host", [](vex::HostArgs) { return vex::Data(); });
        l->setTable(
            "Variable", [](const std::string&) { return vex::Data(); }, [](const std::string&, const vex::Data&) {});
        return l;
    }();
    std::string code;
    if (data[0] == 0) {
        // The explicit length keeps zero bytes inside the text. An input of just one 0 byte runs
        // an empty program.
        code.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    } else {
        // The first byte only selects the mode and is not used as a choice. Input 1, 4, 2, 3 gives
        // "n = 0": 4 passes over the compound forms, 2 picks the assignment to n, 3 declines a
        // compound number, and the spent input picks entry 0.
        Choices in(data + 1, size - 1);
        Generator g{in};
        code = "local s, t, n, k = 'x', {}, 0, ''\n";
        while (!in.done()) code += g.statement() + "\n";
    }
    // Taken after the program is built, so only the sandbox's own run is timed.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    vex::Data result;
    // The return value is ignored on purpose: a random program may fail to parse, raise an error
    // or be stopped. Only time, memory and the sandbox's later use are judged.
    lua->runText(code, "fuzz", &result, error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A stopped run hands its memory back; the cap holds at every moment.
    if (lua->memoryInUse() > 8u << 20 || seconds > 3.0) {
        std::fprintf(stderr, "the sandbox ran %.2f s and holds %zu bytes for:\n%s\n", seconds, lua->memoryInUse(),
                     code.c_str());
        // Aborting makes the fuzzer record the input as a crash; the text printed before it shows
        // the generated program, which the raw bytes do not.
        std::abort();
    }
    // Called before the plain script, so the check below also covers running after a clear.
    lua->clearGlobals();
    if (!lua->runText("return 1 + 1", "after", &result, error) || result.asInt() != 2) {
        std::fprintf(stderr, "the sandbox cannot run a plain script after:\n%s\n(%s)\n", code.c_str(), error.c_str());
        std::abort();
    }
    return 0;
}
