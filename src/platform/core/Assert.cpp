/*
 * Turns a failed check into one text, logs it, prints it to standard error even when the log's
 * echo is off, then aborts.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace vex::detail {

void AssertFailed(const char* condition, const char* what, const char* file, int line) {
    const std::string text =
        std::string("programming error: ") + what + " (" + condition + ") at " + file + ":" + std::to_string(line);
    Log::Line(LogTag::Code, text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

}  // namespace vex::detail
