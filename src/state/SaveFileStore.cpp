// Decoding, writing and setting aside of save files.
#include "state/SaveFileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "state/SaveCipher.h"

namespace vex {

namespace fs = std::filesystem;

// A null doc is the sign of failure: it is set only after both decoding and parsing have
// succeeded, and error then tells which step gave up.
DecodedSave SaveFileStore::Decode(const std::string& text) {
    DecodedSave out;
    if (text.size() < 2) {
        out.error = "the file is shorter than two characters";
        return out;
    }
    std::string json;
    // The plain form is tested first because Decrypt would refuse it as not Base64.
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

DecodedSave SaveFileStore::ReadFile(const std::string& path, bool* missing) {
    if (missing) *missing = false;
    auto bytes = Files::Read(path);
    if (!bytes) {
        DecodedSave out;
        std::error_code ec;
        // Files::Read gives no bytes in either case, so existence is asked separately; the caller
        // can then treat a first start differently from a file it cannot open.
        const bool exists = fs::exists(path, ec);
        if (missing) *missing = !exists;
        out.error = exists ? "the file cannot be opened" : "the file does not exist";
        return out;
    }
    return Decode(*bytes);
}

bool SaveFileStore::WriteBytes(const std::string& path, const std::string& bytes, std::string* error, bool sync) {
    // The new bytes go to a temporary file first; only then does the current
    // file become the backup and the temporary file take its place. Should
    // the program stop between the two renames, the store finds no save file
    // and starts from the backup.
    const std::string temp = path + ".tmp";
    auto fail = [&](const std::string& what) {
        // The reason is taken from errno before the unlink, which may change it.
        if (error) *error = what + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp);
    // write may take fewer bytes than asked for, so the loop goes on from the count done: after
    // 4096 of 10000 bytes, the next call offers the other 5904. An interrupted call is repeated.
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("cannot write " + temp);
        }
        done += static_cast<size_t>(n);
    }
    // The flush has to come before the renames, or the file could take over the name while its
    // contents are not yet on the disk.
    if (sync && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + temp);
    }
    if (::close(fd) != 0) return fail("cannot close " + temp);
    const std::string bak = BakPath(path);
    // On a first save there is nothing to keep: ENOENT is no error, and a backup that already
    // exists stays as it is. Any other failure stops here with the current file still in place.
    const bool hadFile = ::rename(path.c_str(), bak.c_str()) == 0;
    if (!hadFile && errno != ENOENT) return fail("cannot keep " + path + " as " + bak);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string what = "cannot replace " + path;
        if (hadFile) ::rename(bak.c_str(), path.c_str());  // put the old file back
        return fail(what);
    }
    return true;
}

bool SaveFileStore::WriteJson(const std::string& path, const std::string& jsonText, std::string* error, bool sync) {
    std::string stored;
    if (!SaveCipher::Encrypt(jsonText, stored, error)) return false;
    // Decrypt still reads the text with this line break, as Base64Decode trims the ends.
    stored += '\n';
    return WriteBytes(path, stored, error, sync);
}

std::string SaveFileStore::MoveAside(const std::string& path) {
    std::time_t t = static_cast<std::time_t>(Clock::NowMs() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d-%m-%Y_%H-%M-%S", &tm);
    std::string target = path + ".unreadable-" + stamp;
    std::error_code ec;
    // A rename would silently replace an existing target, and the stamp is only exact to the
    // second. A second file set aside within the same second therefore gets "-2", the next "-3".
    for (int n = 2; fs::exists(target, ec); ++n) target = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    // The empty text tells the caller that the file is still at its old path and must not be
    // written over.
    return ec ? std::string() : target;
}

}  // namespace vex
