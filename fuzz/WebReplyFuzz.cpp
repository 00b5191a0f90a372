// The game's web reply parser on outside bytes: the fields, joined again at
// the separator, give back the reply exactly.
#include <string>

#include "FuzzTarget.h"
#if __has_include("online/WebReply.h")
#include "online/WebReply.h"
#else
#include "online/OnlineShared.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> fields = vex::online::SplitReply(body);
    if (fields.empty()) __builtin_trap();
    std::string joined = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) joined += vex::online::kReplySeparator + fields[i];
    if (joined != body) __builtin_trap();
    return 0;
}
