/*
 * Thins out a map's optional objects once, at their start, by two tests in turn: the level's rules
 * for the object's name, then a random draw.
 */
#include "flow/MercenariesDestroyRandom.h"

#include "common/AllStaticMemberVariable.h"
#include "common/MercenariesRules.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"

namespace vex {

VEX_COMPONENT(MercenariesDestroyRandom, Component) {}

// Names are compared whole; any other name returns false and leaves the object to the draw alone.
bool MercenariesDestroyRandom::RemovedByName(const std::string& name, int level) {
    const mercenaries::LevelRules rules = mercenaries::RulesFor(level);
    if (name == "LevelProfessional") return !rules.professional;
    if (name == "LevelKiller") return !rules.killer;
    if (name == "LevelAssassin") return !rules.assassin;
    return false;
}

void MercenariesDestroyRandom::Start() {
    if (RemovedByName(gameObject().name(), AllStaticMemberVariable::mercenaries_level_to_play)) Destroy(&gameObject());
    if (Random::Range(0.0f, 10.0f) >= 5.0f) Destroy(&gameObject());
}

}  // namespace vex
