// Marks its object to be kept when the next scene loads (objects that live
// for the whole process: the ad managers, the statics holder).
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class DontDestroyOnLoad : public Component {
public:
    void Awake() override;
};

}  // namespace vex
