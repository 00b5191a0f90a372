// The skill-tree screen's experience and bought levels.
#include "flow/SkillTreeStatus.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "state/SaveGame.h"

namespace vex {

VEX_COMPONENT(SkillTreeStatus, Component) { t.field("text", &SkillTreeStatus::text); }

std::string SkillTreeStatus::StatusText(int experience, int life, int damage, int coolDown) {
    return "Experience: " + std::to_string(experience) + "\nLife: " + std::to_string(life) +
           "   Damage: " + std::to_string(damage) + "   Cool-down: " + std::to_string(coolDown);
}

void SkillTreeStatus::Start() {
    if (!text) text = GetComponent<Text>();
}

void SkillTreeStatus::Update() {
    Text* out = text.get();
    auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
    // Before the store has read its file there is nothing to show yet.
    if (!out || !save || !save->newJSON) return;
    const JSONKirelOrvoStats& s = save->newJSON->jsonKirelOrvoStats;
    out->text = StatusText(s.kirelsExp, s.kirelsMaxLife, s.kirelsDamageMax, s.kirelsCoolDownMax);
}

}  // namespace vex
