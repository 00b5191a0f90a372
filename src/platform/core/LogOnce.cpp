/*
 * Remembers every key in a process-wide set and logs a line only when its key is new.
 */
#include "platform/core/LogOnce.h"

#include <mutex>
#include <set>

#include "platform/core/Log.h"

namespace vex {

bool LogOnce(const std::string& line) { return LogOnce(line, line); }

bool LogOnce(const std::string& key, const std::string& line) {
    static std::mutex lock;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The insert both tests and records, so two threads cannot both log one key.
        if (!seen.insert(key).second) return false;
    }
    Log::Line(LogTag::Content, line);
    return true;
}

}  // namespace vex
