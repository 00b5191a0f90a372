// Scenes by name: the files assets/scenes/<name>.json. Loading replaces the
// current scene; objects marked DontDestroyOnLoad stay.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vex {

class Engine;
class GameObject;
struct SceneBuild;

// Handle of an asynchronous load: progress rises from 0 to 0.9 while the
// scene's objects are built over several frames and reaches 1 when the scene
// is activated (isDone).
class AsyncLoad {
public:
    const std::string& sceneName() const { return scene_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // When false the load stops at 0.9 until it is set again.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::shared_ptr<SceneBuild> build_;
};

// The last scene that could not be loaded: its name, file and fault.
// `serial` rises with every failed load, so watchers can tell a new one.
struct SceneLoadFailure {
    std::string scene;
    std::string file;
    std::string error;
    int serial = 0;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Scene names found in the assets folder, sorted.
    std::vector<std::string> SceneNames() const;
    bool Exists(const std::string& name) const;
    std::string PathOf(const std::string& name) const;

    // Replaces the current scene at the end of this frame (at once when no
    // frame is running). False, with a logged error, when the scene is unknown
    // or its file is broken (then the current scene stays).
    bool LoadScene(const std::string& name);
    // Starts an asynchronous load; nullptr when the scene is unknown.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return active_; }
    // How many scenes were activated so far.
    int loadCount() const { return loads_; }
    // The last load error (file, object path, field), empty when none.
    const std::string& lastError() const { return lastError_; }
    // The last failed load (kept after later successful ones; see serial).
    const SceneLoadFailure& lastFailure() const { return failure_; }

    // Drops cached prefabs and the systems' unused assets.
    void UnloadUnusedAssets();

    // Engine internals: run at the end of each frame.
    void process();
    // Roots built per frame by an asynchronous load (at least 1).
    void setRootsPerFrame(int n) { rootsPerFrame_ = n < 1 ? 1 : n; }

private:
    bool loadNow(const std::string& name);
    void activate(SceneBuild& build, const std::string& name);
    // Records a failed load. The same fault of the same scene is logged once
    // (until a scene loads), not at every retry.
    void fail(const std::string& name, const std::string& error);
    // A broken file that has not changed since it failed fails again at once,
    // without being read: the fault, or "" when it must be read.
    std::string knownFault(const std::string& name) const;
    void rememberFault(const std::string& name, const std::string& error);

    Engine& engine_;
    std::string active_;
    std::string pendingSync_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::string lastError_;
    SceneLoadFailure failure_;
    std::string lastLogged_;
    struct Fault {
        long long size = -1;
        long long mtimeNs = 0;
        std::string error;
    };
    std::map<std::string, Fault> faults_;
    int loads_ = 0;
    int rootsPerFrame_ = 0;  // 0: an eighth of the scene per frame
};

}  // namespace vex
