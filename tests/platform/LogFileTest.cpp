// The log file: rotated at its size limit, the full one kept once as ".1".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, RotatesAtTheSizeLimitKeepingOneFullFile) {
    const fs::path dir = fs::temp_directory_path() / ("vex-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "vexmoor.log";
    Log::SetEcho(false);
    Log::SetFileLimit(4096);
    Log::OpenFile(file.string());
    const std::string line(99, 'x');  // 100 bytes with its line break
    for (int i = 0; i < 1000; ++i) Log::Line(line.substr(0, 90) + std::to_string(100000 + i).substr(1));
    Log::CloseFile();

    EXPECT_LE(fs::file_size(file), 4096u);
    EXPECT_LE(fs::file_size(dir / "vexmoor.log.1"), 4096u);
    EXPECT_GT(fs::file_size(dir / "vexmoor.log.1"), 3900u) << "the kept file was full";
    EXPECT_FALSE(fs::exists(dir / "vexmoor.log.2")) << "one old file only";
    EXPECT_NE(slurp(file).find("00999\n"), std::string::npos) << "the latest line is in the current file";

    // A file already over the limit when the game starts is rotated first.
    { std::ofstream(file, std::ios::app) << std::string(5000, 'y') << "\n"; }
    Log::OpenFile(file.string());
    Log::Line("fresh start");
    Log::CloseFile();
    EXPECT_EQ(slurp(file), "fresh start\n");
    Log::SetFileLimit(Log::kDefaultFileLimit);
    Log::SetEcho(true);
    fs::remove_all(dir);
}

// Content problems and programming errors are tagged in the file; the game's own
// lines stay as written, and the capture keeps every message as given.
TEST(LogFile, ContentAndCodeLinesAreTaggedTheGamesOwnAreNot) {
    const fs::path dir = fs::temp_directory_path() / ("vex-log-tags-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "vexmoor.log";
    Log::SetEcho(false);
    Log::ClearCapture();
    Log::OpenFile(file.string());
    Log::Line("SAVE GAME FILE");
    Log::Line(LogTag::Content, "scenes/X.json: object 'Door': unknown component 'Dor'");
    Log::Line(LogTag::Code, "programming error: a scene start step is a function");
    Log::CloseFile();
    EXPECT_EQ(slurp(file),
              "SAVE GAME FILE\n"
              "[content] scenes/X.json: object 'Door': unknown component 'Dor'\n"
              "[code] programming error: a scene start step is a function\n");
    const auto& captured = Log::Captured();
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[1], "scenes/X.json: object 'Door': unknown component 'Dor'");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vex::test
