// Test fixture for the game state: an engine with a "SaveGame" object and the
// sound catalogue on "AudioManager" (with the recording audio back end), its
// own data folder per test, a fixed wall clock, and the shared statics the
// store reads back at their initial values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/AllStaticMemberVariable.h"
#include "flow/LoadingScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex::test {

// 2026-03-14 15:09:26.535 UTC.
constexpr int64_t kFixedNowMs = 1773500966535;

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = std::filesystem::temp_directory_path() / ("vexmoor-state-" + std::to_string(::getpid())) /
                   (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Settings::Set("DATA_DIR", dataDir_.string());
        Settings::Set("SAVE_SYNC", "false");
        // These tests look at the files right after each operation; the
        // writer thread has its own tests.
        Settings::Set("SAVE_WRITE_BEHIND", "false");
        Clock::SetSource([] { return kFixedNowMs; });
        LoadingScene::LoadingSceneName = "SceneKirelsHome";
        AllStaticMemberVariable::blockThisForImpact = false;
        AllStaticMemberVariable::globalShowAds = true;
        AllStaticMemberVariable::showFlowingNumbers = true;
        AllStaticMemberVariable::TRIGGER_AD = false;
        AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;
        soundsSeen_ = 0;
        Log::ClearCapture();
    }
    void TearDown() override {
        engine_.reset();
        Clock::SetSource({});
        Settings::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    Engine& engine() {
        if (!engine_) engine_ = std::make_unique<Engine>();
        return *engine_;
    }

    // A "SaveGame" object (not yet started) and an "AudioManager".
    SaveGame& makeStore() {
        GameObject* audio = engine().CreateGameObject("AudioManager");
        audio->AddComponent<AudioManagerArchive>();
        music_ = audio->AddComponent<AudioSource>();  // the platform's music source
        music_->playOnAwake = false;
        music_->loop = true;
        music_->setClip("alert");
        GameObject* go = engine().CreateGameObject("SaveGame");
        store_ = go->AddComponent<SaveGame>();
        return *store_;
    }

    // A store that has run its start-up sequence.
    SaveGame& startStore() {
        SaveGame& s = makeStore();
        engine().Frame();
        return s;
    }

    Text* addText(const std::string& name, Ref<Text>& field) {
        Text* t = engine().CreateGameObject(name)->AddComponent<Text>();
        field = t;
        return t;
    }
    GameObject* addObject(const std::string& name, Ref<GameObject>& field) {
        GameObject* g = engine().CreateGameObject(name);
        field = g;
        return g;
    }

    std::string savePath() const { return (dataDir_ / "SaveGameVexmoor.json").string(); }
    std::string readSaveJson() const;  // decrypts the save file
    // The catalogue's sounds played since the start or clearSounds(), as the
    // catalogue's operations ("playAudioClick", "playAudioSucess", "playAudioFail").
    std::vector<std::string> sounds();
    void clearSounds();
    static bool Logged(const std::string& line) {
        for (const auto& l : Log::Captured())
            if (l == line) return true;
        return false;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    SaveGame* store_ = nullptr;
    AudioSource* music_ = nullptr;
    size_t soundsSeen_ = 0;
};

}  // namespace vex::test
