// Start-up of the first scene the application opens: it forwards to the
// start screen (or to autoLoadSceneName when autoLoadScene is set) directly,
// without the loading scene and without an ad. The request repeats every
// frame until the engine has switched scenes.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class InitGameInitScene : public Component {
public:
    void Update() override;
};

}  // namespace vex
