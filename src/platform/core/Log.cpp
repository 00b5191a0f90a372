#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace vex {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> captured;
    bool echo = true;
    std::FILE* file = nullptr;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Line(std::string_view message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captured.emplace_back(message);
    if (s.echo) {
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(message.data(), 1, message.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
}

const std::vector<std::string>& Log::Captured() { return state().captured; }

void Log::ClearCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
}

void Log::SetEcho(bool toStderr) { state().echo = toStderr; }
bool Log::Echoes() { return state().echo; }

void Log::OpenFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace vex
