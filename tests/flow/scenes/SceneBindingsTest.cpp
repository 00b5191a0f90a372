// Every scene file in assets/scenes (found by listing the folder) loads with
// the whole game, and every binding in it (buttons, sliders, toggles, events)
// reaches an object that carries the bound component.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace vex {
namespace {

// The file name without ".json" is the name LoadScene takes, so a scene added to the folder is
// tested without a change here.
std::vector<std::string> SceneFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Files::AssetsDir() + "/scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory iteration has no defined order; sorting keeps the run and its failure output the
    // same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// Calls `visit(where, binding)` for every binding of every component in the engine.
template <class F>
void ForEachBinding(Engine& engine, F&& visit) {
    // Goes from the root objects down through their descendants, then through each component's
    // reflected fields. The visitor gets a readable place, made of object path, component type and
    // field name, along with the binding.
    for (Transform* root : engine.roots())
        root->gameObject().ForEachDescendant(
            [&](GameObject& o) {
                for (const auto& c : o.components()) {
                    // A component without type information has no fields to look through.
                    if (!c->type()) continue;
                    for (const FieldInfo* f : c->type()->allFields()) {
                        // Only fields that can hold bindings provide this accessor.
                        if (!f->bindings) continue;
                        std::vector<const Binding*> bindings;
                        f->bindings(*c, bindings);
                        for (const Binding* b : bindings)
                            visit(ObjectPath(o) + " " + c->type()->name() + "." + f->name, *b);
                    }
                }
            },
            true);
}

TEST(SceneBindings, EverySceneLoadsAndEveryBindingReachesItsComponent) {
    const std::vector<std::string> scenes = SceneFileNames();
    // A wrong or empty folder would otherwise let the loop pass without testing a scene.
    ASSERT_GE(scenes.size(), 10u);
    size_t bindings = 0;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene(scene)) << engine.scenes().lastError();
        AllStaticMemberVariable::autoLoadScene = false;
        // Faults are collected per scene, so one run lists every broken binding instead of
        // stopping at the first.
        std::vector<std::string> broken;
        ForEachBinding(engine, [&](const std::string& where, const Binding& b) {
            ++bindings;
            const std::string what = where + " -> " + b.targetPath + " " + b.component + "." + b.method;
            // The target is checked first, because the component lookup needs an object to look
            // in.
            if (!b.target)
                broken.push_back(what + ": no such object");
            else if (!b.target->GetComponent(b.component))
                broken.push_back(what + ": the object has no " + b.component);
        });
        EXPECT_EQ(broken, std::vector<std::string>{});
    }
    // The count runs over all scenes together and guards against a walk that finds no bindings and
    // so reports none broken.
    EXPECT_GT(bindings, 50u) << "the scenes bind their buttons";
}

}  // namespace
}  // namespace vex
