// Test entry point: the log is captured, not echoed, unless VEXMOOR_TEST_ECHO is set;
// every test process gets its own data folder, and every test starts from the
// game's statics as a fresh process has them. With VEXMOOR_FAIL_ON_SKIP set
// (CI does) a skipped test fails its process: a test that cannot run is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/content/Statics.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

namespace {
// The one reset of the game's statics (those registered with VEX_STATIC: the
// run state, input flags, the loading target, the camera speeds), before each test.
struct FreshStatics : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { vex::Statics::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatics);
    vex::Log::SetEcho(std::getenv("VEXMOOR_TEST_ECHO") != nullptr);
    // A data folder of the program's own, new and empty, removed at the end: a folder
    // named by the process id alone was found again by a later program with the same
    // id, which then started from another test's save.
    std::filesystem::path ownData;
    if (std::getenv("VEXMOOR_DATA_DIR") == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexmoor-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("vexmoor tests: cannot make a data folder");
            return 2;
        }
        ownData = pattern;
        vex::Settings::Set("DATA_DIR", ownData.string());
    }
    vex::Random::InitState(42);
    const int rc = RUN_ALL_TESTS();
    if (!ownData.empty() && std::getenv("VEXMOOR_KEEP_TEST_DATA") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(ownData, ignored);
    }
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (rc == 0 && skipped > 0 && std::getenv("VEXMOOR_FAIL_ON_SKIP") != nullptr) {
        std::fprintf(stderr, "%d test(s) skipped; with VEXMOOR_FAIL_ON_SKIP set a skipped test fails\n", skipped);
        return 1;
    }
    return rc;
}
