// The privacy panel: its two buttons show and hide the panel object itself.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class MyPrivacy : public Component {
public:
    void uiButtonShowPrivay();
    void uiButtonHidePrivacy();
};

}  // namespace vex
