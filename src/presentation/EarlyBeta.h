// Version label: "Version: " and the application's version text, on the text
// widget of its own object, when it starts.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class EarlyBeta : public Component {
public:
    void Start() override;
};

}  // namespace vex
