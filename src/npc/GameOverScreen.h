// The game-over screen as the soldiers' last blow opens it. The story mode's
// camera flight ("CameraManagerStoryMode", flow) implements it; the NPC layer
// finds it by name and calls it here, needing nothing above it.
#pragma once

namespace vex {

class GameOverScreen {
public:
    virtual void showGameOverScreen() = 0;

protected:
    ~GameOverScreen() = default;
};

}  // namespace vex
