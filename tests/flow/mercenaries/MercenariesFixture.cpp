/*
 * Gives each test a clean data folder and global state, then lets it write a save, run a scene in
 * an engine and check the outcome. A test normally seeds the save before opening a scene, because
 * opening builds a new engine. Results are read back from the save file on disk or from the
 * captured log.
 */
#include "MercenariesFixture.h"

#include <unistd.h>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

namespace vex::test {

using S = AllStaticMemberVariable;

namespace {
// The process's data folder goes when its tests are done.
struct RemoveDataDir : ::testing::Environment {
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(MercenariesTest::DataDir(), ec);
    }
};
// Initialised before main, so the environment is registered before the tests run; googletest owns
// and deletes it.
const auto* const kRemoveDataDir = ::testing::AddGlobalTestEnvironment(new RemoveDataDir);
}  // namespace

std::filesystem::path MercenariesTest::DataDir() {
    // The process id keeps test processes running in parallel out of each other's folders.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vexmoor-mercenaries-" + std::to_string(::getpid()));
    return dir;
}

void MercenariesTest::SetUp() {
    std::filesystem::create_directories(DataDir());
    // The save files go; the navigation-mesh cache below stays for the next test.
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        if (e.is_regular_file()) std::filesystem::remove(e.path());
    Settings::Set("DATA_DIR", DataDir().string());
    Settings::Set("SAVE_SYNC", "false");
    Settings::Set("WEB_PROBE_URL", "http://127.0.0.1:9/");
    LoadingScene::LoadingSceneName = "NothingLoaded";
    S::mercenaries_level_to_play = 0;
    S::treasureState = "to-do";
    S::getRemainingNumberOfNPCs = 0;
    S::getRemainingNumberOfHealth = 0;
    S::bulletsSniperRifleLeft = 0;
    S::noStealthKillCamera = false;
    S::skipAdsOnce = false;
    S::skipPreview = false;
    S::globalShowAds = false;
    S::autoLoadScene = false;
    Random::InitState(20261225);
    Log::ClearCapture();
}

void MercenariesTest::TearDown() {
    // The engine goes first, and the flush runs while the DATA_DIR override is still set.
    engine.reset();
    SaveFileStore::Flush();
    Settings::ClearOverrides();
}

// Uses its own short-lived engine. The document is emptied before edit runs, so the save holds
// just what edit puts there.
void MercenariesTest::WriteSave(const std::function<void(JSON&)>& edit) {
    Engine writer;
    auto* save = writer.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
    writer.RunFrames(1);
    ASSERT_NE(save->newJSON, nullptr);
    *save->newJSON = JSON();
    edit(*save->newJSON);
    save->SaveCurrent();
    SaveFileStore::Flush();
}

// An unreadable save records a non-fatal failure and yields a default JSON, so the calling test
// continues.
JSON MercenariesTest::SavedDocument() {
    SaveFileStore::Flush();
    DecodedSave d = SaveFileStore::ReadFile((DataDir() / "SaveGameVexmoor.json").string());
    EXPECT_TRUE(d.doc) << d.error;
    return d.doc ? *d.doc : JSON();
}

void MercenariesTest::Open(const std::string& scene, int frames) {
    // Without this reset, make_unique would construct the new engine while the old one was still
    // alive.
    engine.reset();
    engine = std::make_unique<Engine>();
    LoadingScene::LoadingSceneName = scene;
    ASSERT_TRUE(engine->scenes().LoadScene(scene)) << engine->scenes().lastError();
    engine->RunFrames(frames);
}

void MercenariesTest::OpenMap(const std::string& scene, int level, int frames) {
    // Set before loading, so the scene's start-up code can already see the level.
    S::mercenaries_level_to_play = level;
    Open(scene, frames);
}

bool MercenariesTest::Logged(const std::string& part) const {
    for (const std::string& line : Log::Captured())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace vex::test
