// The persistent data folder and safe file replacement.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vex {

class Files {
public:
    // The persistent data folder: DATA_DIR setting, else $XDG_DATA_HOME/vexmoor,
    // else ~/.local/share/vexmoor. Created on first use.
    static std::string DataDir();

    // The content folder (ASSETS_DIR setting, default: the source tree's assets/).
    static std::string AssetsDir();

    // The most any content file (scene, prefab, skeleton, clip, sound,
    // conversation database, script) may hold; ours are well under 1 MiB.
    static constexpr std::size_t kMaxContentBytes = 64u << 20;

    // Whole-file read of a file from outside the program, with guards: what
    // is not a regular file (a FIFO, a device, a folder) is refused without
    // being read (it is opened without blocking), and so is a file larger
    // than `maxBytes` (also one that grows past it while being read).
    // nullopt with `error` saying why ("the file does not exist", "it is not
    // a regular file", "the file is larger than N bytes (M)", ...);
    // `missing` tells a missing file apart.
    static std::optional<std::string> ReadGuarded(const std::string& path, std::size_t maxBytes,
                                                  std::string* error = nullptr, bool* missing = nullptr);

    // ReadGuarded with the content limit; nullopt when it is refused.
    static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr);

    // Replaces `path` atomically: writes a temporary file beside it, flushes it
    // (fsync when `sync`), then renames it over the old one. On failure the old
    // file is untouched and `error` says why.
    static bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                            bool sync = true);

    static bool Exists(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
};

}  // namespace vex
