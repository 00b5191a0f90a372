// A small value tree: the form in which content files, automation scripts and
// editor bindings hand values to components. Kept free of any JSON library so
// that component headers stay cheap to compile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vex {

namespace data_detail {
// The shared blocks that hold a tree's lists come from blocks of one size kept for reuse on each
// thread (a content file makes thousands of them; the general heap's first allocations are
// slow). Builds with a sanitizer take them from the heap, so it sees every one.
void* TakeBlock(std::size_t bytes);
void GiveBlock(void* block, std::size_t bytes);

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};
}  // namespace data_detail

class Data {
public:
    using Array = std::vector<Data>;
    using Object = std::vector<std::pair<std::string, Data>>;  // keys in file order

    Data() = default;
    Data(std::nullptr_t) {}
    Data(bool b) : v_(b) {}
    Data(int i) : v_(static_cast<int64_t>(i)) {}
    Data(int64_t i) : v_(i) {}
    Data(float f) : v_(static_cast<double>(f)) {}
    Data(double d) : v_(d) {}
    Data(const char* s) : v_(std::string(s)) {}
    Data(std::string s) : v_(std::move(s)) {}
    Data(Array a) : v_(std::allocate_shared<Array>(data_detail::BlockAllocator<Array>{}, std::move(a))) {}
    Data(Object o) : v_(std::allocate_shared<Object>(data_detail::BlockAllocator<Object>{}, std::move(o))) {}

    bool isNull() const { return v_.index() == 0; }
    bool isBool() const { return v_.index() == 1; }
    bool isInt() const { return v_.index() == 2; }
    bool isDouble() const { return v_.index() == 3; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return v_.index() == 4; }
    bool isArray() const { return v_.index() == 5; }
    bool isObject() const { return v_.index() == 6; }

    bool asBool() const { return isBool() ? std::get<bool>(v_) : (isNumber() && asDouble() != 0.0); }
    int64_t asInt() const {
        return isInt() ? std::get<int64_t>(v_) : isDouble() ? static_cast<int64_t>(std::get<double>(v_)) : 0;
    }
    double asDouble() const {
        return isDouble() ? std::get<double>(v_) : isInt() ? static_cast<double>(std::get<int64_t>(v_)) : 0.0;
    }
    // The value, or an empty one of the kind asked for.
    const std::string& asString() const { return isString() ? std::get<std::string>(v_) : kNoText; }
    const Array& asArray() const { return isArray() ? *std::get<std::shared_ptr<Array>>(v_) : kNoArray; }
    const Object& asObject() const { return isObject() ? *std::get<std::shared_ptr<Object>>(v_) : kNoObject; }

    // Member of an object, or nullptr.
    const Data* find(std::string_view key) const;

    // "null", "bool", "number", "text", "list", "object": for error messages.
    const char* kindName() const;
    // Short readable form for messages and logs.
    std::string describe() const;

private:
    static const std::string kNoText;
    static const Array kNoArray;
    static const Object kNoObject;
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>>
        v_;
};

}  // namespace vex
