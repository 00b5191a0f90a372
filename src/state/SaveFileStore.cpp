// Decoding, writing and setting aside of save files.
#include "state/SaveFileStore.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "state/SaveCipher.h"

namespace vex {

namespace fs = std::filesystem;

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

DecodedSave SaveFileStore::ReadFile(const std::string& path, bool* missing) {
    if (missing) *missing = false;
    auto bytes = Files::Read(path);
    if (!bytes) {
        DecodedSave out;
        std::error_code ec;
        const bool exists = fs::exists(path, ec);
        if (missing) *missing = !exists;
        out.error = exists ? "the file cannot be opened" : "the file does not exist";
        return out;
    }
    return Decode(*bytes);
}

bool SaveFileStore::WriteBytes(const std::string& path, const std::string& bytes, std::string* error, bool sync) {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // Keep the file being replaced: a hard link costs no copy; fall back to copying.
        const std::string bak = BakPath(path);
        const std::string tmp = bak + ".tmp";
        fs::remove(tmp, ec);
        fs::create_hard_link(path, tmp, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(path, tmp, fs::copy_options::overwrite_existing, ec);
        }
        if (!ec) fs::rename(tmp, bak, ec);
        // A failed backup does not stop the save itself.
    }
    return Files::WriteAtomic(path, bytes, error, sync);
}

bool SaveFileStore::WriteJson(const std::string& path, const std::string& jsonText, std::string* error, bool sync) {
    std::string stored;
    if (!SaveCipher::Encrypt(jsonText, stored, error)) return false;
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
    for (int n = 2; fs::exists(target, ec); ++n) target = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

}  // namespace vex
