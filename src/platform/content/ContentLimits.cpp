// Nesting limits of content files.
#include "platform/content/ContentLimits.h"

namespace vex {

// Scans content text byte by byte, to find nesting that is too deep before a recursive reader
// runs, and to turn offsets into places for messages.
std::size_t JsonNestingTooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escaped quote does not end the string, so the bracket in "\"[" is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers stop at zero, so they cannot offset later openers.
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
