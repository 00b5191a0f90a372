// The scene names the store compares the current scene with.
#pragma once

#include <string>

namespace vex::scenes {

// These repeat the initial values of the SCENE_NAME_ strings in AllStaticMemberVariable; a renamed
// scene needs both lists changed.
inline constexpr const char* kStartScreen = "KirelOrvoIntro";
inline constexpr const char* kLoadingScene = "KirelOrvoLoadingScene";
inline constexpr const char* kKirelsHome = "SceneKirelsHome";
inline constexpr const char* kStoryModeSelection = "SceneFinalOutputSelectionReal";
inline constexpr const char* kStoryMode = "SceneFinalOutput";
inline constexpr const char* kSkillTree = "SceneKirelsSkillTree";
inline constexpr const char* kMercenariesSelection = "SceneKirelsMercenariesSelection";
inline constexpr const char* kMercenaries = "SceneKirelsMercenaries";
inline constexpr const char* kMercenariesMap2 = "SceneKirelsMercenaries_Map_2";
inline constexpr const char* kMercenariesMap3 = "SceneKirelsMercenaries_Map_3";

// Compares whole names, so the selection scene gives false although its name also begins with
// "SceneKirelsMercenaries". A new map has to be added here to count as one.
inline bool IsMercenariesMap(const std::string& name) {
    return name == kMercenaries || name == kMercenariesMap2 || name == kMercenariesMap3;
}

}  // namespace vex::scenes
