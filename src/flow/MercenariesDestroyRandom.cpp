#include "flow/MercenariesDestroyRandom.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"

namespace vex {

VEX_COMPONENT(MercenariesDestroyRandom, Component) {}

bool MercenariesDestroyRandom::RemovedByName(const std::string& name, int level) {
    const bool professional = name == "LevelProfessional";
    const bool killer = name == "LevelKiller";
    const bool assassin = name == "LevelAssassin";
    if (level <= 9) return professional || killer || assassin;
    if (level <= 18) return killer || assassin;
    if (level <= 27) return assassin;
    return false;
}

void MercenariesDestroyRandom::Start() {
    if (RemovedByName(gameObject().name(), AllStaticMemberVariable::mercenaries_level_to_play)) Destroy(&gameObject());
    if (Random::Range(0.0f, 10.0f) >= 5.0f) Destroy(&gameObject());
}

}  // namespace vex
