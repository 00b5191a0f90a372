// The engine log: plain lines exactly as the game writes them, to standard
// error, to a log file in the data folder, and to an in-memory capture that
// tests and automation scripts read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

class Log {
public:
    // Writes one line. The message is kept as given: no level, no timestamp.
    static void Line(std::string_view message);

    // Lines logged since start-up or the last ClearCapture().
    static const std::vector<std::string>& Captured();
    static void ClearCapture();

    // Where lines go besides the capture.
    static void SetEcho(bool toStderr);
    static bool Echoes();
    static void OpenFile(const std::string& path);
    static void CloseFile();
};

}  // namespace vex
