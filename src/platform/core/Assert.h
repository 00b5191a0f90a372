// VEX_ASSERT(condition, "what"): a check of a programming error, something
// the code itself guarantees (never bad content, a broken save or outside
// input: those are reported with what and where, and the game goes on). A
// debug build stops at a failed check with the file, line and text; other
// builds compile it away.
#pragma once

namespace vex::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* what, const char* file, int line);
}  // namespace vex::detail

#ifdef NDEBUG
#define VEX_ASSERT(condition, what) ((void)0)
#else
#define VEX_ASSERT(condition, what) \
    ((condition) ? (void)0 : ::vex::detail::AssertFailed(#condition, what, __FILE__, __LINE__))
#endif
