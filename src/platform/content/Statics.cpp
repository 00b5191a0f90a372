#include "platform/content/Statics.h"

#include <map>
#include <variant>

#include "platform/content/FieldCodec.h"
#include "platform/core/Fatal.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {
using Slot = std::variant<bool*, int*, float*, double*, std::string*, Ref<GameObject>*>;
// The map is a function-local static, built on first call, so registering during static
// initialisation works whatever order the source files are initialised in.
std::map<std::string, Slot>& table() {
    static std::map<std::string, Slot> t;
    return t;
}
// The value each static had when registered (object statics: none).
using Initial = std::variant<bool, int, float, double, std::string, std::nullptr_t>;
// Filled only by Add, next to table(); ResetAll relies on an entry here for each name there.
std::map<std::string, Initial>& initial() {
    static std::map<std::string, Initial> t;
    return t;
}
}  // namespace

namespace {
// A static registered twice would leave scripts reading one copy and the game another.
bool Add(const std::string& name, Slot slot) {
    // emplace leaves an existing entry alone and reports false, which is how a duplicate name is
    // caught.
    if (!table().emplace(name, slot).second) Fatal("static '" + name + "' is registered twice");
    // Copies the value as it is now, so the variable must already hold its starting value when it
    // is registered.
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Ref<GameObject>>)
                initial().emplace(name, nullptr);
            else
                initial().emplace(name, *p);
        },
        slot);
    return true;
}
}  // namespace

bool Statics::Register(const std::string& name, bool* v) { return Add(name, v); }
bool Statics::Register(const std::string& name, int* v) { return Add(name, v); }
bool Statics::Register(const std::string& name, float* v) { return Add(name, v); }
bool Statics::Register(const std::string& name, double* v) { return Add(name, v); }
bool Statics::Register(const std::string& name, std::string* v) { return Add(name, v); }
bool Statics::Register(const std::string& name, Ref<GameObject>* v) { return Add(name, v); }

void Statics::ResetAll() {
    for (auto& [name, slot] : table()) {
        // at() throws on a missing name, which holds as long as Add remains the one place that
        // fills both maps.
        const Initial& v = initial().at(name);
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Object references go back to empty, whatever they held at registration. For the
                // rest, T is the type Add stored, so std::get finds its alternative.
                if constexpr (std::is_same_v<T, Ref<GameObject>>)
                    *p = nullptr;
                else
                    *p = std::get<T>(v);
            },
            slot);
    }
}

// Returns nullptr for an unknown name, for a static of another type and for an empty reference
// alike.
GameObject* Statics::GetObject(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return nullptr;
    auto* slot = std::get_if<Ref<GameObject>*>(&it->second);
    return slot ? (*slot)->get() : nullptr;
}

// Assigns the pointer directly, without the path lookup Set does; false means the name is unknown
// or not an object static.
bool Statics::SetObject(const std::string& name, GameObject* object) {
    auto it = table().find(name);
    if (it == table().end()) return false;
    auto* slot = std::get_if<Ref<GameObject>*>(&it->second);
    if (!slot) return false;
    **slot = object;
    return true;
}

// On an unknown name `out` is left untouched. An empty object reference still returns true, with a
// default Data.
bool Statics::Get(const std::string& name, Data& out) {
    auto it = table().find(name);
    if (it == table().end()) return false;
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Ref<GameObject>>) {
                GameObject* o = p->get();
                out = o ? Data(ObjectPath(*o)) : Data();
            } else if constexpr (std::is_same_v<T, std::string>)
                out = Data(*p);
            else if constexpr (std::is_same_v<T, bool>)
                out = Data(*p);
            else if constexpr (std::is_same_v<T, int>)
                out = Data(static_cast<int64_t>(*p));
            else
                out = Data(static_cast<double>(*p));
        },
        it->second);
    return true;
}

// The type must match the static: a string "5" is refused by an int static. A refused value leaves
// the old one in place.
bool Statics::Set(const std::string& name, const Data& value, std::string* error) {
    auto it = table().find(name);
    if (it == table().end()) {
        if (error) *error = "unknown static '" + name + "'";
        return false;
    }
    bool ok = true;
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Ref<GameObject>>) {
                // nil clears; a path names an active object of the current engine.
                if (value.isNull()) {
                    *p = nullptr;
                } else {
                    Engine* engine = Engine::Current();
                    // With no current engine, or a value that is not a string, this gives nullptr
                    // and so ends in the same error as a path that finds nothing.
                    GameObject* o = (engine && value.isString()) ? engine->Find(value.asString()) : nullptr;
                    ok = o != nullptr;
                    if (ok) *p = o;
                }
            } else if constexpr (std::is_same_v<T, std::string>) {
                ok = value.isString();
                if (ok) *p = value.asString();
            } else if constexpr (std::is_same_v<T, bool>) {
                ok = value.isBool();
                if (ok) *p = value.asBool();
            } else if constexpr (std::is_same_v<T, int>) {
                ok = value.isNumber();
                if (ok) *p = static_cast<int>(value.asInt());
            } else {
                // Reached by float and double, the two types left over; T narrows the double for a
                // float.
                ok = value.isNumber();
                if (ok) *p = static_cast<T>(value.asDouble());
            }
        },
        it->second);
    if (!ok && error)
        *error = std::holds_alternative<Ref<GameObject>*>(it->second)
                     ? "static '" + name + "' takes an active object's path or nil, not " + value.describe()
                     : "static '" + name + "' does not take " + value.kindName();
    return ok;
}

// Names come out in the map's sorted order, not in order of registration.
std::vector<std::string> Statics::Names() {
    std::vector<std::string> out;
    for (auto& [k, _] : table()) out.push_back(k);
    return out;
}

}  // namespace vex
