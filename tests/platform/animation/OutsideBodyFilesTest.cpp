// Skeletons, clip files and animator controllers that are special files
// (a FIFO, a device, a folder, a file over the limit) are refused at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/Skeleton.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "support/OutsideFileKinds.h"

using namespace vex;
namespace fs = std::filesystem;

// Plants special files where skeletons, clips and animator controllers are looked up, and expects
// every load to fail with a reason and without a long wait. The assets root is redirected to a
// temporary folder named after the process id, and the three loaders share one loop that loads
// each planted file by its stem. The override, the cache and the folder outlive the loop, so they
// are undone at the end.
TEST(OutsideBodyFiles, SpecialFilesAreRefusedWithTheReason) {
    const fs::path assets = fs::temp_directory_path() / ("vex-outside-body-" + std::to_string(getpid()));
    Settings::Set("ASSETS_DIR", assets.string());
    struct Loader {
        const char* folder;
        std::function<bool(const std::string&, std::string*)> load;
    };
    // The lambdas reduce three different return types to a bool, so one loop can drive them all.
    const Loader loaders[] = {
        {"skeletons", [](const std::string& n, std::string* e) { return BodyAssets::LoadSkeleton(n, e) != nullptr; }},
        {"clips", [](const std::string& n, std::string* e) { return BodyAssets::LoadClips(n, e) != nullptr; }},
        {"animators", [](const std::string& n, std::string* e) { return AnimatorControllers::Load(n, e) != nullptr; }},
    };
    for (const Loader& l : loaders) {
        for (const auto& f :
             special::MakeSpecialFiles((assets / l.folder).string(), l.folder, ".json", Files::kMaxContentBytes)) {
            SCOPED_TRACE(std::string(l.folder) + ": " + f.what);
            const auto start = std::chrono::steady_clock::now();
            std::string error;
            EXPECT_FALSE(l.load(special::StemOf(f.path), &error));
            EXPECT_NE(error.find("cannot be read: "), std::string::npos) << error;
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        }
    }
    // The checks above are EXPECTs, so a failed one still reaches this cleanup and the assets
    // override does not leak into later tests.
    BodyAssets::ReleaseCache();
    Settings::ClearOverrides();
    fs::remove_all(assets);
}
