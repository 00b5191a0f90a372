// Start-up of the Mercenaries selection screen: no level chosen yet, and the
// selection music from its start.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class InitStuffForMercenariesSelection : public Component {
public:
    std::string bgMusic;

    void Start() override;
};

}  // namespace vex
