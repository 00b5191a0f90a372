// Small components the platform tests build worlds from.
#pragma once

#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex::test {

// Records every lifecycle callback as "name:Callback".
inline std::vector<std::string>& Journal() {
    // One list shared by every file that includes this header, alive until the process ends.
    // Entries of earlier tests stay in it, so a test that compares the whole list has to clear it
    // first.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
public:
    std::string label = "r";
    // The label is read at the moment of the callback: one assigned after Awake shows up only in
    // later entries.
    void Awake() override { Journal().push_back(label + ":Awake"); }
    void OnEnable() override { Journal().push_back(label + ":OnEnable"); }
    void Start() override { Journal().push_back(label + ":Start"); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        // Counting is unconditional, but journalling needs logUpdates; otherwise each frame would
        // add entries between the lifecycle ones.
        if (logUpdates) Journal().push_back(label + ":Update");
    }
    void LateUpdate() override {
        if (logUpdates) Journal().push_back(label + ":LateUpdate");
    }
    void OnGUI() override { ++guiPasses; }
    void OnDisable() override { Journal().push_back(label + ":OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ":OnDestroy"); }
    int updates = 0, fixedUpdates = 0, guiPasses = 0;
    bool logUpdates = false;
};

// A component with one field of each kind, references and a binding.
class Sample : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string caption;
    Vector3 offset{0};
    Color tint;
    Ref<GameObject> other;
    Ref<Recorder> recorder;
    std::vector<Ref<GameObject>> list;
    Event onPress;
    // Not registered as a field, like lastArg: both are evidence that a bound method ran.
    int pressed = 0;
    std::string lastArg;
    void press() { ++pressed; }
    void pressWith(std::string s) { lastArg = s; }
    int twice(int v) { return 2 * v; }
};

}  // namespace vex::test
