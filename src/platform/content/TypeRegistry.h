// The component registry: every component type registers its name, a
// factory, the fields scene data may fill ("set in the scene editor") and the
// methods that buttons, animation events and automation scripts may call.
//
//     VEX_COMPONENT(SaveGame, Component) {
//         t.field("statusLabel", &SaveGame::statusLabel);
//         t.method("uiButtonExitGame", &SaveGame::uiButtonExitGame);
//     }
//
// Field values arrive as Data (from JSON or a script) and are converted by
// FieldCodec<T>; a module may add codecs for its own field types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Data.h"
#include "platform/scene/Component.h"

namespace vex {

struct FieldInfo {
    std::string name;
    std::string kind;  // readable type for messages and docs
    // Fills the field; false with ctx.error set when the value does not fit.
    std::function<bool(Component&, const Data&, LoadContext&)> load;
    std::function<Data(const Component&)> get;
    std::function<void(const Component& src, Component& dst, const Remap&)> copy;
    // Set for binding and event fields: adds the field's bindings to `out`.
    std::function<void(const Component&, std::vector<const Binding*>& out)> bindings;
};

enum class ArgKind { None, Bool, Int, Float, Text };
const char* ArgKindName(ArgKind k);

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<Data(Component&, const Data&)> call;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    std::unique_ptr<Component> make() const { return factory_ ? factory_() : nullptr; }
    unsigned callbackMask() const { return callbacks_; }
    // The class record of the components it makes.
    const ComponentClass& componentClass() const { return *class_; }
    // Own fields and methods first, then the base type's.
    const FieldInfo* findField(const std::string& name) const;
    const MethodInfo* findMethod(const std::string& name) const;
    std::vector<const FieldInfo*> allFields() const;
    std::vector<const MethodInfo*> allMethods() const;
    void copyFields(const Component& src, Component& dst, const Remap& remap) const;
    bool isA(const std::string& typeName) const;

private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    friend struct ComponentRegistration;
    friend class TypeRegistry;
    std::string name_;
    std::string baseName_;
    const TypeInfo* base_ = nullptr;
    std::function<std::unique_ptr<Component>()> factory_;
    std::type_index cppType_ = typeid(void);
    const ComponentClass* class_ = nullptr;
    unsigned callbacks_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* FindByInstance(const Component& c);
    static std::vector<const TypeInfo*> All();
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Calls a registered method by name on the first component of that type on
// `object`, for what really is data (automation scripts, tools). Returns nil
// and sets *found = false when the object, component or method is missing;
// each such miss is logged once per name.
Data CallMethod(GameObject* object, const std::string& component, const std::string& method, const Data& arg = Data(),
                bool* found = nullptr);
// Reads or writes a registered field by name; false when missing or the value does not fit.
bool GetField(Component& c, const std::string& field, Data& out);
bool SetField(Component& c, const std::string& field, const Data& value, std::string* error = nullptr);

namespace detail {
template <class A>
ArgKind argKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else {
        static_assert(std::is_same_v<D, std::string>, "bound methods take at most one bool, number or text");
        return ArgKind::Text;
    }
}
template <class A>
std::decay_t<A> argFrom(const Data& d) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return d.asBool();
    else if constexpr (std::is_integral_v<D>)
        return static_cast<D>(d.isDouble() ? d.asDouble() : d.asInt());
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(d.asDouble());
    else
        return d.isString() ? d.asString() : d.describe();
}
template <class F>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
    using Result = R;
    static constexpr int arity = 0;
};
template <class C, class R>
struct MethodTraits<R (C::*)() const> {
    using Result = R;
    static constexpr int arity = 0;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
    using Result = R;
    using Arg = A;
    static constexpr int arity = 1;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A) const> {
    using Result = R;
    using Arg = A;
    static constexpr int arity = 1;
};
template <class R>
Data resultOf(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, std::string>)
        return Data(r);
    else if constexpr (std::is_integral_v<D>)
        return Data(static_cast<int64_t>(r));
    else if constexpr (std::is_floating_point_v<D>)
        return Data(static_cast<double>(r));
    else
        return Data();
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field filled from scene data and readable by scripts.
    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<F>::kind();
        f.load = [member](Component& c, const Data& d, LoadContext& ctx) {
            return FieldCodec<F>::load(static_cast<T&>(c).*member, d, ctx);
        };
        f.get = [member](const Component& c) { return FieldCodec<F>::save(static_cast<const T&>(c).*member); };
        f.copy = [member](const Component& src, Component& dst, const Remap& remap) {
            FieldCodec<F>::copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, remap);
        };
        if constexpr (std::is_same_v<F, Binding>)
            f.bindings = [member](const Component& c, std::vector<const Binding*>& out) {
                out.push_back(&(static_cast<const T&>(c).*member));
            };
        else if constexpr (std::is_same_v<F, Event>)
            f.bindings = [member](const Component& c, std::vector<const Binding*>& out) {
                for (const Binding& b : static_cast<const T&>(c).*member) out.push_back(&b);
            };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // A method that bindings and scripts may call: no argument or one bool, number or text.
    template <class Fn>
    TypeBuilder& method(const std::string& name, Fn fn) {
        using Traits = detail::MethodTraits<Fn>;
        using R = typename Traits::Result;
        MethodInfo m;
        m.name = name;
        if constexpr (Traits::arity == 1) {
            using A = typename Traits::Arg;
            m.arg = detail::argKindOf<A>();
            m.call = [fn](Component& c, const Data& arg) -> Data {
                if constexpr (std::is_void_v<R>) {
                    (static_cast<T&>(c).*fn)(detail::argFrom<A>(arg));
                    return Data();
                } else {
                    return detail::resultOf((static_cast<T&>(c).*fn)(detail::argFrom<A>(arg)));
                }
            };
        } else {
            m.call = [fn](Component& c, const Data&) -> Data {
                if constexpr (std::is_void_v<R>) {
                    (static_cast<T&>(c).*fn)();
                    return Data();
                } else {
                    return detail::resultOf((static_cast<T&>(c).*fn)());
                }
            };
        }
        info_.methods_.push_back(std::move(m));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
struct ComponentRegistration {
    ComponentRegistration(const char* name, const char* baseName, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name_ = name;
        info->baseName_ = baseName;
        if constexpr (std::is_abstract_v<T>)
            info->factory_ = nullptr;
        else
            info->factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->cppType_ = typeid(T);
        info->class_ = &ComponentClass::For<T>();
        info->callbacks_ = CallbackMaskOf<T>();
        TypeInfo& stored = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> builder(stored);
        describe(builder);
    }
};

}  // namespace vex

// Registers component class T (declared in the enclosing namespace) with its base's registered name.
#define VEX_COMPONENT(T, BASE)                                                                     \
    static void vexDescribe_##T(::vex::TypeBuilder<T>& t);                                         \
    static const ::vex::ComponentRegistration<T> vexRegistration_##T(#T, #BASE, &vexDescribe_##T); \
    static void vexDescribe_##T([[maybe_unused]] ::vex::TypeBuilder<T>& t)
