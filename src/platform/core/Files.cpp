/*
 * Finds the data and content folders, reads whole files under a size cap and replaces files
 * through a temporary one. Both folders are settings declared here during static initialisation,
 * and DataDir and AssetsDir look them up at each call. Failures come back as a false or empty
 * result with an optional text, not as exceptions from the file calls. Reading and writing work on
 * raw descriptors, so each early return after a successful open must close its own.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Settings.h"

#ifndef VEX_DEFAULT_ASSETS_DIR
#define VEX_DEFAULT_ASSETS_DIR "assets"
#endif

VEX_SETTING(DATA_DIR, "", "persistent data folder (empty: $XDG_DATA_HOME/vexmoor)", vex::Local);
namespace {
// An installed game finds its content beside its programs (<prefix>/bin and
// <prefix>/share/vexmoor/assets), wherever the prefix was moved; a build runs
// from the source tree's assets/.
std::string defaultAssetsDir() {
    // The error_code forms are used because this runs in a static initialiser, where an exception
    // would end the program.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the program: /opt/game/bin/vexmoor gives
        // /opt/game/share/vexmoor/assets.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "vexmoor" / "assets";
        // Asking for the scenes folder inside keeps an unrelated or empty assets folder from being
        // chosen.
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return VEX_DEFAULT_ASSETS_DIR;
}
}  // namespace

// The default is worked out once, when the setting is declared.
VEX_SETTING(ASSETS_DIR, defaultAssetsDir(), "content folder with scenes, prefabs, sounds", vex::Local);

namespace vex {
namespace fs = std::filesystem;

std::string Files::DataDir() {
    std::string dir = Settings::Get("DATA_DIR");
    if (dir.empty()) {
        // A variable that is set but empty counts as unset; otherwise the folder would become
        // /vexmoor at the root.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = std::string(xdg) + "/vexmoor";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = std::string(home) + "/.local/share/vexmoor";
        else
            dir = "vexmoor-data";
    }
    // With the error code a failure does not throw, and the path is returned whether or not the
    // folder could be made.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string Files::AssetsDir() { return Settings::Get("ASSETS_DIR"); }

std::optional<std::string> Files::ReadGuarded(const std::string& path, std::size_t maxBytes, std::string* error,
                                              bool* missing) {
    if (missing) *missing = false;
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto errnoText = [] { return std::string(std::strerror(errno)); };
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            if (missing) *missing = true;
            return fail("the file does not exist");
        }
        return fail("the file cannot be opened: " + errnoText());
    }
    struct stat st {};
    // Examines the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // The text is taken before close, which may change errno.
        const std::string why = errnoText();
        ::close(fd);
        return fail("the file cannot be examined: " + why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    const std::string tooLarge = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooLarge + " (" + std::to_string(static_cast<long long>(st.st_size)) + ")");
    }
    // Room for one byte past the size it had: the usual file is read without the text being
    // copied into a larger buffer, and reading on tells a file that grew meanwhile (one byte
    // over the cap is enough).
    std::string bytes;
    // With a cap of 10 and a file of 10 bytes the buffer holds 11: one read gets 10, the next
    // returns 0 and ends the loop. Had the file grown, byte 11 would fill the buffer and the file
    // would be refused.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // A full buffer means more may follow. It grows by 4096 at a time but never past the cap
        // plus one, so a file that reports size 0 yet has content is still read whole.
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the read before any data came; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = errnoText();
            ::close(fd);
            return fail("the file cannot be read: " + why);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) return fail(tooLarge);
    // Cuts off the spare byte and whatever else was not filled.
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> Files::Read(const std::string& path, std::string* error) {
    return ReadGuarded(path, kMaxContentBytes, error);
}

bool Files::WriteAtomic(const std::string& path, const std::string& bytes, std::string* error, bool sync) {
    // The temporary file sits in the same folder because rename replaces a file atomically only
    // within one file system.
    const std::string temp = path + ".tmp";
    auto fail = [&](const char* what) {
        // The message is built before unlink, which may change errno.
        if (error) *error = std::string(what) + " " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("cannot write");
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    // Flushing comes before the rename; otherwise a power loss could leave the new name on a file
    // whose data never reached the disk.
    if (sync && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    // Some file systems report a failed write only at close, so the old file is not replaced until
    // close succeeds.
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    return true;
}

// True for folders and devices too. A link counts by its target, and a path that cannot be
// examined gives false.
bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// As std::filesystem's "/" joins on this system, without taking the paths apart: an absolute
// second part replaces the first, and one separator goes between them.
std::string Files::Join(const std::string& a, const std::string& b) {
    // An empty first part adds no separator, so "" and "b" give "b". An empty second part leaves a
    // trailing one: "a" and "" give "a/".
    if (a.empty() || (!b.empty() && b[0] == '/')) return b;
    std::string joined;
    joined.reserve(a.size() + 1 + b.size());
    joined += a;
    if (a.back() != '/') joined += '/';
    joined += b;
    return joined;
}

}  // namespace vex
