// The NPC record carried by every character motor. The NPC agent owns what
// the flags mean; the motor only copies the two tied-to-a-chair flags into
// its animator. Scene data and scripts write it as an object with any subset
// of its keys: {"canBark": false, "isArrested": true}.
#pragma once

#include "platform/content/FieldCodec.h"

namespace vex {

struct AIVariables {
    bool canBark = true;
    bool isNormal = true;
    bool isArrested = false;
    bool isFollwoing = false;
    bool isCurrentlyArrestedWalking = false;
    bool sitPoseTiedUpOnChair = false;
    bool sitPoseTiedUpOnChairLegSpread = false;
    bool aiMustNotWalkAutomatically = false;
};

template <>
struct FieldCodec<AIVariables> {
    static std::string kind() { return "AI variables"; }
    // Only the keys given change; an unknown key is an error.
    static bool load(AIVariables& v, const Data& d, LoadContext& ctx);
    static Data save(const AIVariables& v);
    static void copy(const AIVariables& s, AIVariables& d, const Remap&) { d = s; }
};

}  // namespace vex
