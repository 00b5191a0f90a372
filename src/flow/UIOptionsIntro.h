// The main menu of the start screen: story mode, home, Mercenaries (after the
// online level check and a 3.2-second salute with the four posed characters),
// skill tree, exit with autosave, and the store page.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class UIOptionsIntro : public Component {
public:
    void Awake() override;
    void Start() override;
    void uiButtonLoadStoryMode();
    void uiButtonLoadKirelsHome();
    void uiButtonloadChallenge();
    void uiButtonloadSkillTree();
    void uiButtonExitGame();
    void uiButtonGetMainGame();

    // The online level check; its positive reply continues with proceed().
    void getLevel();
    // Into Mercenaries mode: ads prepared, shop locked, salute, then the selection screen.
    void proceed();

    Routine LoadLevelWithDelay(float waitTime);
    Routine LoadAnimWithDelay(float waitTime);

    // A salute is under way (a second positive reply changes nothing).
    bool saluting() const { return saluting_; }

    static constexpr const char* kNotConnected = "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM";

private:
    void linkLevelCheck();
    bool saluting_ = false;
};

}  // namespace vex
