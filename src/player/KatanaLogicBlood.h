// Blood on the carried katana's blade (on "KatanaLogic"): every melee kill
// with it counts, and the blade shows one of four blood levels by the count
// since it was last cleaned (the count starts again at every scene change).
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class KatanaLogicBlood : public Component {
public:
    std::string katanaBladeNoBlood = "katanaBladeNoBlood";
    std::string katanaBladeBlood1 = "katanaBladeBlood1";
    std::string katanaBladeBlood2 = "katanaBladeBlood2";
    std::string katanaBladeBlood3 = "katanaBladeBlood3";
    std::string katanaBladeBlood4 = "katanaBladeBlood4";

    void makeKatanaTextureLogic();
    void makeThisClean();
    void makeThisBloody1();
    void makeThisBloody2();
    void makeThisBloody3();
    void makeThisBloody4();

    // The blood level (0 clean .. 4) the blade shows after `kills` kills since cleaning.
    static int LevelFor(float kills);

private:
    void applyTexture(const std::string& texture);
};

}  // namespace vex
