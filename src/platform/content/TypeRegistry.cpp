/*
 * Keeps the process-wide table of component types and does the name-based work built on it:
 * filling, reading and copying fields, and calling methods from bindings, events and scripts.
 * Registrations enter through TypeRegistry::Add, which also links a type to its base, and later
 * lookups walk that base chain from the most derived type upwards. Loading a binding checks its
 * component, method and argument against the table at once, while its target object is resolved
 * through the LoadContext. Invoke and CallMethod look the component and method up again by name at
 * call time. Types must be registered before content that names them is loaded.
 */
#include "platform/content/TypeRegistry.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/core/Fatal.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {
// Two indexes over the same TypeInfo objects: byName owns them and byType only borrows. Nothing
// here erases an entry, so the pointers handed out stay valid while the registry lives.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
// A local static is built on first use, so registrations run by static initializers in other
// source files find a constructed registry whatever the initialization order.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "none";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Text:
            return "text";
    }
    return "?";
}

// The name, base name and C++ type must be set before this call, because they are the keys and
// links used here. The returned reference stays good after the move into the map, since only the
// pointer moves, and the registration then adds fields and methods through it.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& r = registry();
    TypeInfo* raw = info.get();
    // Two registrations under one name would make scenes silently build the
    // one registered last: refuse to start instead.
    if (r.byName.count(raw->name_)) Fatal("component type '" + raw->name_ + "' is registered twice");
    r.byType[raw->cppType_] = raw;
    r.byName[raw->name_] = std::move(info);
    // Link bases now that this name exists; others link when they arrive.
    for (auto& [_, t] : r.byName) {
        // Static initializers of different source files run in no fixed order, so a derived type
        // may arrive before its base. If B with base A comes first, B stays unlinked; adding A
        // rescans the table and links B. "Component" is the root and is not looked up, which ends
        // the chain with a null base.
        if (!t->base_ && t->baseName_ != "Component" && !t->baseName_.empty()) {
            auto b = r.byName.find(t->baseName_);
            if (b != r.byName.end()) t->base_ = b->second.get();
        }
    }
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

// typeid on a reference gives the object's dynamic type, and only an exact match counts: an
// unregistered subclass of a registered type yields nullptr.
const TypeInfo* TypeRegistry::FindByInstance(const Component& c) {
    auto& r = registry();
    auto it = r.byType.find(std::type_index(typeid(c)));
    return it == r.byType.end() ? nullptr : it->second;
}

// The order is alphabetical by registered name, because the map is sorted, and not the order of
// registration.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [_, t] : registry().byName) out.push_back(t.get());
    return out;
}

// The search starts at the most derived type, so a field there hides one of the same name in a
// base. The pointer refers into the fields_ vector and would dangle if more fields were added
// later.
const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& f : t->fields_)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& m : t->methods_)
            if (m.name == n) return &m;
    return nullptr;
}

// Hidden base fields are not filtered out: a name registered in both a type and its base appears
// twice, the derived one first.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& f : t->fields_) out.push_back(&f);
    return out;
}

std::vector<const MethodInfo*> TypeInfo::allMethods() const {
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& m : t->methods_) out.push_back(&m);
    return out;
}

// Both components must be of this type or derived from it, because the registered copy functions
// cast without checking.
void TypeInfo::copyFields(const Component& src, Component& dst, const Remap& remap) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& f : t->fields_) f.copy(src, dst, remap);
}

// True for the type's own name too. "Component" is never linked as a base, so asking for it does
// not succeed by way of the chain.
bool TypeInfo::isA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t->name_ == typeName) return true;
    return false;
}

std::string RegisteredName(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? std::string("component") : it->second->name();
}

// Walks up the parents and prepends each name: "gun" under "hand" under "player" gives
// "player/hand/gun". Siblings with equal names share one path, so a path need not be unique.
std::string ObjectPath(const GameObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// The list length must be exactly n. Elements are written as they are checked, so [1, 2, "x"] with
// n = 3 has already changed out[0] and out[1] when it fails.
bool LoadFloats(const Data& d, float* out, size_t n, LoadContext& ctx) {
    if (!d.isArray() || d.asArray().size() != n)
        return ctx.fail("expected a list of " + std::to_string(n) + " numbers, got " + d.describe());
    for (size_t i = 0; i < n; ++i) {
        if (!d.asArray()[i].isNumber()) return ctx.fail("expected numbers, got " + d.describe());
        out[i] = static_cast<float>(d.asArray()[i].asDouble());
    }
    return true;
}

// Accepts text or a list of numbers. The colour is assigned only after the whole value has passed,
// so a failed load leaves c as it was.
bool FieldCodec<Color>::load(Color& c, const Data& d, LoadContext& ctx) {
    if (d.isString()) {
        const std::string& s = d.asString();
        // "#rrggbb" or "#rrggbbaa": pairs of hexadecimal digits.
        unsigned v[4] = {0, 0, 0, 255};
        const auto digit = [](char x) -> int {
            if (x >= '0' && x <= '9') return x - '0';
            if (x >= 'a' && x <= 'f') return x - 'a' + 10;
            if (x >= 'A' && x <= 'F') return x - 'A' + 10;
            return -1;
        };
        // Only these two lengths are let through, which keeps the loop below within the four slots
        // of v.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // Pair i sits at positions 1 + 2i and 2 + 2i; with nine characters the last pair is i = 3
        // at 7 and 8. A bad digit clears ok and ends the loop, so the value computed from -1 is
        // not used.
        for (std::size_t i = 0; ok && 1 + 2 * i < s.size(); ++i) {
            const int hi = digit(s[1 + 2 * i]), lo = digit(s[2 + 2 * i]);
            ok = hi >= 0 && lo >= 0;
            v[i] = static_cast<unsigned>(hi * 16 + lo);
        }
        if (!ok) return ctx.fail("expected a colour \"#rrggbb\", got " + s);
        // "#ff8000" gives 255, 128, 0 and the default alpha 255, which become 1.0, about 0.502,
        // 0.0 and 1.0.
        c = Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    if (d.isArray() && (d.asArray().size() == 3 || d.asArray().size() == 4)) {
        // Alpha stays 1 when only three numbers are given. The numbers are not range-checked here,
        // so values above 1 pass.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < d.asArray().size(); ++i) {
            if (!d.asArray()[i].isNumber()) return ctx.fail("expected colour numbers, got " + d.describe());
            v[i] = static_cast<float>(d.asArray()[i].asDouble());
        }
        c = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    return ctx.fail("expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + d.describe());
}

/* [SECTION] bindings */

static bool argFits(ArgKind k, const Data& d) {
    // Null fits every kind: it means the binding fixes no argument, which lets InvokeEvent supply
    // the event's value. A method without an argument accepts nothing but null.
    switch (k) {
        case ArgKind::None:
            return d.isNull();
        case ArgKind::Bool:
            return d.isBool() || d.isNull();
        case ArgKind::Int:
            return d.isInt() || d.isNull();
        case ArgKind::Float:
            return d.isNumber() || d.isNull();
        case ArgKind::Text:
            return d.isString() || d.isNull();
    }
    return false;
}

bool FieldCodec<Binding>::load(Binding& b, const Data& d, LoadContext& ctx) {
    if (!d.isObject()) return ctx.fail(std::string("expected a binding object, got ") + d.kindName());
    // Unknown keys are refused, so a misspelt "arg" is reported instead of being silently dropped.
    for (auto& [k, _] : d.asObject())
        if (k != "target" && k != "component" && k != "method" && k != "arg")
            return ctx.fail("unknown binding key '" + k + "'");
    const Data* target = d.find("target");
    const Data* comp = d.find("component");
    const Data* method = d.find("method");
    if (!target || !target->isString() || !comp || !comp->isString() || !method || !method->isString())
        return ctx.fail("a binding needs text keys target, component and method");
    const TypeInfo* type = TypeRegistry::Find(comp->asString());
    if (!type) return ctx.fail("binding names unknown component '" + comp->asString() + "'");
    const MethodInfo* m = type->findMethod(method->asString());
    if (!m) return ctx.fail("component '" + comp->asString() + "' has no bindable method '" + method->asString() + "'");
    const Data arg = d.find("arg") ? *d.find("arg") : Data();
    if (!argFits(m->arg, arg))
        return ctx.fail("method '" + method->asString() + "' takes " + ArgKindName(m->arg) + ", binding gives " +
                        arg.kindName());
    b.component = comp->asString();
    b.method = method->asString();
    b.arg = arg;
    b.targetPath = target->asString();
    Binding* out = &b;
    const std::string compName = b.component;
    // A context may keep this callback for later, so it captures the component name by value. The
    // binding itself is held by pointer and must stay at its address until the callback has run.
    ctx.resolveObject(target->asString(), [out, compName](GameObject& o, std::string& err) {
        if (!o.GetComponent(compName)) {
            err = "binding target '" + ObjectPath(o) + "' has no " + compName;
            return false;
        }
        out->target = &o;
        return true;
    });
    // True means only that the binding's own data is valid; a target that cannot be resolved is
    // reported through the context.
    return true;
}

// A live target is written with its current path, so renaming or moving it is reflected; otherwise
// the path from loading is kept.
Data FieldCodec<Binding>::save(const Binding& b) {
    Data::Object o;
    o.emplace_back("target", b.target ? Data(ObjectPath(*b.target)) : Data(b.targetPath));
    o.emplace_back("component", b.component);
    o.emplace_back("method", b.method);
    if (!b.arg.isNull()) o.emplace_back("arg", b.arg);
    return Data(std::move(o));
}

Data Binding::Invoke() const {
    // Each way of missing is logged once per binding, not at every press or frame.
    GameObject* o = target.get();
    if (!o) {
        LogOnce("binding " + component + "." + method + ": target '" + targetPath + "' is gone");
        return Data();
    }
    Component* c = o->GetComponent(component);
    if (!c || !c->type()) {
        LogOnce("binding " + component + "." + method + ": '" + ObjectPath(*o) + "' has no " + component);
        return Data();
    }
    const MethodInfo* m = c->type()->findMethod(method);
    if (!m) {
        LogOnce("binding " + component + "." + method + ": " + component + " has no method " + method);
        return Data();
    }
    return m->call(*c, arg);
}

// Follows the same steps as Binding::Invoke, but found lets the caller tell a miss from a method
// that returned nil. It turns true just before the call.
Data CallMethod(GameObject* object, const std::string& component, const std::string& method, const Data& arg,
                bool* found) {
    if (found) *found = false;
    const std::string call = component + "." + method;
    if (!object) {
        LogOnce("call " + call + ": no object");
        return Data();
    }
    Component* c = object->GetComponent(component);
    if (!c || !c->type()) {
        LogOnce("call " + call + ": '" + ObjectPath(*object) + "' has no " + component);
        return Data();
    }
    const MethodInfo* m = c->type()->findMethod(method);
    if (!m) {
        LogOnce("call " + call + ": " + component + " has no method " + method);
        return Data();
    }
    if (found) *found = true;
    return m->call(*c, arg);
}

// On false, out is left untouched.
bool GetField(Component& c, const std::string& field, Data& out) {
    if (!c.type()) return false;
    const FieldInfo* f = c.type()->findField(field);
    if (!f) return false;
    out = f->get(c);
    return true;
}

namespace {
// Live changes resolve references at once against the running world.
class LiveContext : public LoadContext {
public:
    explicit LiveContext(Engine& e) : engine(e) {}
    void resolveObject(const std::string& path, Apply apply) override {
        GameObject* o = engine.Find(path);
        if (!o) o = engine.FindAny(path);
        if (!o) {
            // The first error is kept, so a later failure in the same load does not hide it.
            if (error.empty()) error = "object '" + path + "' not found";
            return;
        }
        std::string err;
        if (!apply(*o, err) && error.empty()) error = err;
    }
    Engine& engine;
};
}  // namespace

bool SetField(Component& c, const std::string& field, const Data& value, std::string* error) {
    if (!c.type()) return false;
    const FieldInfo* f = c.type()->findField(field);
    if (!f) {
        if (error) *error = c.typeName() + " has no field '" + field + "'";
        return false;
    }
    LiveContext ctx(c.engine());
    // Both tests are needed: a codec can return true while resolving an object reference has only
    // filled ctx.error.
    if (!f->load(c, value, ctx) || !ctx.error.empty()) {
        if (error) *error = c.typeName() + "." + field + ": " + ctx.error;
        return false;
    }
    return true;
}

void InvokeEvent(const Event& event, const Data& value) {
    // Copy: a listener may change the event (a button rebinding itself).
    const Event listeners = event;
    for (const Binding& b : listeners) {
        // A fixed argument wins over the event's value. With value 0.5, a binding whose arg is 3
        // still passes 3, and one without arg passes 0.5. A method that takes no argument ignores
        // it.
        if (!value.isNull() && b.arg.isNull()) {
            Binding dynamicCall = b;
            dynamicCall.arg = value;
            dynamicCall.Invoke();
        } else {
            b.Invoke();
        }
    }
}

}  // namespace vex
