// CameraManagerStoryMode (on "CameraManagerStoryMode"): the short camera
// flight that opens a level, the game-over screen, and its restart, selection
// and main-menu buttons.
#pragma once

#include <string>

#include "npc/GameOverScreen.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "state/MenuTargets.h"

namespace vex {

class CameraManagerStoryMode : public Component, public StoryRestart, public GameOverScreen {
public:
    Ref<Camera> stealthkill1Camera1;  // flies over the level at its start
    Ref<GameObject> canvasCornerRight;
    Ref<GameObject> canvasGameOverScreen;
    Ref<GameObject> startMarker;
    Ref<GameObject> endMarker;
    float speed = 1.0f;
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    bool once = true;

    void Update() override;

    void showGameOverScreen() override;
    void uiRestart() override;
    void uiMainMenu();
    void uiSelection();
    void uiButtonSkip();
    Routine activateMainCameraWithDelay(float time);
    void uiBToggleAniamtors();
    void uiBToggleMeshRendered();

    // The flight has reached its end marker and still shows: its button reads "Start" and pulses.
    bool flightOver() const { return flightOver_; }
    // The end-of-run panel's title and lines for a run that was won (`died` false) or lost.
    static std::string SummaryTitle(bool died, const std::string& grade);
    static std::string SummaryText(bool died, int kills, int alarms, const std::string& treasureState, int remaining,
                                   double seconds);

private:
    void leaveViews();
    void showFlightOver();
    bool flightOver_ = false;
    double playStartedAt_ = -1.0;
};

}  // namespace vex
