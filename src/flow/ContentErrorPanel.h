// ContentErrorPanel: what the player sees when a scene's content is broken.
// Without it a broken start screen left the game in its first scene, and a
// broken scene reached through a scene change left "Loading 0%" on screen
// for ever, the fault only in the log.
//
// ContentErrorWatch (an engine system) notices every failed scene load and
// shows the panel: a full-screen canvas that survives scene changes, naming
// the scene, its file and the fault, with "Back to the start screen" and
// "Quit" buttons. The scene manager logs each fault once.
//
//     engine.system<ContentErrorWatch>();   // once, where the game starts
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace vex {

class ContentErrorWatch : public EngineSystem {
public:
    explicit ContentErrorWatch(Engine& engine);
    int order() const override { return 100; }
    void EndFrame() override;

    // The panel's text while it is shown, "" otherwise.
    std::string shownMessage() const;

private:
    Engine& engine_;
    int seen_ = 0;  // serial of the last failure handled
};

// The component on the panel's root: its buttons call these.
class ContentErrorPanel : public Component {
public:
    std::string message;
    void uiButtonBackToStart();
    void uiButtonQuit();
};

}  // namespace vex
