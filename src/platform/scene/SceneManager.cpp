/*
 * Turns a scene name into a built scene, either in one go or spread over frames, and swaps it in
 * for the current one. Both ways open a SceneBuild, build its roots and resolve it, and only then
 * call activate, so a load that fails leaves the current scene in place. Requests made while a
 * frame runs are queued, and process carries them out: first the pending synchronous load, then
 * one step of the oldest asynchronous one. Failures go through fail and are remembered with the
 * file's stamp.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/SceneFile.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace fs = std::filesystem;

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

std::string SceneManager::PathOf(const std::string& name) const {
    return Files::Join(Files::Join(Files::AssetsDir(), "scenes"), name + ".json");
}

// With the error code overload, a missing folder gives an empty list instead of an exception. The
// order of directory iteration is unspecified, hence the sort.
std::vector<std::string> SceneManager::SceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Files::Join(Files::AssetsDir(), "scenes"), ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SceneManager::Exists(const std::string& name) const {
    // Names are file stems only: nothing from outside can point elsewhere.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == "..")
        return false;
    return Files::Exists(PathOf(name));
}

void SceneManager::fail(const std::string& name, const std::string& error) {
    lastError_ = error;
    failure_.scene = name;
    failure_.file = PathOf(name);
    failure_.error = error;
    // Rises even when the log line below is skipped, so a watcher also sees a repeated failure.
    ++failure_.serial;
    const std::string key = name + "\n" + error;
    if (key != lastLogged_) Log::Line(LogTag::Content, error);
    lastLogged_ = key;
}

namespace {
// Size and modification time stand in for the file's content. The outputs are written only when
// both could be read.
bool fileStamp(const std::string& path, long long& size, long long& mtimeNs) {
    std::error_code ec;
    auto s = fs::file_size(path, ec);
    if (ec) return false;
    auto t = fs::last_write_time(path, ec);
    if (ec) return false;
    size = static_cast<long long>(s);
    mtimeNs = static_cast<long long>(t.time_since_epoch().count());
    return true;
}
}  // namespace

std::string SceneManager::knownFault(const std::string& name) const {
    auto it = faults_.find(name);
    if (it == faults_.end()) return {};
    long long size = 0, mtime = 0;
    // A changed or unreadable stamp gives "", which sends the caller back to reading the file, so
    // a corrected scene loads without a restart.
    if (!fileStamp(PathOf(name), size, mtime) || size != it->second.size || mtime != it->second.mtimeNs) return {};
    return it->second.error;
}

void SceneManager::rememberFault(const std::string& name, const std::string& error) {
    Fault f;
    f.error = error;
    if (fileStamp(PathOf(name), f.size, f.mtimeNs)) faults_[name] = f;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        fail(name, "scene '" + name + "' not found in " + Files::Join(Files::AssetsDir(), "scenes"));
        return false;
    }
    // Only the last name asked for in a frame is kept. True here means that the file exists; a
    // fault in its content shows up later through lastError and lastFailure.
    if (engine_.inFrame()) {
        pendingSync_ = name;
        return true;
    }
    return loadNow(name);
}

bool SceneManager::loadNow(const std::string& name) {
    if (std::string known = knownFault(name); !known.empty()) {
        fail(name, known);
        return false;
    }
    SceneBuild build;
    // The order matters: each step runs only if the one before succeeded, and build.total is read
    // after open. Passing the total as the budget builds every root in this one call.
    if (!build.open(engine_, PathOf(name)) || !build.buildSome(engine_, build.total) || !build.resolve(engine_)) {
        rememberFault(name, build.error);
        fail(name, build.error);
        build.discard(engine_);
        return false;
    }
    activate(build, name);
    return true;
}

void SceneManager::activate(SceneBuild& build, const std::string& name) {
    // The old objects go first, then the new roots are activated. Clearing the last logged key
    // lets the same fault be logged again after a successful load.
    engine_.UnloadSceneObjects();
    active_ = name;
    ++loads_;
    lastError_.clear();
    lastLogged_.clear();
    faults_.erase(name);
    engine_.ActivateBuilt(build.roots);
    build.roots.clear();
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        fail(name, "scene '" + name + "' not found in " + Files::Join(Files::AssetsDir(), "scenes"));
        return nullptr;
    }
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    async_.push_back(op);
    return op;
}

void SceneManager::process() {
    if (!pendingSync_.empty()) {
        // The name is taken out before loading, so a request made during the load is kept for the
        // next call.
        const std::string name = std::exchange(pendingSync_, {});
        loadNow(name);
    }
    // One asynchronous load advances at a time, in the order they were asked for.
    if (async_.empty()) return;
    // This copy of the pointer keeps the operation alive after it is erased from the queue below.
    auto op = async_.front();
    // Opening takes a call of its own; roots are built from the next call on, and activation waits
    // for a further one.
    if (!op->build_) {
        op->build_ = std::make_shared<SceneBuild>();
        if (std::string known = knownFault(op->scene_); !known.empty()) {
            op->failed_ = true;
            op->error_ = known;
        } else if (!op->build_->open(engine_, PathOf(op->scene_))) {
            op->failed_ = true;
            op->error_ = op->build_->error;
        }
    } else if (!op->build_->finished()) {
        // Without a set rate this is an eighth of the roots, rounded up: 20 roots give 27 / 8 = 3
        // per frame, so seven frames. An empty scene still gets 1.
        const size_t perFrame =
            rootsPerFrame_ > 0 ? static_cast<size_t>(rootsPerFrame_) : std::max<size_t>(1, (op->build_->total + 7) / 8);
        if (!op->build_->buildSome(engine_, perFrame)) {
            op->failed_ = true;
            op->error_ = op->build_->error;
        }
    } else if (op->allowSceneActivation) {
        if (!op->build_->resolve(engine_)) {
            op->failed_ = true;
            op->error_ = op->build_->error;
        } else {
            activate(*op->build_, op->scene_);
            op->progress_ = 1.0f;
            op->done_ = true;
            op->build_.reset();
            async_.erase(async_.begin());
            return;
        }
    }
    // Failures of every stage end here. The operation is marked done as well as failed, so code
    // waiting for isDone does not wait forever. After a known fault, discard runs on a build that
    // was never opened.
    if (op->failed_) {
        rememberFault(op->scene_, op->error_);
        fail(op->scene_, op->error_);
        op->build_->discard(engine_);
        op->build_.reset();
        op->done_ = true;
        async_.erase(async_.begin());
        return;
    }
    // With 5 of 20 roots built this gives 0.225. A scene without roots goes straight to 0.9, which
    // avoids dividing by zero.
    if (op->build_ && op->build_->total > 0)
        op->progress_ = 0.9f * static_cast<float>(op->build_->next) / static_cast<float>(op->build_->total);
    else if (op->build_)
        op->progress_ = 0.9f;
}

void SceneManager::UnloadUnusedAssets() {
    Prefabs::ReleaseCache();
    engine_.forEachSystemReleaseUnused();
}

}  // namespace vex
