// One state held for a showcase; see PoseHold.h.
#include "platform/animation/PoseHold.h"

#include "platform/animation/Animator.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

namespace vex {

VEX_COMPONENT(PoseHold, Component) {
    t.field("state", &PoseHold::state);
    t.field("forward", &PoseHold::forward);
    t.field("pause", &PoseHold::pause);
}

void PoseHold::Start() {
    if (auto* a = GetComponent<Animator>()) a->Play(state);
}

void PoseHold::Update() {
    auto* a = GetComponent<Animator>();
    if (!a) return;
    if (const int id = a->ParameterId("Forward"); id >= 0) a->SetFloat(id, forward, 0.0f, 0.0f);
    // The wait counts only time spent outside the held state and outside transitions, so both
    // reset it.
    if (a->currentStateName() == state || a->IsInTransition(0)) {
        waited_ = 0.0f;
        return;
    }
    waited_ += time().deltaTime;
    // With pause = 1 and frames of 0.25 s, the state is played again on the fourth waiting frame.
    // The reset below makes the next wait start from zero.
    if (waited_ >= pause) {
        a->Play(state);
        waited_ = 0.0f;
    }
}

}  // namespace vex
