// Badge reward object: asks SaveGame.showForbiddenFruit whenever it is enabled.
#include "state/ForbiddenFruit.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "state/SaveGame.h"

namespace vex {

VEX_COMPONENT(ForbiddenFruit, Component) {
    t.field("vec3", &ForbiddenFruit::vec3);
    t.field("vec3zero", &ForbiddenFruit::vec3zero);
}

void ForbiddenFruit::OnEnable() { apply(); }

void ForbiddenFruit::Start() { StartCoroutine(checkAfterTheStoreStarted()); }

Routine ForbiddenFruit::checkAfterTheStoreStarted() {
    co_await NextFrame{};
    apply();
}

void ForbiddenFruit::apply() {
    auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save) return;  // no save store in this scene: leave the object as it is
    transform().setLocalScale(save->showForbiddenFruit() ? vec3 : vec3zero);
}

}  // namespace vex
