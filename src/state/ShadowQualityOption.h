// The shadow-quality control in the video settings of the options menu: each
// click steps the window's shadows off -> hard -> soft -> off (the quality
// lives in vex::Display, starting from the setting SHADOW_QUALITY), and the
// label names the current one ("Shadows: Hard").
#pragma once

#include <string>

#include "platform/render/Display.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace vex {

class ShadowQualityOption : public Component {
public:
    Ref<Text> label;  // the button's caption

    void Start() override;
    // The button: the next quality.
    void uiMenuShadowQualityNext();
    // A given quality: 0 off, 1 hard, 2 soft (others are ignored).
    void uiMenuShadowQuality(int quality);

    static std::string Caption(ShadowQuality quality);

private:
    void showCaption();
};

}  // namespace vex
