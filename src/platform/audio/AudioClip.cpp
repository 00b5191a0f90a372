// WAV decoding and the clip-name field codec.
#include "platform/audio/AudioClip.h"

#include <cstring>

#include "platform/core/Files.h"

namespace vex {

namespace {
// Turns the bytes of a WAV file into interleaved 16-bit samples and loads clip-name fields from
// scene data. ParseWav reads its numbers one byte at a time through le32 and le16, so neither
// alignment nor the host's byte order matters. The field codec checks a name with IsValidClipName
// before ClipPath makes a path of it, so a name with separators is refused before the disk is
// touched.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Walks all chunks first and judges the format afterwards, so "fmt " and "data" may come in either
// order. Unknown chunks are skipped, and a repeated one replaces the earlier.
std::shared_ptr<AudioClip> ParseWav(const std::string& bytes, const std::string& name, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= n) {
        const unsigned char* chunk = b + at;
        // The size is the file's own claim and may exceed what is left, so reads are bounded by
        // `avail` as well.
        const size_t size = le32(chunk + 4);
        const size_t body = at + 8;
        const size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The last field read below, the bit depth, takes up bytes 14 and 15 of the body,
            // hence the minimum of 16.
            if (size < 16 || avail < 16) {
                error = "format chunk too short";
                return nullptr;
            }
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = static_cast<int>(le32(chunk + 12));
            bits = le16(chunk + 22);
            // Here the real format code is the first two bytes of the sub-format GUID, 24 bytes
            // into the chunk body.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = le16(chunk + 32);  // extensible
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size < avail ? size : avail;  // a truncated file keeps what it has
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (!format) {
        error = "no format chunk";
        return nullptr;
    }
    if (format != 1 || (bits != 16 && bits != 8)) {
        error = "only 8- or 16-bit PCM is supported (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits)";
        return nullptr;
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000) {
        error = "unusable channel count or sample rate";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
    const size_t count = dataSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        if (bits == 16)
            clip->samples[i] = static_cast<int16_t>(le16(data + 2 * i));
        else
            clip->samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
    }
    return clip;
}

bool IsValidClipName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string ClipPath(const std::string& name) {
    return Files::Join(Files::Join(Files::AssetsDir(), "sounds"), name + ".wav");
}

bool FieldCodec<AudioClipRef>::load(AudioClipRef& field, const Data& d, LoadContext& ctx) {
    if (d.isNull() || (d.isString() && d.asString().empty())) {
        field = AudioClipRef();
        return true;
    }
    if (!d.isString()) return ctx.fail(std::string("expected a sound clip name, got ") + d.kindName());
    const std::string& name = d.asString();
    if (!IsValidClipName(name)) return ctx.fail("'" + name + "' is not a valid sound clip name");
    // Only the file's presence is checked; bytes that cannot be decoded show up when the clip is
    // first played.
    if (!Files::Exists(ClipPath(name))) return ctx.fail("no sound clip '" + name + "' in assets/sounds");
    field = AudioClipRef(name);
    return true;
}

}  // namespace vex
