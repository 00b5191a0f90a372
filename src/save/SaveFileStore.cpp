// Decoding, bounded reading, writing and setting aside of save files, and
// the ordered writer thread.
#include "save/SaveFileStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/codec/Cipher.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "save/SaveCipher.h"
#include "save/TamperCode.h"

namespace vex {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A copy of `from` as `to` (for file systems without hard links).
bool copyFile(const std::string& from, const std::string& to, bool sync) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buffer[16 * 1024];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer, static_cast<std::size_t>(n));
    }
    if (ok && sync) ok = ::fsync(out) == 0;
    if (out >= 0 && ::close(out) != 0) ok = false;
    ::close(in);
    return ok;
}

void syncFolderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void logWriterErrors() {
    for (const std::string& e : SaveWriter::Shared().TakeErrors()) Log::Line(e);
}

// The outcome of the newest document write (the writer thread and direct writes report).
struct WriteHealth {
    std::mutex mutex;
    bool failing = false;   // the newest write failed
    bool reported = false;  // that run of failures was taken by TakeNewFailure
    std::string path, reason;
    std::atomic<bool> newFailure{false};
};
WriteHealth& health() {
    static WriteHealth h;
    return h;
}

void noteWrite(const std::string& path, bool ok, const std::string& error) {
    WriteHealth& h = health();
    std::lock_guard lock(h.mutex);
    if (ok) {
        h.failing = h.reported = false;
        h.newFailure = false;
        return;
    }
    h.failing = true;
    h.path = path;
    h.reason = error;
    if (!h.reported) h.newFailure = true;
}

}  // namespace

/* READING */

DecodedSave SaveFileStore::Decode(const std::string& text) {
    DecodedSave out;
    if (text.size() < 2) {
        out.error = "the file is shorter than two characters";
        return out;
    }
    std::string json;
    if (SaveCipher::IsPlainDocument(text)) {
        out.plain = true;
        json = text;
    } else if (!SaveCipher::Decrypt(text, json, &out.error)) {
        return out;
    }
    auto doc = std::make_unique<JSON>();
    if (!JSON::FromJson(json, *doc, &out.error)) {
        out.error = "the JSON text cannot be read: " + out.error;
        return out;
    }
    out.doc = std::move(doc);
    return out;
}

std::optional<std::string> SaveFileStore::ReadBytes(const std::string& path, std::string* error, bool* missing) {
    Flush();
    // The platform's guarded reader: regular files only (a FIFO is not waited
    // for), nothing larger than a save may be.
    return Files::ReadGuarded(path, kMaxFileBytes, error, missing);
}

DecodedSave SaveFileStore::ReadFile(const std::string& path, bool* missing) {
    std::string error;
    auto bytes = ReadBytes(path, &error, missing);
    if (!bytes) {
        DecodedSave out;
        out.error = error;
        return out;
    }
    return Decode(*bytes);
}

/* WRITING */

bool SaveFileStore::WriteBytes(const std::string& path, const std::string& bytes, std::string* error, bool sync) {
    // What could not be read back is never written: the file on disk stays as it is.
    if (bytes.size() > kMaxFileBytes) {
        if (error)
            *error = "the save would be " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                     std::to_string(kMaxFileBytes) + "; the file on disk is kept";
        return false;
    }
    // The new bytes go to a temporary file first. Then the current file is
    // linked (or copied) as the backup, and only then is the temporary file
    // renamed over the current one: the file name always holds a whole document.
    const std::string temp = path + ".tmp";
    const std::string bak = BakPath(path);
    const std::string bakTemp = bak + ".tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + errnoText();
        ::unlink(temp.c_str());
        ::unlink(bakTemp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp);
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        return fail("cannot write " + temp);
    }
    if (sync && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + temp);
    }
    if (::close(fd) != 0) return fail("cannot close " + temp);

    ::unlink(bakTemp.c_str());
    if (::link(path.c_str(), bakTemp.c_str()) != 0) {
        if (errno == ENOENT) {
            // No current file: nothing to keep.
        } else if (!copyFile(path, bakTemp, sync)) {
            return fail("cannot keep " + path + " as " + bak);
        }
    }
    if (::access(bakTemp.c_str(), F_OK) == 0 && ::rename(bakTemp.c_str(), bak.c_str()) != 0)
        return fail("cannot keep " + path + " as " + bak);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
    if (sync) syncFolderOf(path);
    return true;
}

bool SaveFileStore::WriteJson(const std::string& path, const std::string& jsonText, std::string* error, bool sync) {
    std::string stored, why;
    bool ok = SaveCipher::Encrypt(jsonText, stored, &why);
    if (ok) {
        stored += '\n';
        Flush();  // after whatever was queued for the same file
        ok = WriteBytes(path, stored, &why, sync);
    }
    noteWrite(path, ok, why);
    if (!ok && error) *error = why;
    return ok;
}

bool SaveFileStore::UnsavedProgress(std::string* reason, std::string* path) {
    WriteHealth& h = health();
    std::lock_guard lock(h.mutex);
    if (h.failing && reason) *reason = h.reason;
    if (h.failing && path) *path = h.path;
    return h.failing;
}

bool SaveFileStore::HasNewFailure() { return health().newFailure.load(std::memory_order_relaxed); }

bool SaveFileStore::TakeNewFailure(std::string* path, std::string* reason) {
    WriteHealth& h = health();
    std::lock_guard lock(h.mutex);
    h.newFailure = false;
    if (!h.failing || h.reported) return false;
    h.reported = true;
    if (path) *path = h.path;
    if (reason) *reason = h.reason;
    return true;
}

bool SaveFileStore::QueueJson(const std::string& path, const std::string& jsonText, std::string* /*error*/, bool sync) {
    logWriterErrors();
    SaveWriter::Shared().Enqueue(path, jsonText, sync, SaveWriter::Form::JsonToEncrypt);
    return true;
}

bool SaveFileStore::QueueDocument(const std::string& path, std::unique_ptr<JSON> document, bool sync,
                                  std::shared_ptr<RenewedTamperCode> code) {
    logWriterErrors();
    SaveWriter::Shared().EnqueueDocument(path, std::move(document), sync, std::move(code));
    return true;
}

std::unique_ptr<JSON> SaveFileStore::TakeSpareDocument() { return SaveWriter::Shared().TakeSpareDocument(); }

void SaveFileStore::Flush() {
    SaveWriter::Shared().Flush();
    logWriterErrors();
}

std::string SaveFileStore::MoveAside(const std::string& path) {
    Flush();
    std::time_t t = static_cast<std::time_t>(Clock::NowMs() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d-%m-%Y_%H-%M-%S", &tm);
    std::string target = path + ".unreadable-" + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

/* THE WRITER THREAD */

struct SaveWriter::Job {
    uint64_t number = 0;
    std::string path, bytes;
    std::unique_ptr<JSON> document;  // the writer's own copy
    std::shared_ptr<RenewedTamperCode> code;
    bool sync = true;
    Form form = Form::Stored;
};

struct SaveWriter::State {
    using Job = SaveWriter::Job;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    std::vector<Job> discarded;   // replaced jobs, freed on the writer thread
    std::unique_ptr<JSON> spare;  // the last written copy, for the next save to reuse
    std::size_t maxPending;
    uint64_t queued = 0, written = 0;
    bool busy = false, stopping = false;
    std::function<void(uint64_t, const std::string&)> onWritten;
    std::vector<std::string> errors;
    std::thread thread;
};

SaveWriter::SaveWriter(std::size_t maxPending) : s_(std::make_unique<State>()) {
    // Before this writer, so that the writer (which may still encrypt its
    // queue at exit) ends before the cipher library cleans up.
    InitCipherLibrary();
    s_->maxPending = maxPending < 1 ? 1 : maxPending;
}

// The thread starts with the first write queued: a run that writes nothing (a start that
// only looks, a tool) creates no thread.
void SaveWriter::startLocked() {
    if (s_->thread.joinable()) return;
    s_->thread = std::thread([s = s_.get()] {
        // The writer yields to the game: on a shared core a save's waking
        // writer does not take the rest of the saving frame's time slice.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->changed.wait(lock, [s] { return s->stopping || !s->queue.empty(); });
            if (s->queue.empty()) return;  // stopping, and everything is written
            State::Job job = std::move(s->queue.front());
            s->queue.pop_front();
            std::vector<State::Job> discarded = std::exchange(s->discarded, {});
            s->busy = true;
            lock.unlock();
            discarded.clear();
            s->changed.notify_all();  // room in the queue
            std::string error;
            bool ok = true;
            if (job.form == Form::DocumentToEncrypt) {
                if (job.code) {
                    // The code is renewed just before the text is made, as a save on the frame would.
                    JSONAntiCheat& tamper = job.document->jsonAntiCheat;
                    tamper.antiCheatCode = GetMD5Hash(AntiCheatText(*job.document));
                    job.code->code = tamper.antiCheatCode;
                    job.code->ready.store(true, std::memory_order_release);
                }
                job.bytes = job.document->ToJson();
            }
            if (job.form != Form::Stored) {
                std::string stored;
                ok = SaveCipher::Encrypt(job.bytes, stored, &error);
                job.bytes = std::move(stored) + "\n";
            }
            ok = ok && SaveFileStore::WriteBytes(job.path, job.bytes, &error, job.sync);
            if (job.form != Form::Stored) noteWrite(job.path, ok, error);  // a document's write
            lock.lock();
            if (!ok) s->errors.push_back("SAVE GAME FILE COULD NOT BE WRITTEN: " + job.path + ": " + error);
            auto callback = s->onWritten;
            lock.unlock();
            if (callback) callback(job.number, ok ? std::string() : error);
            lock.lock();
            if (job.document && !s->spare) s->spare = std::move(job.document);
            s->written = job.number;
            s->busy = false;
            s->changed.notify_all();
        }
    });
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(s_->mutex);
        s_->stopping = true;
    }
    s_->changed.notify_all();
    if (s_->thread.joinable()) s_->thread.join();
}

SaveWriter& SaveWriter::Shared() {
    static SaveWriter writer;
    return writer;
}

uint64_t SaveWriter::Enqueue(std::string path, std::string bytes, bool sync, Form form) {
    Job job;
    job.path = std::move(path);
    job.bytes = std::move(bytes);
    job.sync = sync;
    job.form = form;
    return enqueue(std::move(job));
}

uint64_t SaveWriter::EnqueueDocument(std::string path, std::unique_ptr<JSON> document, bool sync,
                                     std::shared_ptr<RenewedTamperCode> code) {
    Job job;
    job.path = std::move(path);
    job.document = std::move(document);
    job.code = std::move(code);
    job.sync = sync;
    job.form = Form::DocumentToEncrypt;
    return enqueue(std::move(job));
}

uint64_t SaveWriter::enqueue(Job job) {
    const std::string& path = job.path;
    std::unique_lock lock(s_->mutex);
    startLocked();
    // A write of the same file still waiting behind the running one is replaced: the newest
    // document wins, and the saving frame never waits for the disk.
    auto& q = s_->queue;
    // The replaced copy is freed by the writer, not by the saving frame.
    auto replaced = std::stable_partition(q.begin(), q.end(), [&](const State::Job& j) { return j.path != path; });
    std::move(replaced, q.end(), std::back_inserter(s_->discarded));
    q.erase(replaced, q.end());
    s_->changed.wait(lock, [this] { return s_->queue.size() < s_->maxPending; });
    job.number = ++s_->queued;
    const uint64_t number = job.number;
    s_->queue.push_back(std::move(job));
    lock.unlock();
    s_->changed.notify_all();
    return number;
}

void SaveWriter::Flush() {
    std::unique_lock lock(s_->mutex);
    s_->changed.wait(lock, [this] { return s_->queue.empty() && !s_->busy; });
}

std::unique_ptr<JSON> SaveWriter::TakeSpareDocument() {
    std::lock_guard lock(s_->mutex);
    return std::move(s_->spare);
}

uint64_t SaveWriter::completed() const {
    std::lock_guard lock(s_->mutex);
    return s_->written;
}

void SaveWriter::setOnWritten(std::function<void(uint64_t, const std::string&)> callback) {
    std::lock_guard lock(s_->mutex);
    s_->onWritten = std::move(callback);
}

std::vector<std::string> SaveWriter::TakeErrors() {
    std::lock_guard lock(s_->mutex);
    return std::exchange(s_->errors, {});
}

}  // namespace vex
