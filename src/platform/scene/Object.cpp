/*
 * Numbers objects from 1 and clears the shared life flag on destruction.
 */
#include "platform/scene/Object.h"

#include <atomic>

namespace vex {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<bool>(true)), id_(g_nextId++) {}
Object::~Object() { *life_ = false; }

}  // namespace vex
