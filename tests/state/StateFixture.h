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

#include "SaveFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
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

class StateTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // The statics are fresh (tests/support/TestMain.cpp); the store is in the home.
        LoadingScene::LoadingSceneName = "SceneKirelsHome";
        soundsSeen_ = 0;
    }
    void TearDown() override {
        engine_.reset();
        SaveTest::TearDown();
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

    std::string readSaveJson() const;  // decrypts the save file
    // The catalogue's sounds played since the start or clearSounds(), as the
    // catalogue's operations ("playAudioClick", "playAudioSucess", "playAudioFail").
    std::vector<std::string> sounds();
    void clearSounds();

    std::unique_ptr<Engine> engine_;
    SaveGame* store_ = nullptr;
    AudioSource* music_ = nullptr;
    size_t soundsSeen_ = 0;
};

}  // namespace vex::test
