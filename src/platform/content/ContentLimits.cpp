// Nesting limits of content files.
#include "platform/content/ContentLimits.h"

namespace vex {

namespace {

// The characters the nesting scan stops at; everything else (white space,
// numbers, words, separators) is passed over with one look-up.
struct Stops {
    bool at[256] = {};
    constexpr Stops() {
        for (unsigned char c : {'"', '[', '{', ']', '}'}) at[c] = true;
    }
};
constexpr Stops kStops;

}  // namespace

std::size_t JsonNestingTooDeep(std::string_view text, int limit) {
    int depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!kStops.at[static_cast<unsigned char>(c)]) continue;
        if (c == '"') {
            // A string in one tight loop: to its closing quote, an escaped character skipped.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    // In "ab\ncd", offset 4 gives 2:2; columns count bytes.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

}  // namespace vex
