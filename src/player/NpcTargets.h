// What the player's actions ask of the NPC layer above: the soldier she
// fights (`AI`), the walking driver of the cat (`AICharacterControl`) and the
// chairs ("SittingColliderLogic"). The components there implement these
// interfaces; the player finds them by type as before and calls them here,
// so this library needs nothing above it.
#pragma once

namespace vex {

class GameObject;

// An NPC as the player's weapons and the stealth kill see it.
class Opponent {
public:
    virtual bool hasSeenKirel() const = 0;
    virtual bool knockedOut() const = 0;
    // Takes `damage`; true when that was the end of her.
    virtual bool dealDamageAndDeath(float damage) = 0;
    virtual void doStealthKill1_B() = 0;
    virtual void doStealthKill2_B() = 0;
    virtual void makeThisBloody() = 0;
    virtual void aiMakeSplatterHere(float delay) = 0;
    virtual void addHereForce(GameObject* source, float force) = 0;
    virtual void makeThisDie() = 0;

protected:
    ~Opponent() = default;
};

// A walking driver: follows `newTarget` from now on; null: stands.
class WalkTarget {
public:
    virtual void SetTarget(GameObject* newTarget) = 0;

protected:
    ~WalkTarget() = default;
};

// The chairs of a scene: `player` stands up from hers.
class Seating {
public:
    virtual void deActivateSittingLogic(GameObject* player) = 0;

protected:
    ~Seating() = default;
};

}  // namespace vex
