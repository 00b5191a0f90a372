// The replay file reader on outside bytes. The input is signed before it is
// read (its checksum line made right), so the fuzzer reaches the header and
// tape lines behind the checksum; what is accepted writes back to a file that
// reads the same.
#include <cstdio>
#include <string>

#include "FuzzTarget.h"
#include "app/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const size_t crc = bytes.rfind("\ncrc32 "); crc != std::string::npos) bytes.resize(crc + 1);
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", vex::ReplayFile::Crc32(bytes));
    bytes += line;
    std::string error;
    const auto first = vex::ReplayFile::Read(bytes, error);
    if (!first) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const auto again = vex::ReplayFile::Read(vex::ReplayFile::Write(*first), error);
    if (!again || again->entries.size() != first->entries.size() || again->frames != first->frames) __builtin_trap();
    for (size_t i = 0; i < first->entries.size(); ++i)
        if (vex::Data(again->entries[i].args).describe() != vex::Data(first->entries[i].args).describe())
            __builtin_trap();
    return 0;
}
