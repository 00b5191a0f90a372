// The engine log: plain lines exactly as the game writes them, to standard
// error, to a log file in the data folder, and to an in-memory capture that
// tests and automation scripts read back. The file is rotated at a size limit
// (the full one is kept as "<name>.1"), and the capture keeps the latest
// lines only (at most 200,000 lines and 16 MiB), so a long run cannot fill
// the disk or the memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Whose line it is. The game's own lines (captions, progress, the lines its
// players and scripts look for) stay plain; a problem with content (a broken
// file, an object, component or field the content lacks) or with the code (a
// programming error) is tagged, so the three can be told apart in the file.
enum class LogTag { Game, Content, Code };

class Log {
public:
    // Writes one line of the game's own. The message is kept as given: no
    // level, no timestamp; a line longer than kMaxLineBytes is cut there (with
    // a note of how much).
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static void Line(std::string_view message);
    // A tagged line: "[content] " or "[code] " before the message in the file
    // and on standard error; the capture keeps the message as given.
    static void Line(LogTag tag, std::string_view message);

    // Lines logged since start-up or the last ClearCapture().
    static const std::vector<std::string>& Captured();
    static void ClearCapture();

    // Where lines go besides the capture.
    static void SetEcho(bool toStderr);
    static bool Echoes();
    static constexpr long long kDefaultFileLimit = 4 * 1024 * 1024;
    // Appends to `path`; a file already over the limit is rotated first.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Size at which the file is rotated (at least 1 KiB).
    static void SetFileLimit(long long bytes);
};

}  // namespace vex
