// The scene and prefab loaders on outside bytes: the input is built as a
// scene (parse, build every entry, resolve references, activate) and, written
// as the prefab "Fuzz" (which the scene may instance), instantiated. One
// engine serves every input; each input's objects are unloaded after it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace {
std::filesystem::path setUp() {
    auto dir = std::filesystem::temp_directory_path() / ("vex-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    vex::Settings::Set("ASSETS_DIR", dir.string());
    vex::Log::SetEcho(false);
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = setUp();
    static vex::Engine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    vex::SceneBuild build;
    if (build.openText(engine, text, "Fuzz.json") && build.buildSome(engine, build.total) && build.resolve(engine)) {
        engine.ActivateBuilt(build.roots);
        build.roots.clear();
    } else {
        build.discard(engine);
    }
    vex::Prefabs::Instantiate(engine, "Fuzz", {0, 0, 0}, vex::Quaternion());
    engine.Frame();
    engine.UnloadSceneObjects();
    vex::Prefabs::ReleaseCache();
    vex::Log::ClearCapture();
    return 0;
}
