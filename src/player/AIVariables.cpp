// Reading and writing the NPC record of the motor.
#include "player/AIVariables.h"

#include <utility>

namespace vex {

namespace {
using Member = bool AIVariables::*;
// Both load and save walk this table, so a flag missing from it would be refused as unknown on
// load and left out on save. The strings are the keys used in the data, spelling included, and
// their order is the order of the saved keys.
const std::pair<const char*, Member> kMembers[] = {
    {"canBark", &AIVariables::canBark},
    {"isNormal", &AIVariables::isNormal},
    {"isArrested", &AIVariables::isArrested},
    {"isFollwoing", &AIVariables::isFollwoing},
    {"isCurrentlyArrestedWalking", &AIVariables::isCurrentlyArrestedWalking},
    {"sitPoseTiedUpOnChair", &AIVariables::sitPoseTiedUpOnChair},
    {"sitPoseTiedUpOnChairLegSpread", &AIVariables::sitPoseTiedUpOnChairLegSpread},
    {"aiMustNotWalkAutomatically", &AIVariables::aiMustNotWalkAutomatically},
};
}  // namespace

bool FieldCodec<AIVariables>::load(AIVariables& v, const Data& d, LoadContext& ctx) {
    if (!d.isObject()) return ctx.fail(std::string("expected an object of flags, got ") + d.kindName());
    // Changes go into a copy, so a bad key halfway through leaves v as it was. Flags the object
    // does not mention keep their current values, not their defaults.
    AIVariables next = v;
    for (auto& [key, value] : d.asObject()) {
        bool known = false;
        for (auto& [name, member] : kMembers) {
            if (key != name) continue;
            if (!value.isBool()) return ctx.fail("'" + key + "' must be true or false");
            next.*member = value.asBool();
            known = true;
        }
        if (!known) return ctx.fail("unknown AI variable '" + key + "'");
    }
    v = next;
    return true;
}

Data FieldCodec<AIVariables>::save(const AIVariables& v) {
    Data::Object o;
    for (auto& [name, member] : kMembers) o.emplace_back(name, Data(v.*member));
    return Data(std::move(o));
}

}  // namespace vex
