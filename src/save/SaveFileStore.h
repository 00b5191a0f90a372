// The save file on disk: decoding a file's text into a document, writing the
// stored form atomically while keeping the previous good file as ".bak", and
// moving an unreadable file aside so that it is never overwritten.
//
// The file name holds a whole document at every instant: the backup is a hard
// link (or a copy) of the current file made before the new file is renamed
// over it. Writes can go through one ordered writer thread (Queue*), so the
// main thread only serialises the document; every read through this class
// first waits for the queued writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "save/SaveDocument.h"

namespace vex {

struct DecodedSave {
    std::unique_ptr<JSON> doc;  // null when the text could not be read
    bool plain = false;         // the text was a plain JSON document
    std::string error;          // what failed, when doc is null
};

class SaveFileStore {
public:
    // A save is a few kilobytes; anything larger is not read at all.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Plain JSON (begins with '{' '"') or the stored form.
    static DecodedSave Decode(const std::string& text);
    // The file's bytes. Refuses, without reading it, what is not a regular
    // file (a FIFO, a device) or is larger than kMaxFileBytes; `missing` tells
    // a missing file apart. Waits for queued writes first.
    static std::optional<std::string> ReadBytes(const std::string& path, std::string* error = nullptr,
                                                bool* missing = nullptr);
    // Reads and decodes the file; `missing` tells a missing file apart.
    static DecodedSave ReadFile(const std::string& path, bool* missing = nullptr);
    // Encrypts `jsonText` and replaces the file with the stored form and a
    // line break. The file it replaces is kept as path + ".bak".
    static bool WriteJson(const std::string& path, const std::string& jsonText, std::string* error = nullptr,
                          bool sync = true);
    // Writes `bytes` as the file (atomic, previous file kept as ".bak").
    static bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                           bool sync = true);
    // Hands the document's text to the shared writer, which encrypts and
    // writes it; the text is final when this returns. A failure (of the
    // cipher or the disk) is logged on the calling thread at the next Queue or
    // Flush, so this returns true.
    static bool QueueJson(const std::string& path, const std::string& jsonText, std::string* error = nullptr,
                          bool sync = true);
    // Waits until every queued write is on disk (renamed onto its file name).
    static void Flush();
    // Renames an unreadable file to path + ".unreadable-<date>"; returns the
    // new path, or "" when it could not be moved.
    static std::string MoveAside(const std::string& path);
    static std::string BakPath(const std::string& path) { return path + ".bak"; }
};

// One writer thread that writes queued files in the order they were queued,
// each in full (no version is skipped). Enqueue waits only while `maxPending`
// writes are already waiting; the destructor (at exit for Shared()) writes
// everything still queued.
class SaveWriter {
public:
    explicit SaveWriter(std::size_t maxPending = 4);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    static SaveWriter& Shared();

    enum class Form { Stored, JsonToEncrypt };
    // The write's number (1, 2, ...). JsonToEncrypt: `bytes` is the document's
    // JSON text, encrypted on the writer thread into the stored form.
    uint64_t Enqueue(std::string path, std::string bytes, bool sync, Form form = Form::Stored);
    void Flush();
    // Writes whose rename is done (failed ones included).
    uint64_t completed() const;
    // Called on the writer thread after each write, with its number and error ("" when it succeeded).
    void setOnWritten(std::function<void(uint64_t, const std::string&)> callback);
    // Disk errors since the last call, one message each.
    std::vector<std::string> TakeErrors();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vex
