// The guarded reader of outside files and the content loaders on it: a FIFO,
// a device, a folder or a file over the limit is refused at once, with the
// reason, and nothing is read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "support/OutsideFileKinds.h"

using namespace vex;
namespace fs = std::filesystem;

namespace {
// Checks that reading a path which is not an ordinary file, or is too large, fails quickly and
// with a clear reason. The first test calls the guarded reader directly; the second goes through
// scene loading, for the scene file itself and for a prefab it uses. Both build their files in a
// temporary folder named after the process and remove it at the end. This timer lets them limit
// how long a refusal may take.
double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

TEST(OutsideFiles, TheGuardedReaderRefusesWhatIsNotARegularFileOrTooLarge) {
    const std::string dir = (fs::temp_directory_path() / ("vex-outside-" + std::to_string(getpid()))).string();
    const auto files = special::MakeSpecialFiles(dir, "x", ".bin", 1000);
    // Matched to the files by index, so the order must follow that of MakeSpecialFiles. The last
    // file is one byte over the limit passed above.
    const char* reasons[] = {"it is not a regular file", "it is not a regular file", "it is not a regular file",
                             "the file is larger than 1000 bytes (1001)"};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].what);
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        // Starts as true so that the false below proves the reader set it: a refused file exists
        // and must not be reported as missing.
        bool missing = true;
        EXPECT_FALSE(Files::ReadGuarded(files[i].path, 1000, &error, &missing));
        EXPECT_EQ(error, reasons[i]);
        EXPECT_FALSE(missing);
        // A plain open of a FIFO for reading waits until someone writes to it, so the time matters
        // as well as the result.
        EXPECT_LT(secondsSince(start), 5.0);
    }
    std::string error;
    bool missing = false;
    EXPECT_FALSE(Files::ReadGuarded(dir + "/none", 1000, &error, &missing));
    EXPECT_TRUE(missing);
    // Exactly 1000 bytes is still accepted, so the limit is inclusive.
    ASSERT_TRUE(Files::WriteAtomic(dir + "/ok", std::string(1000, 'a'), nullptr, false));
    EXPECT_EQ(Files::ReadGuarded(dir + "/ok", 1000).value_or("").size(), 1000u);
    fs::remove_all(dir);
}

TEST(OutsideFiles, ScenesAndPrefabsThatAreSpecialFilesAreRefused) {
    const fs::path assets = fs::temp_directory_path() / ("vex-outside-assets-" + std::to_string(getpid()));
    // Has to be set before the scenes are loaded, because it points the loader at the temporary
    // folder. It is cleared again at the end.
    Settings::Set("ASSETS_DIR", assets.string());
    const auto scenes = special::MakeSpecialFiles((assets / "scenes").string(), "S", ".json", Files::kMaxContentBytes);
    const auto prefabs =
        special::MakeSpecialFiles((assets / "prefabs").string(), "P", ".json", Files::kMaxContentBytes);
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i].what);
        Engine engine;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(engine.scenes().LoadScene(special::StemOf(scenes[i].path)));
        EXPECT_NE(engine.scenes().lastError().find("cannot read the file: "), std::string::npos)
            << engine.scenes().lastError();
        EXPECT_LT(secondsSince(start), 5.0);
        // A scene that uses such a prefab.
        const std::string user = (assets / "scenes" / "UsesPrefab.json").string();
        // This scene file is itself regular and valid, so its load can fail only because of the
        // prefab.
        ASSERT_TRUE(Files::WriteAtomic(
            user, R"({"objects":[{"prefab":")" + special::StemOf(prefabs[i].path) + R"("}]})", nullptr, false));
        EXPECT_FALSE(engine.scenes().LoadScene("UsesPrefab"));
        EXPECT_NE(engine.scenes().lastError().find("cannot be read"), std::string::npos) << engine.scenes().lastError();
        // Measured from the same start as above, so both loads together must fit in the limit.
        EXPECT_LT(secondsSince(start), 5.0);
    }
    Settings::ClearOverrides();
    fs::remove_all(assets);
}
