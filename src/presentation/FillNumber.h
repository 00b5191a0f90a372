// Shows an image's fill as a whole number beside it (the life bar's 0..1 fill
// as 0..100), so the value reads without judging the bar's length.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class Image;

class FillNumber : public Component {
public:
    Ref<Image> fill;       // the bar whose fill is shown
    float scale = 100.0f;  // a full bar reads this

    void LateUpdate() override;
};

}  // namespace vex
