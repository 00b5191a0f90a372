/*
 * Serves the shared blocks of a tree's lists and objects from per-thread free lists, and gives
 * Data its key lookup and text forms. TakeBlock first reuses a block given back, then cuts one
 * from the current chunk, and only then asks the heap for a new chunk. GiveBlock must get the same
 * byte count as TakeBlock did, since that count alone picks the free list or the heap.
 */
#include "platform/core/Data.h"

#include "platform/core/Format.h"

namespace vex {

namespace data_detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// A request for 40 bytes falls in class (40 + 15) / 16 = 3 and gets a block of 48.
constexpr std::size_t kStep = 16;      // sizes are kept in classes of 16 bytes
constexpr std::size_t kLargest = 128;  // larger blocks come from the heap
constexpr std::size_t kChunk = 16384;  // blocks are cut from chunks of this size, never freed

struct Pool {
    // A free block's first bytes hold the pointer to the next one, so the lists need no memory of
    // their own.
    void* free[kLargest / kStep + 1] = {};  // a list threaded through the blocks given back
    char* next = nullptr;
    char* end = nullptr;
};
thread_local Pool t_pool;

}  // namespace

void* TakeBlock(std::size_t bytes) {
    if (!kPooled || bytes > kLargest) return ::operator new(bytes);
    const std::size_t cls = (bytes + kStep - 1) / kStep;
    Pool& pool = t_pool;
    if (void* block = pool.free[cls]) {
        pool.free[cls] = *static_cast<void**>(block);
        return block;
    }
    const std::size_t size = cls * kStep;
    // A rest too small for this block is left unused when the new chunk replaces it.
    if (static_cast<std::size_t>(pool.end - pool.next) < size) {
        pool.next = static_cast<char*>(::operator new(kChunk));
        pool.end = pool.next + kChunk;
    }
    void* block = pool.next;
    pool.next += size;
    return block;
}

void GiveBlock(void* block, std::size_t bytes) {
    if (!kPooled || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    // Kept by the thread that gives it back, for its next block of the same class.
    const std::size_t cls = (bytes + kStep - 1) / kStep;
    *static_cast<void**>(block) = t_pool.free[cls];
    t_pool.free[cls] = block;
}

}  // namespace data_detail

// The as...() readers return these by reference on a kind mismatch, so they must outlive the call.
const std::string Data::kNoText;
const Data::Array Data::kNoArray;
const Data::Object Data::kNoObject;

// A linear search in file order: of duplicate keys the first wins. The pointer is good only while
// the object's vector lives unchanged.
const Data* Data::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : *std::get<std::shared_ptr<Object>>(v_))
        if (k == key) return &v;
    return nullptr;
}

const char* Data::kindName() const {
    // Case numbers are positions in the v_ variant; reordering its types means renumbering here,
    // in describe and in the is...() tests.
    switch (v_.index()) {
        case 0:
            return "null";
        case 1:
            return "bool";
        case 2:
        case 3:
            return "number";
        case 4:
            return "text";
        case 5:
            return "list";
        default:
            return "object";
    }
}

std::string Data::describe() const {
    switch (v_.index()) {
        case 0:
            return "nil";
        case 1:
            return asBool() ? "true" : "false";
        case 2:
            return std::to_string(asInt());
        case 3:
            return FormatDouble(asDouble());
        case 4:
            return asString();
        case 5: {
            std::string s = "[";
            for (size_t i = 0; i < asArray().size(); ++i) s += (i ? ", " : "") + asArray()[i].describe();
            return s + "]";
        }
        default: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : asObject()) {
                s += (first ? "" : ", ") + k + ": " + v.describe();
                first = false;
            }
            return s + "}";
        }
    }
}

}  // namespace vex
