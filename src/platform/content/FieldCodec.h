// Conversions between Data (content files, scripts) and component field types.
// Specialise FieldCodec<T> for a new field type: kind(), load(), save(), copy().
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Data.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

namespace vex {

// What a loader offers the codecs: error text and object references that are
// resolved once the whole file is built (or at once for live changes).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    std::string error;
    // `apply` runs with the object at `path`; it returns false with `err` set
    // when the object does not fit (for example lacks a component).
    using Apply = std::function<bool(GameObject&, std::string& err)>;
    virtual void resolveObject(const std::string& path, Apply apply) = 0;
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

// The registered name of a component class, for messages ("Text", "Button" ...).
std::string RegisteredName(std::type_index type);
// A readable path of an object: names from its root joined with '/'.
std::string ObjectPath(const GameObject& o);

using Remap = std::function<Object*(const Object*)>;

// Optional names for enum fields: specialise with a static names() list in value order.
template <class E>
struct EnumNames {
    static std::vector<std::string> names() { return {}; }
};

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static std::string kind() {
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_integral_v<T>)
            return "int";
        else
            return "float";
    }
    static bool load(T& field, const Data& d, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!d.isBool()) return ctx.fail(std::string("expected bool, got ") + d.kindName());
            field = d.asBool();
        } else if constexpr (std::is_integral_v<T>) {
            if (!d.isInt()) {
                if (d.isDouble() && d.asDouble() == static_cast<double>(static_cast<int64_t>(d.asDouble())))
                    field = static_cast<T>(d.asDouble());
                else
                    return ctx.fail(std::string("expected whole number, got ") + d.kindName() + " " + d.describe());
            } else {
                field = static_cast<T>(d.asInt());
            }
        } else {
            if (!d.isNumber()) return ctx.fail(std::string("expected number, got ") + d.kindName());
            field = static_cast<T>(d.asDouble());
        }
        return true;
    }
    static Data save(const T& field) {
        if constexpr (std::is_same_v<T, bool>)
            return Data(field);
        else if constexpr (std::is_integral_v<T>)
            return Data(static_cast<int64_t>(field));
        else
            return Data(static_cast<double>(field));
    }
    static void copy(const T& src, T& dst, const Remap&) { dst = src; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum"; }
    static bool load(E& field, const Data& d, LoadContext& ctx) {
        static const auto names = EnumNames<E>::names();  // a fixed list, made once
        if (d.isInt()) {
            field = static_cast<E>(d.asInt());
            return true;
        }
        if (d.isString())
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == d.asString()) {
                    field = static_cast<E>(i);
                    return true;
                }
        std::string allowed;
        for (auto& n : names) allowed += (allowed.empty() ? "" : ", ") + n;
        return ctx.fail("expected one of [" + allowed + "], got " + d.describe());
    }
    static Data save(const E& field) {
        const auto names = EnumNames<E>::names();
        const auto i = static_cast<size_t>(field);
        if (i < names.size()) return Data(names[i]);
        return Data(static_cast<int64_t>(field));
    }
    static void copy(const E& src, E& dst, const Remap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "text"; }
    static bool load(std::string& field, const Data& d, LoadContext& ctx) {
        if (!d.isString()) return ctx.fail(std::string("expected text, got ") + d.kindName());
        field = d.asString();
        return true;
    }
    static Data save(const std::string& field) { return Data(field); }
    static void copy(const std::string& src, std::string& dst, const Remap&) { dst = src; }
};

bool LoadFloats(const Data& d, float* out, size_t n, LoadContext& ctx);

template <>
struct FieldCodec<Vector3> {
    static std::string kind() { return "vector3"; }
    static bool load(Vector3& v, const Data& d, LoadContext& ctx) { return LoadFloats(d, &v.x, 3, ctx); }
    static Data save(const Vector3& v) { return Data(Data::Array{v.x, v.y, v.z}); }
    static void copy(const Vector3& s, Vector3& d, const Remap&) { d = s; }
};

template <>
struct FieldCodec<Vector2> {
    static std::string kind() { return "vector2"; }
    static bool load(Vector2& v, const Data& d, LoadContext& ctx) { return LoadFloats(d, &v.x, 2, ctx); }
    static Data save(const Vector2& v) { return Data(Data::Array{v.x, v.y}); }
    static void copy(const Vector2& s, Vector2& d, const Remap&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static std::string kind() { return "color"; }
    static bool load(Color& c, const Data& d, LoadContext& ctx);
    static Data save(const Color& c) { return Data(Data::Array{c.r, c.g, c.b, c.a}); }
    static void copy(const Color& s, Color& d, const Remap&) { d = s; }
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static std::string kind() { return "rotation"; }
    static bool load(Quaternion& q, const Data& d, LoadContext& ctx) {
        Vector3 e;
        if (!LoadFloats(d, &e.x, 3, ctx)) return false;
        q = math::Euler(e);
        return true;
    }
    static Data save(const Quaternion& q) {
        const Vector3 e = math::EulerAngles(q);
        return Data(Data::Array{e.x, e.y, e.z});
    }
    static void copy(const Quaternion& s, Quaternion& d, const Remap&) { d = s; }
};

// References to objects and components: the object's path or name; null for none.
template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string kind() { return "object"; }
    static bool load(Ref<GameObject>& field, const Data& d, LoadContext& ctx) {
        if (d.isNull() || (d.isString() && d.asString().empty())) {
            field = nullptr;
            return true;
        }
        if (!d.isString()) return ctx.fail(std::string("expected an object path, got ") + d.kindName());
        Ref<GameObject>* target = &field;
        ctx.resolveObject(d.asString(), [target](GameObject& o, std::string&) {
            *target = &o;
            return true;
        });
        return true;
    }
    static Data save(const Ref<GameObject>& field) {
        if (auto* o = field.get()) return Data(ObjectPath(*o));
        return Data();
    }
    static void copy(const Ref<GameObject>& s, Ref<GameObject>& d, const Remap& remap) {
        d = static_cast<GameObject*>(remap(s.get()));
    }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string kind() { return "component:" + RegisteredName(typeid(T)); }
    static bool load(Ref<T>& field, const Data& d, LoadContext& ctx) {
        if (d.isNull() || (d.isString() && d.asString().empty())) {
            field = nullptr;
            return true;
        }
        if (!d.isString()) return ctx.fail(std::string("expected an object path, got ") + d.kindName());
        Ref<T>* target = &field;
        ctx.resolveObject(d.asString(), [target](GameObject& o, std::string& err) {
            T* c = o.GetComponent<T>();
            if (!c) {
                err = "object '" + ObjectPath(o) + "' has no " + RegisteredName(typeid(T));
                return false;
            }
            *target = c;
            return true;
        });
        return true;
    }
    static Data save(const Ref<T>& field) {
        if (auto* c = field.get()) return Data(ObjectPath(c->gameObject()));
        return Data();
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const Remap& remap) {
        d = static_cast<T*>(static_cast<Component*>(remap(s.get())));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kind() { return "list<" + FieldCodec<T>::kind() + ">"; }
    static bool load(std::vector<T>& field, const Data& d, LoadContext& ctx) {
        if (!d.isArray()) return ctx.fail(std::string("expected a list, got ") + d.kindName());
        // Reserve first: deferred reference fixups keep pointers into the list.
        field.clear();
        field.reserve(d.asArray().size());
        for (size_t i = 0; i < d.asArray().size(); ++i) {
            field.emplace_back();
            if (!FieldCodec<T>::load(field.back(), d.asArray()[i], ctx)) {
                ctx.error = "item " + std::to_string(i) + ": " + ctx.error;
                return false;
            }
        }
        return true;
    }
    static Data save(const std::vector<T>& field) {
        Data::Array a;
        for (auto& v : field) a.push_back(FieldCodec<T>::save(v));
        return Data(std::move(a));
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const Remap& remap) {
        d.clear();
        d.reserve(s.size());
        for (auto& v : s) {
            d.emplace_back();
            FieldCodec<T>::copy(v, d.back(), remap);
        }
    }
};

// An editor binding: call `method` of component `component` on `target`, with
// one optional argument. Written as
//   {"target": "Canvas/ButtonHeal", "component": "UIOptions", "method": "uiButtonHeal", "arg": 1}
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    Data arg;
    std::string targetPath;  // as written, for messages
    // Calls the method; logs and returns nil when the target or method is gone.
    Data Invoke() const;
};

// Listeners called in order (a button's click, a slider's change ...).
using Event = std::vector<Binding>;
// Calls every binding; `value`, when not null, replaces arguments the content left empty.
void InvokeEvent(const Event& event, const Data& value = Data());

template <>
struct FieldCodec<Binding> {
    static std::string kind() { return "binding"; }
    static bool load(Binding& b, const Data& d, LoadContext& ctx);
    static Data save(const Binding& b);
    static void copy(const Binding& s, Binding& d, const Remap& remap) {
        d = s;
        d.target = static_cast<GameObject*>(remap(s.target.get()));
    }
};

}  // namespace vex
