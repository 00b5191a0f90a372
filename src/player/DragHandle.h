// The handle by which a dead NPC is dragged: its ragdoll is quietened (every
// part's body dynamic and still, its colliders ignoring the player's capsule)
// and its "RightHand" part made heavy, so the body trails behind the hand.
#pragma once

namespace vex {

class GameObject;

// The "RightHand" part of `npc`, or nullptr when it has none (dragging then gives up).
GameObject* HandForDragging(GameObject& npc);

}  // namespace vex
