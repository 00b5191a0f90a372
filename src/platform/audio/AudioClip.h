// Sound clips: 16-bit PCM WAV files in assets/sounds/<name>.wav, decoded once
// and shared (AudioSystem keeps the cache). AudioClipRef is the field type of
// every "sound clip" field that scene data fills by clip name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"

namespace vex {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Decodes a RIFF/WAVE file of 16-bit (or 8-bit) PCM. On failure returns null
// and sets `error` (what is wrong with the bytes).
std::shared_ptr<AudioClip> ParseWav(const std::string& bytes, const std::string& name, std::string& error);

// A clip name is a plain file stem: letters, digits, '_', '-', ' ' and '.'
// (no separators, no "..") so content cannot point outside assets/sounds.
bool IsValidClipName(const std::string& name);
// assets/sounds/<name>.wav
std::string ClipPath(const std::string& name);

// A "sound clip" field: the clip's name; empty means no clip (plays nothing).
struct AudioClipRef {
    std::string name;
    AudioClipRef() = default;
    AudioClipRef(std::string n) : name(std::move(n)) {}
    AudioClipRef(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClipRef& o) const { return name == o.name; }
};

// Written as the clip name ("click"); null or "" for none. A name without a
// file in assets/sounds is a load error.
template <>
struct FieldCodec<AudioClipRef> {
    static std::string kind() { return "sound clip"; }
    static bool load(AudioClipRef& field, const Data& d, LoadContext& ctx);
    static Data save(const AudioClipRef& field) { return field.empty() ? Data() : Data(field.name); }
    static void copy(const AudioClipRef& s, AudioClipRef& d, const Remap&) { d = s; }
};

}  // namespace vex
