// Scenes and prefabs as JSON content files (format: docs/content-formats.md).
//
// Building is split in steps so the scene manager can spread an asynchronous
// load over frames: parse, build one top-level entry at a time (detached
// objects), then resolve references and activate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Data.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;
class GameObject;
class Transform;

// Parses a JSON text into Data; false with `error` ("file:line:column: what").
bool ParseJson(const std::string& text, const std::string& fileName, Data& out, std::string& error);
// Data back to compact JSON text (keys in order).
std::string ToJson(const Data& d, bool pretty = false);

struct SceneBuild {
    std::string file;  // for messages
    Data document;
    size_t next = 0;  // next top-level entry to build
    size_t total = 0;
    std::vector<GameObject*> roots;  // built so far (detached)
    struct Fixup;
    std::vector<std::shared_ptr<Fixup>> fixups;
    std::string error;
    bool failed = false;

    // Reads and parses `path`; false with error on a missing or malformed file.
    bool open(Engine& engine, const std::string& path);
    // The same for a scene text already in memory; `path` names it in messages.
    bool openText(Engine& engine, const std::string& text, const std::string& path);
    // Builds up to `count` top-level entries; false on a content error.
    bool buildSome(Engine& engine, size_t count);
    bool finished() const { return next >= total; }
    // Resolves references; false on a dangling one. Objects stay detached.
    bool resolve(Engine& engine);
    // Throws the detached objects away (after a failure).
    void discard(Engine& engine);
};

class Prefabs {
public:
    // Builds and activates an instance of assets/prefabs/<name>.json, named
    // "<root name>(Clone)". nullptr (error logged) when missing or broken.
    static GameObject* Instantiate(Engine& engine, const std::string& name, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr,
                                   std::string* error = nullptr);
    static bool Exists(const std::string& name);
    // Drops the parsed prefab cache.
    static void ReleaseCache();
};

// Layer numbers by name ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5,
// plus the game's own layers from 8 on); -1 when unknown.
int LayerFromName(const std::string& name);
std::string LayerName(int layer);

}  // namespace vex
