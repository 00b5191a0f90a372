/*
 * Grades a run once, when the object named "Player" enters the trigger. The scene name and level
 * chosen earlier select the record to raise and the badge key, while the treasure state and the
 * remaining-soldier counter select the grade. The save writes are enclosed by BeginBatch and
 * EndBatch, and without a save object just those writes are skipped. A coroutine then waits, opens
 * the game-over screen and removes this component.
 */
#include "flow/TriggerMercenariesEndingMission1.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "common/MercenariesRules.h"
#include "flow/CameraManagerStoryMode.h"
#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/dialogue/Alerts.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

VEX_COMPONENT(TriggerMercenariesEndingMission1, Component) {}

std::string TriggerMercenariesEndingMission1::Grade(const std::string& treasureState, int remaining) {
    const bool treasure = treasureState == "done";
    // With the treasure "done", 0 or -1 remaining gives gold and 3 remaining gives silver. Without
    // it, 0 gives silver, while 3 or -1 gives bronze.
    if (treasure && remaining <= 0) return "_GOLD";
    // Exactly zero: a counter driven below zero by uncounted deaths gives no silver by itself.
    if (remaining == 0 || treasure) return "_SILVER";
    return "_BRONCE";
}

std::string TriggerMercenariesEndingMission1::AlertFor(const std::string& suffix) {
    if (suffix == "_GOLD") return "Congratulations: You receive the GOLD BADGE";
    if (suffix == "_SILVER") return "Congratulations: You receive the SILVER BADGE";
    return "Congratulations: You receive the BRONCE BADGE";
}

void TriggerMercenariesEndingMission1::OnTriggerEnter(Collider& other) {
    Log::Line("Trigger Enter");
    if (other.gameObject().name() != "Player") return;
    // One grade per run: stepping out and in again before the screen opens grants nothing more.
    if (graded_) return;
    graded_ = true;
    // AI::strike returns early on this flag, so its blows cannot kill the player while the
    // game-over screen is still pending.
    S::mercenariesRunOver = true;
    Engine& e = engine();
    const int level = S::mercenaries_level_to_play;
    const std::string& scene = LoadingScene::LoadingSceneName;
    SaveGame* save = FindComponent<SaveGame>(e, "SaveGame");
    // The grade is one save: the level record and the badge reach the file together.
    if (save) save->BeginBatch();
    int map = 1;
    if (scene == S::SCENE_NAME_MERCENARIES_MAP_2) {
        map = 2;
        // Winning level 4 offers 5 as this map's new record, whereas the badge below is stored for
        // level 4 itself.
        if (save) save->updateMercenariesHighScoreMap2Ifneccesaayry(level + 1);
    } else if (scene == S::SCENE_NAME_MERCENARIES_MAP_3) {
        map = 3;
        if (save) save->updateMercenariesHighScoreMap3Ifneccesaayry(level + 1);
    } else if (scene == S::SCENE_NAME_MERCENARIES) {
        if (save) save->updateMercenariesHighScoreIfneccesaayry(level + 1);
    }
    if (auto* audio = FindComponent<AudioManagerArchive>(e, "AudioManager")) audio->playClipDynamic("TOOEASY");
    const std::string suffix = Grade(S::treasureState, S::getRemainingNumberOfNPCs);
    Alerts::Show(e, AlertFor(suffix), 7.0f);
    if (save) {
        save->addBadgeToKirelsPossesion(mercenaries::BadgeKey(map, level, suffix));
        save->EndBatch();
    }
    flow::SetQuestField(e, "MERCENARIES SURVIVAL", "State", "success");
    StartCoroutine(showGameOverAfter(2.5f));
}

Routine TriggerMercenariesEndingMission1::showGameOverAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (auto* cameras = FindComponent<CameraManagerStoryMode>(engine(), "CameraManagerStoryMode"))
        cameras->showGameOverScreen();
    // Comes last because the lines above still use this component to reach the engine.
    Destroy(this);
}

}  // namespace vex
