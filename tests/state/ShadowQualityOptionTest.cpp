// The options menu's shadow-quality button: each press steps the window's
// shadow quality off -> hard -> soft -> off and the caption follows; a given
// quality out of range changes nothing.
#include <gtest/gtest.h>

#include "platform/render/Display.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "state/ShadowQualityOption.h"

namespace vex {
namespace {

TEST(ShadowQualityOption, PressesStepTheQualityAndTheCaptionFollows) {
    Engine engine;
    Display& display = engine.system<Display>();
    display.SetShadowQuality(ShadowQuality::Hard);
    GameObject* button = engine.CreateGameObject("ButtonShadowQuality");
    auto* option = button->AddComponent<ShadowQualityOption>();
    option->label = engine.CreateGameObject("Label", &button->transform())->AddComponent<Text>();
    engine.Frame();
    EXPECT_EQ(option->label->text, "Shadows: Hard");

    const ShadowQuality steps[] = {ShadowQuality::Soft, ShadowQuality::Off, ShadowQuality::Hard};
    for (ShadowQuality expected : steps) {
        option->uiMenuShadowQualityNext();
        EXPECT_EQ(display.shadowQuality(), expected);
        EXPECT_EQ(option->label->text, ShadowQualityOption::Caption(expected));
    }
    option->uiMenuShadowQuality(0);
    EXPECT_EQ(display.shadowQuality(), ShadowQuality::Off);
    option->uiMenuShadowQuality(7);
    EXPECT_EQ(display.shadowQuality(), ShadowQuality::Off);
    EXPECT_EQ(option->label->text, "Shadows: Off");
}

}  // namespace
}  // namespace vex
