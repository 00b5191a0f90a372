// Mercenaries mode on the game's own scenes (assets/scenes): the selection
// screen and the three maps, each run headless with a data folder of this
// process (the navigation meshes are built once and then come from its
// cache). Every test starts with a new document and the run statics reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "save/SaveDocument.h"

namespace vex::test {

class MercenariesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the save file the next scene's store reads, from a new document changed by `edit`.
    void WriteSave(const std::function<void(JSON&)>& edit);
    // The document in the save file now.
    JSON SavedDocument();
    // Loads a scene in a new engine as the loading scene would (LoadingSceneName names it) and runs `frames`.
    void Open(const std::string& scene, int frames = 2);
    // Opens a map for a level.
    void OpenMap(const std::string& scene, int level, int frames = 2);
    bool Logged(const std::string& part) const;
    GameObject* Find(const std::string& name) { return engine->Find(name); }

    std::unique_ptr<Engine> engine;

public:
    static std::filesystem::path DataDir();
};

}  // namespace vex::test
