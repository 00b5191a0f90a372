// The target of the current or last scene change, and the change itself:
// every scene change except the very first names its target here and loads
// the loading scene "KirelOrvoLoadingScene", which then loads the target.
#pragma once

#include <string>

namespace vex {

class Engine;

class LoadingScene {
public:
    // Names the scene being loaded or last loaded through the loading scene.
    static std::string LoadingSceneName;

    // Sets LoadingSceneName to `target` and starts loading the loading scene
    // asynchronously (or, with `synchronous`, at the end of this frame, as the
    // exit menu does). False when the loading scene cannot be loaded.
    static bool ChangeScene(Engine& engine, const std::string& target, bool synchronous = false);
};

}  // namespace vex
