// The persistent data folder and safe file replacement.
#pragma once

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

    // Whole-file read; nullopt when the file cannot be opened.
    static std::optional<std::string> Read(const std::string& path);

    // Replaces `path` atomically: writes a temporary file beside it, flushes it
    // (fsync when `sync`), then renames it over the old one. On failure the old
    // file is untouched and `error` says why.
    static bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                            bool sync = true);

    static bool Exists(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
};

}  // namespace vex
