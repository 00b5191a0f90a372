// InitStuffForChallenge: the start-up component of the three Mercenaries
// maps. When the map starts it switches on the play cameras and the HUD,
// places the player and the cat, copies the player's stored stats into the
// run, resets the run's counters, draws which of the three chests is the
// treasure chest and thins the soldiers out to the level's number. It also
// checks the map's content (soldier list, chests, tower, patrol markers) and
// logs what is missing; the level starts anyway. While the map runs it keeps
// the counter label in step with the run's statics.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "state/MenuTargets.h"

namespace vex {

class AIMovement;

class InitStuffForChallenge : public Component, public ChallengeStartPoint {
public:
    // The soldier entries a complete map lists (positions 0 to 50).
    static constexpr int kSoldierEntries = 51;

    // A map opened straight away (--scene, a tool) counts as the map being played,
    // as if the loading scene had brought her here.
    void Awake() override;
    void Start() override;
    void Update() override;

    // Places and turns "Player" at the start point of the current map (by
    // LoadingScene.LoadingSceneName); no change in any other scene.
    void setPlayerToSTART() override;

    // Keeps one of "Treassure1".."Treassure3" (two draws of the shared
    // generator) and removes the other two; returns the kept chest's number.
    static int ChooseTreasureChest(Engine& engine);
    // Removes the soldier entries at positions 1 to 30 - level of the list
    // (none from level 30 on); returns how many were removed.
    static int RemoveSoldierEntries(Engine& engine, AIMovement& movement, int level);
    // What the map lacks, one line each (empty when it is complete).
    static std::vector<std::string> CheckMapContent(Engine& engine);

private:
    int shownRemaining_ = 0;
    std::string shownTreasure_;
};

}  // namespace vex
