// The skill-tree screen's status line: the player's experience and the levels
// bought so far (maximum life, damage and cool-down), read from the store on
// "SaveGame" every frame, so a purchase shows at once.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Text;

class SkillTreeStatus : public Component {
public:
    Ref<Text> text;  // the text it writes; its own object's text when unset

    void Start() override;
    void Update() override;

    // "Experience: 1200\nLife: 15   Damage: 15   Cool-down: 10".
    static std::string StatusText(int experience, int life, int damage, int coolDown);
};

}  // namespace vex
