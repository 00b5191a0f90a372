#include "platform/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Settings.h"

#ifndef VEX_DEFAULT_ASSETS_DIR
#define VEX_DEFAULT_ASSETS_DIR "assets"
#endif

VEX_SETTING(DATA_DIR, "", "persistent data folder (empty: $XDG_DATA_HOME/vexmoor)");
namespace {
// An installed game finds its content beside its programs (<prefix>/bin and
// <prefix>/share/vexmoor/assets), wherever the prefix was moved; a build runs
// from the source tree's assets/.
std::string defaultAssetsDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "vexmoor" / "assets";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return VEX_DEFAULT_ASSETS_DIR;
}
}  // namespace

VEX_SETTING(ASSETS_DIR, defaultAssetsDir(), "content folder with scenes, prefabs, sounds");

namespace vex {
namespace fs = std::filesystem;

std::string Files::DataDir() {
    std::string dir = Settings::Get("DATA_DIR");
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = std::string(xdg) + "/vexmoor";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = std::string(home) + "/.local/share/vexmoor";
        else
            dir = "vexmoor-data";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string Files::AssetsDir() { return Settings::Get("ASSETS_DIR"); }

std::optional<std::string> Files::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool Files::WriteAtomic(const std::string& path, const std::string& bytes, std::string* error, bool sync) {
    const std::string temp = path + ".tmp";
    auto fail = [&](const char* what) {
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
        done += static_cast<size_t>(n);
    }
    if (sync && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string Files::Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return (fs::path(a) / b).string();
}

}  // namespace vex
