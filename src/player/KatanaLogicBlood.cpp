// The katana blade's blood levels.
#include "player/KatanaLogicBlood.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

using S = AllStaticMemberVariable;

VEX_COMPONENT(KatanaLogicBlood, Component) {
    t.field("katanaBladeNoBlood", &KatanaLogicBlood::katanaBladeNoBlood);
    t.field("katanaBladeBlood1", &KatanaLogicBlood::katanaBladeBlood1);
    t.field("katanaBladeBlood2", &KatanaLogicBlood::katanaBladeBlood2);
    t.field("katanaBladeBlood3", &KatanaLogicBlood::katanaBladeBlood3);
    t.field("katanaBladeBlood4", &KatanaLogicBlood::katanaBladeBlood4);
    t.method("makeKatanaTextureLogic", &KatanaLogicBlood::makeKatanaTextureLogic);
    t.method("makeThisClean", &KatanaLogicBlood::makeThisClean);
    t.method("makeThisBloody1", &KatanaLogicBlood::makeThisBloody1);
    t.method("makeThisBloody2", &KatanaLogicBlood::makeThisBloody2);
    t.method("makeThisBloody3", &KatanaLogicBlood::makeThisBloody3);
    t.method("makeThisBloody4", &KatanaLogicBlood::makeThisBloody4);
}

// Counts the thresholds strictly exceeded: 2 kills give level 1, 3 give level 2, 8 give level 3
// and 9 give level 4. The same thresholds are written out in makeKatanaTextureLogic, so change
// both together.
int KatanaLogicBlood::LevelFor(float kills) {
    int level = 0;
    for (float threshold : {0.0f, 2.0f, 4.0f, 8.0f})
        if (kills > threshold) ++level;
    return level;
}

// Call once per kill, as each call adds one to the count. With no katana equipped it returns first
// and the kill is not counted.
void KatanaLogicBlood::makeKatanaTextureLogic() {
    if (!S::equippedKatana.get()) return;
    S::totalKillsWithKatanaAfterCleaning += 1.0f;
    // Each level passed is applied in turn; the last one shows.
    const float kills = S::totalKillsWithKatanaAfterCleaning;
    // The order must rise, because each call overwrites the texture set before it. At 5 kills the
    // first three run and level 3 remains.
    if (kills > 0.0f) makeThisBloody1();
    if (kills > 2.0f) makeThisBloody2();
    if (kills > 4.0f) makeThisBloody3();
    if (kills > 8.0f) makeThisBloody4();
}

void KatanaLogicBlood::applyTexture(const std::string& texture) {
    GameObject* katana = S::equippedKatana.get();
    // The blade's mesh: on the katana's first child, or below it.
    Transform* first = katana ? katana->transform().GetChild(0) : nullptr;
    // The true argument includes inactive objects in the search, so a hidden blade is textured
    // too. With no katana, child or mesh the call does nothing.
    auto* mesh = first ? first->gameObject().GetComponentInChildren<MeshRenderer>(true) : nullptr;
    if (!mesh) return;
    while (mesh->materials.size() < 4) mesh->materials.push_back(Material{});
    // All four slots get the same texture; the padding above makes sure that they exist, and slots
    // beyond the fourth are untouched.
    for (size_t i = 0; i < 4; ++i) mesh->materials[i].mainTexture = texture;
}

// Swaps the texture only. The kill count is left alone, so the next counted kill picks its level
// from the count as it then stands.
void KatanaLogicBlood::makeThisClean() { applyTexture(katanaBladeNoBlood); }
void KatanaLogicBlood::makeThisBloody1() { applyTexture(katanaBladeBlood1); }
void KatanaLogicBlood::makeThisBloody2() { applyTexture(katanaBladeBlood2); }
void KatanaLogicBlood::makeThisBloody3() { applyTexture(katanaBladeBlood3); }
void KatanaLogicBlood::makeThisBloody4() { applyTexture(katanaBladeBlood4); }

}  // namespace vex
