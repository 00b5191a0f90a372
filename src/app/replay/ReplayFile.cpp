/*
 * Turns a ReplayRecording into text and back, and supplies the CRC-32 that guards it. Write and
 * Read are mirror images: what one puts on a line, the other expects on that line, so a change to
 * the layout has to be made in both. Values pass through toJson and fromJson on the way. Strings
 * that are not valid UTF-8 travel as hex, because the JSON writer runs in strict mode and throws
 * on them. Read reports bad content through its error text and an empty result, parsing without
 * exceptions.
 */
#include "app/replay/ReplayFile.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vex {
namespace {

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a web reply, a save file) is kept byte for byte as hex.
constexpr const char* kBytesKey = "$bytes";

// Walks the text one character at a time: the lead byte fixes how many bytes follow and which
// range the second one may have. Empty text is valid.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Number of bytes that follow the lead byte. C0 and C1 match no branch below because they
        // could only start overlong forms, and F5 and above would go past U+10FFFF.
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            // After F0, a second byte below 90 would be an overlong form; after F4, one above 8F
            // would pass U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else
            return false;
        // Refuses a character cut off by the end of the text before the loop below reads past it:
        // a lone C3 has i = 0, n = 1 and size 1.
        if (i + n >= s.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            // Only the second byte has a narrowed range; the later ones just need the top bits 10.
            if (k == 1 ? (b < lo || b > hi) : (b >> 6) != 0x2) return false;
        }
        i += n + 1;
    }
    return true;
}

Json textToJson(const std::string& s) {
    if (validUtf8(s)) return s;
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    // Unsigned, so that c >> 4 stays within 0 to 15; a negative char would index outside the
    // digits.
    for (unsigned char c : s) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return Json{{kBytesKey, out}};
}

// Accepts just what textToJson writes: an even number of lower-case digits. "41" gives 4 * 16 + 1
// = 65, the letter A, while "4" or "4G" gives nullopt.
std::optional<std::string> bytesFromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

Json toJson(const Data& d) {
    if (d.isNull()) return nullptr;
    if (d.isBool()) return d.asBool();
    // Whole numbers and doubles stay distinct in the file, 1 against 1.0, and fromJson gives each
    // its own type back.
    if (d.isInt()) return d.asInt();
    if (d.isDouble()) return d.asDouble();
    if (d.isString()) return textToJson(d.asString());
    if (d.isArray()) {
        Json a = Json::array();
        for (const Data& e : d.asArray()) a.push_back(toJson(e));
        return a;
    }
    Json o = Json::object();
    // The ordered JSON type keeps keys in the order they are added, so equal Data gives equal
    // text. A repeated key keeps its first place and its last value.
    for (const auto& [k, v] : d.asObject()) o[k] = toJson(v);
    return o;
}

// Text from JSON written by textToJson; false when it is neither form.
bool jsonToText(const Json& j, std::string& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.size() == 1 && j.contains(kBytesKey) && j[kBytesKey].is_string()) {
        auto bytes = bytesFromHex(j[kBytesKey].get<std::string>());
        if (!bytes) return false;
        out = std::move(*bytes);
        return true;
    }
    return false;
}

Data fromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return Data(j.get<bool>());
        // The parser marks non-negative whole numbers as unsigned and negative ones as integer, so
        // both cases are needed to get every whole number into int64_t.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return Data(j.get<int64_t>());
        case Json::value_t::number_float:
            return Data(j.get<double>());
        case Json::value_t::string:
            return Data(j.get<std::string>());
        case Json::value_t::array: {
            Data::Array a;
            for (const Json& e : j) a.push_back(fromJson(e));
            return Data(std::move(a));
        }
        case Json::value_t::object: {
            std::string bytes;
            // j is an object here, so this succeeds only for the hex form; other objects are read
            // member by member below.
            if (jsonToText(j, bytes)) return Data(std::move(bytes));
            Data::Object o;
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), fromJson(it.value()));
            return Data(std::move(o));
        }
        default:
            return Data();
    }
}

std::string hex8(uint32_t v) {
    // Eight digits and the terminator. The zero padding matters because Read takes exactly eight
    // characters: 28 becomes 0000001c.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// readHeader demands every key written here, so a field added here needs a reader there, and a
// header without it is then refused.
Json headerJson(const ReplayHeader& h) {
    Json j = Json::object();
    j["game"] = h.game;
    j["scene"] = h.scene;
    j["seed"] = h.seed;
    Json settings = Json::object();
    // Setting values and file contents may be arbitrary bytes, hence textToJson instead of a plain
    // string.
    for (const auto& [k, v] : h.settings) settings[k] = textToJson(v);
    j["settings"] = settings;
    j["secretsSet"] = h.secretsSet;
    j["utcOffsetSeconds"] = h.utcOffsetSeconds;
    Json files = Json::object();
    for (const auto& [k, v] : h.files) files[k] = textToJson(v);
    j["files"] = files;
    j["recordedAt"] = h.recordedAt;
    j["script"] = h.script;
    return j;
}

// Reads the header; "" or what is wrong with it.
std::string readHeader(const Json& j, ReplayHeader& h) {
    if (!j.is_object()) return "the header is not an object";
    auto text = [&](const char* key, std::string& out) -> std::string {
        if (!j.contains(key) || !j[key].is_string()) return std::string("the header has no text \"") + key + "\"";
        out = j[key].get<std::string>();
        return "";
    };
    auto number = [&](const char* key, int64_t& out) -> std::string {
        if (!j.contains(key) || !j[key].is_number_integer())
            return std::string("the header has no whole number \"") + key + "\"";
        out = j[key].get<int64_t>();
        return "";
    };
    // All six reads run while the list is built, left to right; the loop then returns the first
    // complaint. On failure h may be partly filled, and Read drops it.
    for (std::string e :
         {text("game", h.game), text("scene", h.scene), number("seed", h.seed),
          number("utcOffsetSeconds", h.utcOffsetSeconds), text("recordedAt", h.recordedAt), text("script", h.script)})
        if (!e.empty()) return e;
    for (const char* key : {"settings", "files"}) {
        if (!j.contains(key) || !j[key].is_object()) return std::string("the header has no object \"") + key + "\"";
        auto& target = std::string(key) == "settings" ? h.settings : h.files;
        for (auto it = j[key].begin(); it != j[key].end(); ++it) {
            std::string value;
            if (!jsonToText(it.value(), value))
                return std::string("the header's \"") + key + "\" entry \"" + it.key() + "\" is not text";
            target[it.key()] = std::move(value);
        }
    }
    if (!j.contains("secretsSet") || !j["secretsSet"].is_array()) return "the header has no list \"secretsSet\"";
    for (const Json& s : j["secretsSet"]) {
        if (!s.is_string()) return "the header's \"secretsSet\" holds something other than names";
        h.secretsSet.push_back(s.get<std::string>());
    }
    return "";
}

// Indent -1 keeps the value on one line and line breaks inside strings come out escaped. Read
// depends on both, since it splits the file at line breaks.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::strict); }

}  // namespace

uint32_t ReplayFile::Crc32(const std::string& bytes) {
    // Built on the first call and kept. Entry i is byte i after eight single-bit steps, which lets
    // the loop below handle a whole byte with one lookup.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts with all bits set and is inverted at the end, so empty input gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string ReplayFile::JsonText(const Data& value) { return dump(toJson(value)); }

Data ReplayFile::ParseJsonText(const std::string& text) {
    // Parsing without exceptions marks bad text as discarded. The caller gets null for it, the
    // same as for the text "null".
    const Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Data() : fromJson(j);
}

std::string ReplayFile::Write(const ReplayRecording& r) {
    std::string out = std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
    out += dump(headerJson(r.header)) + "\n";
    for (const TapeEntry& e : r.entries) {
        // Frame and kind take the first two places and the arguments follow, which is why Read
        // collects arguments from index 2.
        Json line = Json::array({static_cast<int64_t>(e.frame), e.kind});
        for (const Data& a : e.args) line.push_back(toJson(a));
        out += dump(line) + "\n";
    }
    Json end = Json::object();
    end["frames"] = static_cast<int64_t>(r.frames);
    end["state"] = toJson(r.endState);
    // The nested braces build an object with one key. Being an object and not an array is what
    // tells Read that this line is the end record.
    out += dump(Json{{"end", end}}) + "\n";
    // The checksum is computed before the line is appended, so it covers everything up to and
    // including the line break after the end record.
    out += "crc32 " + hex8(Crc32(out)) + "\n";
    return out;
}

std::optional<ReplayRecording> ReplayFile::Read(const std::string& bytes, std::string& error) {
    auto refuse = [&](const std::string& why) -> std::optional<ReplayRecording> {
        error = why;
        return std::nullopt;
    };
    // 1. What it is and which format.
    const std::string magic = std::string(kMagic) + " ";
    const size_t firstEnd = bytes.find('\n');
    if (bytes.compare(0, magic.size(), magic) != 0 || firstEnd == std::string::npos)
        return refuse(bytes.empty()
                          ? "the file is empty"
                          : "not a Vexmoor replay file (it does not begin with \"" + std::string(kMagic) + "\")");
    // The magic text holds no line break, so firstEnd lies at or beyond its length and the
    // subtraction cannot wrap.
    const std::string version = bytes.substr(magic.size(), firstEnd - magic.size());
    if (version != std::to_string(kFormat))
        return refuse("replay format \"" + version + "\"; this build reads format " + std::to_string(kFormat));

    // 2. Whole and unchanged: the last line is the checksum of everything before it.
    const std::string crcTag = "crc32 ";
    // The search starts before the final line break to find the one that precedes the last line:
    // in "A\nB\n" it finds index 1, so the last line starts at 2. With no earlier break, npos + 1
    // wraps to 0.
    const size_t lastStart = bytes.size() >= 2 ? bytes.rfind('\n', bytes.size() - 2) + 1 : bytes.size();
    const std::string last = bytes.substr(lastStart);
    // A whole checksum line is the tag, eight digits and a line break, hence the + 9.
    if (bytes.back() != '\n' || last.size() != crcTag.size() + 9 || last.compare(0, crcTag.size(), crcTag) != 0)
        return refuse("the file is truncated: it ends after " + std::to_string(bytes.size()) +
                      " bytes without its checksum line");
    const std::string stored = last.substr(crcTag.size(), 8);
    const std::string actual = hex8(Crc32(bytes.substr(0, lastStart)));
    if (stored != actual)
        return refuse("the file was changed after it was recorded: its checksum is " + stored + ", its contents give " +
                      actual);

    // 3. The header, and a game that can play it.
    ReplayRecording r;
    size_t pos = firstEnd + 1;
    // The first line is already consumed, so the first call of nextLine makes this 2, the header's
    // line.
    int lineNo = 1;
    auto nextLine = [&](std::string& line) {
        // Stops short of the checksum line. Everything before lastStart ends in a line break, so
        // the find below always succeeds.
        if (pos >= lastStart) return false;
        const size_t end = bytes.find('\n', pos);
        line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        return true;
    };
    std::string line;
    if (!nextLine(line)) return refuse("line 2: the header is missing");
    const Json header = Json::parse(line, nullptr, false);
    if (header.is_discarded()) return refuse("line 2: the header is not JSON");
    if (std::string e = readHeader(header, r.header); !e.empty()) return refuse("line 2: " + e);
    if (r.header.game != VEX_VERSION)
        return refuse("recorded by vexmoor " + r.header.game + "; this is vexmoor " + VEX_VERSION +
                      ", which may play it differently");

    // 4. The tape, then the end.
    bool ended = false;
    while (nextLine(line)) {
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (ended) return refuse(where + "text after the end record");
        const Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) return refuse(where + "not JSON");
        if (j.is_object()) {
            // The tests run left to right, each making the next one valid: the number is fetched
            // only once it is known to be whole.
            if (!j.contains("end") || !j["end"].is_object() || !j["end"].contains("frames") ||
                !j["end"]["frames"].is_number_integer() || j["end"]["frames"].get<int64_t>() < 0)
                return refuse(where + "an end record needs {\"end\": {\"frames\": N, ...}}");
            r.frames = static_cast<long>(j["end"]["frames"].get<int64_t>());
            // The state may be absent; the recording then holds a null end state.
            r.endState = j["end"].contains("state") ? fromJson(j["end"]["state"]) : Data();
            ended = true;
            continue;
        }
        if (!j.is_array() || j.size() < 2 || !j[0].is_number_integer() || !j[1].is_string() || j[0].get<int64_t>() < 0)
            return refuse(where + "a tape entry is [frame, \"kind\", values...]");
        TapeEntry e;
        e.frame = static_cast<long>(j[0].get<int64_t>());
        e.kind = j[1].get<std::string>();
        for (size_t i = 2; i < j.size(); ++i) e.args.push_back(fromJson(j[i]));
        // Frames may repeat but not go back: 5, 5, 6 is accepted, 5, 4 is refused.
        if (!r.entries.empty() && e.frame < r.entries.back().frame)
            return refuse(where + "frame " + std::to_string(e.frame) + " comes after frame " +
                          std::to_string(r.entries.back().frame));
        r.entries.push_back(std::move(e));
    }
    // A matching checksum shows that the text is unchanged, not that it is complete, so a missing
    // end record is still refused.
    if (!ended) return refuse("the file has no end record");
    return r;
}

}  // namespace vex
