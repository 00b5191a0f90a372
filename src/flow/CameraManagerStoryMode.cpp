// The opening flight of a level and the game-over screen's buttons.
#include "flow/CameraManagerStoryMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/TriggerMercenariesEndingMission1.h"
#include "platform/animation/Animator.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "presentation/camera/CameraManager.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

// Moves a preview camera between two markers, hands over to the main cameras when the flight is
// skipped, and fills the end-of-run panel. The first Update fixes the start time and distance;
// later ones derive the position from the elapsed time. uiButtonSkip ends the flight and stamps
// the moment from which the run is timed. State that must outlive a scene load travels in
// AllStaticMemberVariable: uiRestart sets skipPreview there, and the first Update of the reloaded
// level consumes it.
VEX_COMPONENT(CameraManagerStoryMode, Component) {
    t.field("stealthkill1Camera1", &CameraManagerStoryMode::stealthkill1Camera1);
    t.field("canvasCornerRight", &CameraManagerStoryMode::canvasCornerRight);
    t.field("canvasGameOverScreen", &CameraManagerStoryMode::canvasGameOverScreen);
    t.field("startMarker", &CameraManagerStoryMode::startMarker);
    t.field("endMarker", &CameraManagerStoryMode::endMarker);
    t.field("speed", &CameraManagerStoryMode::speed);
    t.field("startTime", &CameraManagerStoryMode::startTime);
    t.field("journeyLength", &CameraManagerStoryMode::journeyLength);
    t.field("once", &CameraManagerStoryMode::once);
    t.method("showGameOverScreen", &CameraManagerStoryMode::showGameOverScreen);
    t.method("uiRestart", &CameraManagerStoryMode::uiRestart);
    t.method("uiMainMenu", &CameraManagerStoryMode::uiMainMenu);
    t.method("uiSelection", &CameraManagerStoryMode::uiSelection);
    t.method("uiButtonSkip", &CameraManagerStoryMode::uiButtonSkip);
    t.method("uiBToggleAniamtors", &CameraManagerStoryMode::uiBToggleAniamtors);
    t.method("uiBToggleMeshRendered", &CameraManagerStoryMode::uiBToggleMeshRendered);
}

void CameraManagerStoryMode::Update() {
    GameObject* from = startMarker.get();
    GameObject* to = endMarker.get();
    if (once) {
        once = false;
        startTime = static_cast<float>(time().time);
        journeyLength = (from && to) ? glm::length(to->transform().position() - from->transform().position()) : 0.0f;
        // Cleared after use, so one restart skips one flight. The skip switches the flight camera
        // off, which keeps the code below from starting the "Start" button.
        if (S::skipPreview) {
            uiButtonSkip();
            S::skipPreview = false;
        }
    }
    Camera* flight = stealthkill1Camera1.get();
    if (!flight || !from || !to) return;
    // Share of the way covered, from elapsed time rather than from steps per frame: at speed 5
    // over a distance of 100, 8 seconds give 40 / 100 = 0.4. The clamp holds the camera at the end
    // marker. A zero distance counts as arrived, which avoids dividing by zero.
    const float fraction =
        journeyLength > 0.0f
            ? std::clamp((static_cast<float>(time().time) - startTime) * speed / journeyLength, 0.0f, 1.0f)
            : 1.0f;
    const Vector3 a = from->transform().position();
    flight->transform().setPosition(a + fraction * (to->transform().position() - a));
    // After uiButtonSkip the camera object is inactive, so a finished but skipped flight leaves
    // the button alone.
    if (fraction >= 1.0f && flight->gameObject().activeInHierarchy()) showFlightOver();
}

// The flight stays on the tower until the player starts: the button says so and pulses.
void CameraManagerStoryMode::showFlightOver() {
    GameObject* corner = canvasCornerRight.get();
    if (!corner) return;
    Button* button = corner->GetComponentInChildren<Button>();
    if (!button) return;
    // The label is written once, while the scale below is set again on every frame.
    if (!flightOver_) {
        flightOver_ = true;
        if (Text* label = button->gameObject().GetComponentInChildren<Text>()) label->text = "Start";
    }
    // The sine is mapped from -1..1 to 0..1, so the scale swings between 1.0 and 1.08, about once
    // every 0.84 seconds. Unscaled time keeps the pulse independent of the game's time scale.
    const float pulse = 1.0f + 0.08f * (0.5f + 0.5f * std::sin(static_cast<float>(time().unscaledTime) * 7.5f));
    button->transform().setLocalScale(Vector3(pulse, pulse, 1.0f));
}

// Death outranks the grade. A grade that is neither "_GOLD" nor "_SILVER", the empty string
// included, reads as bronze.
std::string CameraManagerStoryMode::SummaryTitle(bool died, const std::string& grade) {
    if (died) return "YOU DIED";
    if (grade == "_GOLD") return "GOLD BADGE";
    if (grade == "_SILVER") return "SILVER BADGE";
    return "BRONZE BADGE";
}

std::string CameraManagerStoryMode::SummaryText(bool died, int kills, int alarms, const std::string& treasureState,
                                                int remaining, double seconds) {
    // Drops the fraction and lifts negative times to 0: 125.9 seconds become 125 and print as
    // "2:05".
    const int whole = std::max(0, static_cast<int>(seconds));
    // Large enough for any int: the longest result has 8 minute digits, a colon, 2 second digits
    // and the terminator, 12 characters.
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", whole / 60, whole % 60);
    // Any state other than "done" or "failed" counts as a chest not opened.
    const char* chest = treasureState == "done" ? "opened without alert"
                                                : (treasureState == "failed" ? "lost to an alert" : "not opened");
    std::string out = "Kills " + std::to_string(kills) + "   Alarms " + std::to_string(alarms) + "   Chest " + chest +
                      "   Time " + clock + "\n";
    // A lost run ends here, without the three badge conditions.
    if (died) return out + "The tower was not reached: no badge.";
    out += "Tower reached: yes   No survivors: " + std::string(remaining <= 0 ? "yes" : "no") +
           "   Chest without alert: " + (treasureState == "done" ? "yes" : "no");
    return out;
}

void CameraManagerStoryMode::showGameOverScreen() {
    GameObject* screen = canvasGameOverScreen.get();
    if (!screen) return;
    screen->SetActive(true);
    // The panel says how the run went: titled by its outcome, with what gave the grade.
    const auto* her = FindComponent<ThirdPersonCharacter>(engine(), "Player");
    // With no "Player" object or component in the scene the run counts as survived.
    const bool died = her && her->m_Die;
    const std::string grade = TriggerMercenariesEndingMission1::Grade(S::treasureState, S::getRemainingNumberOfNPCs);
    // Kills are derived, not counted: level + 21 is taken as the starting number of NPCs. Level 3
    // with 6 remaining gives 3 + 21 - 6 = 18. If more remain than that start number, the result is
    // held at 0.
    const int kills = std::max(0, S::mercenaries_level_to_play + 21 - S::getRemainingNumberOfNPCs);
    // playStartedAt_ stays at -1 until uiButtonSkip runs; until then the time is measured from the
    // start of the flight.
    const double played = playStartedAt_ >= 0.0 ? time().time - playStartedAt_ : time().time - startTime;
    if (Transform* t = screen->transform().Find("TextGameOver"))
        if (auto* title = t->gameObject().GetComponent<Text>()) title->text = SummaryTitle(died, grade);
    if (Transform* t = screen->transform().Find("TextRunSummary"))
        if (auto* text = t->gameObject().GetComponent<Text>())
            text->text =
                SummaryText(died, kills, S::alarmsRaisedThisRun, S::treasureState, S::getRemainingNumberOfNPCs, played);
}

// Switches off the crosshair, cat camera and ego views. The three exits call it before they hand
// over to SaveGame. Without the options object it does nothing.
void CameraManagerStoryMode::leaveViews() {
    if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript")) {
        options->uiButtonDynamicOptions("AIM_CROSSHAIR_DEACTIVATE");
        options->uiButtonDynamicOptionsCat("CAT_CAMERA_DEACTIVATE");
        options->uiButtonDynamicOptions("AIM_EGO_DEACTIVATE");
    }
}

void CameraManagerStoryMode::uiRestart() {
    S::skipAdsOnce = true;
    // A static flag, so it survives the scene load and reaches the new instance's first Update.
    S::skipPreview = true;
    leaveViews();
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->doStuffForQuitGame();
    // The next scene stays the same: the level starts again.
    engine().scenes().LoadSceneAsync(S::SCENE_NAME_LOADING_SCENE);
}

void CameraManagerStoryMode::uiMainMenu() {
    Log::Line("uiMainMenu");
    leaveViews();
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->uiMenuButtonExitSceneYES();
}

void CameraManagerStoryMode::uiSelection() {
    Log::Line("uiMainMenu");
    S::skipAdsOnce = true;
    leaveViews();
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->doStuffForQuitGame();
    // Has to be set before the loading scene starts, since it names the scene that follows.
    LoadingScene::LoadingSceneName = S::SCENE_NAME_MERCENARIES_SELECTION;
    engine().scenes().LoadSceneAsync(S::SCENE_NAME_LOADING_SCENE);
}

// Called by the button and by Update after a restart. It stamps the start of play even if the
// camera or the corner canvas is missing.
void CameraManagerStoryMode::uiButtonSkip() {
    playStartedAt_ = time().time;
    if (Camera* flight = stealthkill1Camera1.get()) flight->gameObject().SetActive(false);
    if (GameObject* corner = canvasCornerRight.get()) corner->SetActive(false);
    SetMainCamerasBelow(engine(), "FINAL_Camera", true);
}

// The camera manager is looked up after the wait, so no pointer is held across the suspension.
Routine CameraManagerStoryMode::activateMainCameraWithDelay(float seconds) {
    co_await WaitSeconds(seconds);
    if (auto* cameras = FindComponent<CameraManager>(engine(), "CameraManager")) cameras->activateMainCamera();
}

void CameraManagerStoryMode::uiBToggleAniamtors() {
    Log::Line("uiBToggleAniamtors");
    const auto npcs = engine().FindGameObjectsWithTag("Respawn");
    Log::Line("respawns size " + std::to_string(npcs.size()));
    // Each animator is flipped from its own state, so a mixed group stays mixed, only inverted.
    for (GameObject* npc : npcs)
        if (auto* animator = npc->GetComponent<Animator>()) animator->setEnabled(!animator->enabled());
}

void CameraManagerStoryMode::uiBToggleMeshRendered() {
    Log::Line("uiBToggleMeshRendered");
    for (GameObject* npc : engine().FindGameObjectsWithTag("Respawn")) {
        // The mesh is expected three levels down, along the first child each time. Each step is
        // checked before the next, and an NPC without that chain is skipped.
        Transform* a = npc->transform().GetChild(0);
        Transform* b = a ? a->GetChild(0) : nullptr;
        Transform* c = b ? b->GetChild(0) : nullptr;
        if (!c) continue;
        if (auto* mesh = c->gameObject().GetComponent<MeshRenderer>()) mesh->setEnabled(!mesh->enabled());
    }
}

}  // namespace vex
