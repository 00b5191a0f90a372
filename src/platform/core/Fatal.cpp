/*
 * Ends the process through abort, so destructors and atexit handlers do not run.
 */
#include "platform/core/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace vex {

void Fatal(const std::string& what) {
    std::fprintf(stderr, "vexmoor: %s; the program cannot go on\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vex
