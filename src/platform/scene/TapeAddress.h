// How the tape names an object: its path from a root and which of the
// objects with that path it is, so a replay finds the same object again
// where names repeat ("Soldier(Clone)").
#pragma once

#include "platform/core/Data.h"

namespace vex {

class Engine;
class GameObject;

// [path, n]: the n-th object (from 0) with that path in the engine's
// depth-first order, inactive objects included.
Data TapeAddress(const GameObject& object);
// The object at that address, or null.
GameObject* ResolveTapeAddress(const Engine& engine, const Data& address);

}  // namespace vex
