// The stats service's form decoder and request handling on outside bytes
// (a private in-memory database; no network).
#include <string>

#include "FuzzTarget.h"
#include "StatsServer.h"
#include "StatsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static stats::StatsServer* server = [] {
        static auto store = stats::OpenStatsStore(":memory:", nullptr);
        stats::ServiceOptions options;
        options.attempts.freeFailures = 1 << 30;  // every input is checked, none refused for its rate
        return new stats::StatsServer(*store, options, nullptr);
    }();
    const std::string body(reinterpret_cast<const char*>(data), size);
    stats::Form form = stats::ParseForm(body);
    for (const auto& [key, value] : form)
        if (key.size() > body.size() || value.size() > body.size()) __builtin_trap();
    // Rune requests would hash (~90 ms): only the cheap requests are handled.
    for (const auto& [key, value] : form)
        if (key == "func" && value == "unlockRuneFromVexmoor") return 0;
    server->Handle(form, "fuzz");
    return 0;
}
