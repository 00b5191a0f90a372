// Shadow switch of a light: Toggle() turns any shadows off and turns a light
// without shadows to soft shadows.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class misc_toogleshadows : public Component {
public:
    void Toggle();
};

}  // namespace vex
