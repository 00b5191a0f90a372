// Outside files that a reader must refuse without hanging or filling the
// memory: a FIFO with no writer, a device that never ends, a folder, and a
// (sparse) file just over the reader's size limit. Every reader of outside
// files runs this table.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vex::special {

struct SpecialFile {
    const char* what;
    std::string path;
};

// Makes `<dir>/<stem>_fifo<ext>`, `_zero<ext>` (a link to /dev/zero), `_dir<ext>`
// and `_huge<ext>` (`limit` + 1 bytes, sparse) and lists them.
inline std::vector<SpecialFile> MakeSpecialFiles(const std::string& dir, const std::string& stem,
                                                 const std::string& ext, unsigned long long limit) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const std::string base = (fs::path(dir) / stem).string();
    std::vector<SpecialFile> out;
    const std::string fifo = base + "_fifo" + ext;
    ::unlink(fifo.c_str());
    ::mkfifo(fifo.c_str(), 0600);
    out.push_back({"a FIFO without a writer", fifo});
    const std::string zero = base + "_zero" + ext;
    ::unlink(zero.c_str());
    [[maybe_unused]] const int linked = ::symlink("/dev/zero", zero.c_str());
    out.push_back({"a device without end", zero});
    const std::string folder = base + "_dir" + ext;
    fs::create_directories(folder);
    out.push_back({"a folder", folder});
    const std::string huge = base + "_huge" + ext;
    if (FILE* f = std::fopen(huge.c_str(), "w")) std::fclose(f);
    [[maybe_unused]] const int rc = ::truncate(huge.c_str(), static_cast<off_t>(limit + 1));
    out.push_back({"a file over the limit", huge});
    return out;
}

// The name a content loader is given for a path made above (its stem).
inline std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace vex::special
