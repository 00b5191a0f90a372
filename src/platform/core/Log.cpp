/*
 * Passes each line to up to three places: the in-memory capture, standard error and the log file.
 * One process-wide state holds them, and Line keeps its mutex for the whole delivery, so lines
 * from several threads do not mix. Both the capture and the file are trimmed before the new line
 * goes in, using byte counts kept alongside them.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace vex {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> captured;
    // The sum of the captured messages' sizes, without tags or line ends; each change to captured
    // must update it.
    std::size_t capturedBytes = 0;
    bool echo = true;
    std::FILE* file = nullptr;
    std::string path;
    long long fileBytes = 0;
    long long fileLimit = Log::kDefaultFileLimit;
};
// Built on first use, so static initialisers in other files can log before main.
LogState& state() {
    static LogState s;
    return s;
}

// Keeps the capture from growing without end in a long run: past either
// limit the oldest half goes.
constexpr std::size_t kMaxCaptured = 200000;
constexpr std::size_t kMaxCapturedBytes = 16u << 20;

// The caller holds the mutex. If the file cannot be opened, file stays null and logging goes on
// without it.
void openFile(LogState& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    s.fileBytes = 0;
    if (s.file) {
        std::fseek(s.file, 0, SEEK_END);
        s.fileBytes = std::ftell(s.file);
    }
}

// The full log becomes "<name>.1" (replacing the one before) and a new one starts.
void rotate(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
    openFile(s);
}
}  // namespace

void Log::Line(std::string_view message) { Line(LogTag::Game, message); }

void Log::Line(LogTag tag, std::string_view text) {
    const std::string_view prefix = tag == LogTag::Content ? "[content] " : tag == LogTag::Code ? "[code] " : "";
    // Owns the shortened text that message then points to, so it must live to the end of the call.
    // A message of 70000 bytes keeps 65536 and notes 4464 more.
    std::string cutLine;
    std::string_view message = text;
    if (message.size() > kMaxLineBytes) {
        cutLine.assign(message.substr(0, kMaxLineBytes));
        cutLine += " ... (" + std::to_string(message.size() - kMaxLineBytes) + " more bytes cut)";
        message = cutLine;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // At 200000 short lines the oldest 100000 go at once. Erasing at the front moves all that
    // remain, so halving makes that cost rare.
    if (s.captured.size() >= kMaxCaptured || s.capturedBytes + message.size() > kMaxCapturedBytes) {
        // Drop the oldest lines until at most half of each limit is left.
        std::size_t drop = 0, dropped = 0;
        while (drop < s.captured.size() &&
               (s.captured.size() - drop > kMaxCaptured / 2 || s.capturedBytes - dropped > kMaxCapturedBytes / 2))
            dropped += s.captured[drop++].size();
        s.captured.erase(s.captured.begin(), s.captured.begin() + static_cast<long>(drop));
        s.capturedBytes -= dropped;
    }
    s.captured.emplace_back(message);
    s.capturedBytes += message.size();
    if (s.echo) {
        std::fwrite(prefix.data(), 1, prefix.size(), stderr);
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        const long long line = static_cast<long long>(prefix.size() + message.size()) + 1;
        // An empty file is not rotated, so a line longer than the limit still gets written and
        // does not push out the kept log for nothing.
        if (s.fileBytes > 0 && s.fileBytes + line > s.fileLimit) rotate(s);
        // Checked again because rotate may have failed to reopen the file.
        if (s.file) {
            std::fwrite(prefix.data(), 1, prefix.size(), s.file);
            std::fwrite(message.data(), 1, message.size(), s.file);
            std::fputc('\n', s.file);
            // Flushed at each line so that it survives an abort, such as the one that follows a
            // failed assertion.
            std::fflush(s.file);
            s.fileBytes += line;
        }
    }
}

const std::vector<std::string>& Log::Captured() { return state().captured; }

void Log::ClearCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
    s.capturedBytes = 0;
}

void Log::SetEcho(bool toStderr) { state().echo = toStderr; }
bool Log::Echoes() { return state().echo; }

void Log::OpenFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.path = path;
    openFile(s);
    // A file exactly at the limit is rotated here too, since the next line could not fit.
    if (s.file && s.fileBytes >= s.fileLimit) rotate(s);
}

void Log::CloseFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetFileLimit(long long bytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Takes effect at the next line or OpenFile; a file already open is not rotated here.
    s.fileLimit = bytes < 1024 ? 1024 : bytes;
}

}  // namespace vex
