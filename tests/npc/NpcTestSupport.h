// A soldier built in code the way the NPC template lays it out: body mesh at
// child 0/0/0, the vision cube at child 1 (bars at its child 0, eye points at
// 1..8), the skeleton bones the agent looks up by name, a katana, the hair
// root and the restraint models. The statics the agent reads are reset.
#pragma once

#include <string>

#include "npc/AI.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace testing_npc {

struct NpcParts {
    vex::GameObject* root = nullptr;
    vex::AI* ai = nullptr;
    vex::GameObject* cube = nullptr;
    vex::GameObject* healthBar = nullptr;
    vex::GameObject* coolDownBar = nullptr;
    vex::GameObject* alertIcon = nullptr;
};

// Statics back to their starting values; the current scene becomes `scene`.
void ResetStatics(const std::string& scene);

// An NPC named `name` at `position`, facing +Z; the eye points look along +Z from the cube's centre.
NpcParts MakeNpc(vex::Engine& engine, const std::string& name, const vex::Vector3& position = vex::Vector3(0.0f),
                 bool withBones = true);

// "Player": tagged, a thin standing capsule (radius 0.2) centred at `position`, and a motor.
vex::GameObject* MakePlayer(vex::Engine& engine, const vex::Vector3& position);

// The player's Mercenaries life bar: "LifeOfChallengeOnly" / child / child with a filled image.
vex::Image* MakeLifeBar(vex::Engine& engine, float fill);

// How often `clip` has been played so far.
int Plays(vex::Engine& engine, const std::string& clip);

}  // namespace testing_npc
