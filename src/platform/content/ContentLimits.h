// Limits every content loader applies to outside bytes, so a broken or
// hostile file is refused with a message instead of overflowing the stack of
// a recursive reader (or of the destructor of a deep value tree).
//
//     if (auto at = JsonNestingTooDeep(text); at != std::string::npos) ... refuse, naming the offset
//     DepthGuard guard(depth_);                    // in a recursive walker
//     if (guard.exceeded()) ... refuse
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vex {

// Deepest nesting of lists and objects a content file may have. Our deepest
// file (the HUD prefab) has 17 levels.
inline constexpr int kMaxContentDepth = 64;

// Byte offset of the first '[' or '{' that opens a level deeper than `limit`
// (brackets inside strings do not count), or npos when the text stays within.
// Works on any JSON-like text, valid or not; linear, no recursion.
std::size_t JsonNestingTooDeep(std::string_view text, int limit = kMaxContentDepth);

// 1-based line and column of a byte offset, for messages ("file:12:5: ...").
std::string LineAndColumn(std::string_view text, std::size_t offset);

// Counts the depth of a recursive walk: one guard per level.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool exceeded(int limit = kMaxContentDepth) const { return depth_ > limit; }

private:
    int& depth_;
};

}  // namespace vex
