// The scene and prefab loaders on outside bytes: the input is written as a
// scene file and as a prefab file of the same name (the scene may instance
// it), then the scene is loaded and the prefab instantiated in a fresh engine.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace {
std::filesystem::path setUp() {
    auto dir = std::filesystem::temp_directory_path() / ("vex-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    vex::Settings::Set("ASSETS_DIR", dir.string());
    vex::Log::SetEcho(false);
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(dir / "prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    {
        vex::Engine engine;
        engine.scenes().LoadScene("Fuzz");
        vex::Prefabs::Instantiate(engine, "Fuzz", {0, 0, 0}, vex::Quaternion());
        engine.Frame();
    }
    vex::Prefabs::ReleaseCache();
    vex::Log::ClearCapture();
    return 0;
}
