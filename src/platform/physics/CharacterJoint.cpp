// CharacterJoint: a cone-twist limit between two bodies of a ragdoll, built
// by the world once both bodies exist.
#include "platform/physics/CharacterJoint.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vex {

// Keys that are absent leave their member as it was, so an empty object is accepted and changes
// nothing. An unknown key fails the load instead of being skipped, so a misspelt name is noticed.
// On failure, members read before the bad key keep their new values.
bool FieldCodec<SoftJointLimitSpring>::load(SoftJointLimitSpring& s, const Data& d, LoadContext& ctx) {
    if (!d.isObject()) return ctx.fail(std::string("expected {\"spring\", \"damper\"}, got ") + d.kindName());
    for (auto& [k, v] : d.asObject()) {
        if (k == "spring") {
            if (!FieldCodec<float>::load(s.spring, v, ctx)) return false;
        } else if (k == "damper") {
            if (!FieldCodec<float>::load(s.damper, v, ctx)) return false;
        } else {
            return ctx.fail("unknown limit spring key '" + k + "'");
        }
    }
    return true;
}

// Writes both members even when they are zero, under the same two keys that load() accepts.
Data FieldCodec<SoftJointLimitSpring>::save(const SoftJointLimitSpring& s) {
    return Data(
        Data::Object{{"spring", Data(static_cast<double>(s.spring))}, {"damper", Data(static_cast<double>(s.damper))}});
}

// A joint that OnDisable already took out reaches remove() a second time here, so remove() has to
// accept a joint it no longer holds.
CharacterJoint::~CharacterJoint() {
    // Also when torn down without OnDisable (engine shutdown).
    if (auto* w = gameObject().engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

// Searches this object only, not its ancestors as a collider does, and does so again at every
// call.
Rigidbody* CharacterJoint::body() const { return gameObject().GetComponent<Rigidbody>(); }

void CharacterJoint::OnEnable() { engine().system<PhysicsWorld>().add(*this); }

void CharacterJoint::OnDisable() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

// The quoted names are the keys in scene files, so renaming one breaks the scenes that use it.
VEX_COMPONENT(CharacterJoint, Component) {
    t.field("connectedBody", &CharacterJoint::connectedBody);
    t.field("anchor", &CharacterJoint::anchor);
    t.field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.field("swing1Limit", &CharacterJoint::swing1Limit);
    t.field("swing2Limit", &CharacterJoint::swing2Limit);
    t.field("swingLimitSpring", &CharacterJoint::swingLimitSpring);
    t.field("enablePreprocessing", &CharacterJoint::enablePreprocessing);
    t.field("enableCollision", &CharacterJoint::enableCollision);
}

}  // namespace vex
