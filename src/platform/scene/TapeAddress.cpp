/*
 * Turns an object into a pair of path and index, and such a pair back into the object. Both
 * directions use one depth-first walk filtered by name, then compare full paths, so the count made
 * when an address is written is the count used up when it is resolved.
 */
#include "platform/scene/TapeAddress.h"

#include <functional>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {
// Visits the objects named `name` in depth-first order until `visit` returns true.
void forEachNamed(const Engine& engine, const std::string& name, const std::function<bool(GameObject&)>& visit) {
    bool done = false;
    for (Transform* root : engine.roots()) {
        root->gameObject().ForEachDescendant([&](GameObject& o) {
            if (!done && o.name() == name) done = visit(o);
        });
        if (done) return;
    }
}
}  // namespace

Data TapeAddress(const GameObject& object) {
    const std::string path = ObjectPath(object);
    int64_t index = 0;
    forEachNamed(object.engine(), object.name(), [&](GameObject& o) {
        if (&o == &object) return true;
        // Only earlier objects with the same full path count: the third "A/B" in the walk gets
        // index 2.
        if (ObjectPath(o) == path) ++index;
        return false;
    });
    return Data(Data::Array{Data(path), Data(index)});
}

GameObject* ResolveTapeAddress(const Engine& engine, const Data& address) {
    if (!address.isArray() || address.asArray().size() != 2 || !address.asArray()[0].isString()) return nullptr;
    const std::string& path = address.asArray()[0].asString();
    int64_t index = address.asArray()[1].asInt();
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    GameObject* found = nullptr;
    forEachNamed(engine, name, [&](GameObject& o) {
        if (ObjectPath(o) != path) return false;
        // Index 2 lets two matches pass and takes the third; with too few matches the result stays
        // null.
        if (index-- == 0) found = &o;
        return found != nullptr;
    });
    return found;
}

}  // namespace vex
