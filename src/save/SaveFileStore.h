// The save file on disk: decoding a file's text into a document, writing the
// stored form atomically while keeping the previous good file as ".bak", and
// moving an unreadable file aside so that it is never overwritten.
//
// The file name holds a whole document at every instant: the backup is a hard
// link (or a copy) of the current file made before the new file is renamed
// over it. Writes can go through one ordered writer thread (Queue*), so the
// main thread only copies the document; every read through this class
// first waits for the queued writes.
#pragma once

#include <atomic>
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

// The tamper code the writer computed for a queued document: set once, on
// the writer thread, before its text is made; the saving thread takes it for
// its own document once `ready` reads true.
struct RenewedTamperCode {
    std::atomic<bool> ready{false};
    std::string code;  // written before ready, never after
};

class SaveFileStore {
public:
    // The one size limit of a save file, the same for writing and reading (the
    // game, vexmoor-save): a larger file is never written and never read. The
    // largest document play can reach is a few tens of kilobytes (every badge,
    // every shop item bought ten times: under 60 KB stored); 1 MiB holds over
    // 20,000 owned-item entries.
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
    // The same for a copy of the document, which the writer then owns: it
    // renews the copy's tamper code into `code` (when given), makes the text
    // and encrypts it, so the saving frame pays for the copy only, whatever the
    // document's size. The privileged-id step is the caller's, before the copy.
    static bool QueueDocument(const std::string& path, std::unique_ptr<JSON> document, bool sync = true,
                              std::shared_ptr<struct RenewedTamperCode> code = nullptr);
    // A document the writer is done with, to copy the next save into (its
    // lists keep their storage, so a large document's copy allocates nothing);
    // null when there is none. The caller owns it.
    static std::unique_ptr<JSON> TakeSpareDocument();
    // Waits until every queued write is on disk (renamed onto its file name).
    static void Flush();

    // Whether the saves reach the disk. Every write of a document (direct or
    // queued) reports here. UnsavedProgress: the newest write failed, so the
    // file holds an older document; `reason` says why, `path` which file.
    static bool UnsavedProgress(std::string* reason = nullptr, std::string* path = nullptr);
    // True once for each run of failed writes (the first failure after a good
    // write or the start), with its file and reason: what the player is told.
    static bool TakeNewFailure(std::string* path, std::string* reason);
    // Cheap check for TakeNewFailure, for a caller that looks every frame.
    static bool HasNewFailure();
    // Renames an unreadable file to path + ".unreadable-<date>"; returns the
    // new path, or "" when it could not be moved.
    static std::string MoveAside(const std::string& path);
    static std::string BakPath(const std::string& path) { return path + ".bak"; }
};

// One writer thread that writes queued files in the order they were queued,
// each in full. A write queued while an older write of the same file is still
// waiting (behind the running one) replaces it: the newest document wins, so
// a save never waits for the disk. Enqueue waits only while `maxPending`
// writes of other files are already waiting; the destructor (at exit for
// Shared()) writes everything still queued.
class SaveWriter {
public:
    explicit SaveWriter(std::size_t maxPending = 4);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    static SaveWriter& Shared();

    enum class Form { Stored, JsonToEncrypt, DocumentToEncrypt };
    // The write's number (1, 2, ...; a replaced write's number is never written,
    // its replacement's is). JsonToEncrypt: `bytes` is the document's
    // JSON text, encrypted on the writer thread into the stored form.
    uint64_t Enqueue(std::string path, std::string bytes, bool sync, Form form = Form::Stored);
    // DocumentToEncrypt: the writer renews the document's tamper code (when
    // `code` is given), makes its JSON text, then encrypts it.
    uint64_t EnqueueDocument(std::string path, std::unique_ptr<JSON> document, bool sync,
                             std::shared_ptr<RenewedTamperCode> code = nullptr);
    void Flush();
    // The copy of the last document written, given back once (see SaveFileStore).
    std::unique_ptr<JSON> TakeSpareDocument();
    // The number of the latest write whose rename is done (failed ones included).
    uint64_t completed() const;
    // Called on the writer thread after each write, with its number and error ("" when it succeeded).
    void setOnWritten(std::function<void(uint64_t, const std::string&)> callback);
    // Disk errors since the last call, one message each.
    std::vector<std::string> TakeErrors();

private:
    struct Job;
    uint64_t enqueue(Job job);
    void startLocked();  // the writer thread, when not yet running (the mutex held)
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vex
