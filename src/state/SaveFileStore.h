// The save file on disk: decoding a file's text into a document, writing the
// stored form atomically while keeping the previous good file as ".bak", and
// moving an unreadable file aside so that it is never overwritten.
#pragma once

#include <memory>
#include <string>

#include "state/SaveDocument.h"

namespace vex {

struct DecodedSave {
    std::unique_ptr<JSON> doc;  // null when the text could not be read
    bool plain = false;         // the text was a plain JSON document
    std::string error;          // what failed, when doc is null
};

class SaveFileStore {
public:
    // Plain JSON (begins with '{' '"') or the stored form.
    static DecodedSave Decode(const std::string& text);
    // Reads and decodes the file; `missing` tells a missing file apart.
    static DecodedSave ReadFile(const std::string& path, bool* missing = nullptr);
    // Encrypts `jsonText` and replaces the file with the stored form and a
    // line break. The file it replaces is kept as path + ".bak".
    static bool WriteJson(const std::string& path, const std::string& jsonText, std::string* error = nullptr,
                          bool sync = true);
    // Writes `bytes` as the file (atomic, previous file kept as ".bak").
    static bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                           bool sync = true);
    // Renames an unreadable file to path + ".unreadable-<date>"; returns the
    // new path, or "" when it could not be moved.
    static std::string MoveAside(const std::string& path);
    static std::string BakPath(const std::string& path) { return path + ".bak"; }
};

}  // namespace vex
