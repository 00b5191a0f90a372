// The interface size reaches the game's widgets: with it at 1.5 a button in
// the bottom-right corner is drawn half as big again, still in its corner,
// and a tap lands on it where it is drawn (and not where it was at 1).
// Runs a real window (under Xvfb in CI).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/PngWriter.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

class DesktopTapCounter : public Component {
public:
    int taps = 0;
    void tapped() { ++taps; }
};
// The name "tapped" is the string the button's binding looks for in SetUp, so the two must stay
// the same.
VEX_COMPONENT(DesktopTapCounter, Component) { t.method("tapped", &DesktopTapCounter::tapped); }

namespace {

class UiScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        GameObject* c = engine.CreateGameObject("Canvas");
        c->AddComponent<Canvas>();
        counter = c->AddComponent<DesktopTapCounter>();
        GameObject* o = engine.CreateGameObject("ButtonBig", &c->transform());
        auto* image = o->AddComponent<Image>();
        // Anchor and pivot are both the bottom-right corner, so a larger scale grows the button up
        // and to the left and keeps it in its corner.
        image->anchorMin = image->anchorMax = image->pivot = Vector2(1, 0);
        image->anchoredPosition = Vector2(-40, 40);
        image->sizeDelta = Vector2(200, 100);  // at 1: x 1040..1240, y 580..680 (top-down)
        image->color = Color{0.1f, 0.2f, 0.9f, 1};
        auto* b = o->AddComponent<Button>();
        Binding bind;
        bind.target = c;
        bind.component = "DesktopTapCounter";
        bind.method = "tapped";
        b->onClick.push_back(bind);
        // Offset and size both scale: 40 becomes 60 and 200 x 100 becomes 300 x 150, so on 1280 x
        // 720 the right edge is 1280 - 60 = 1220 and the bottom 720 - 60 = 660.
        SetUiLayoutScale(1.5f);  // x 920..1220, y 510..660
    }
    // The scale is set without naming an engine, so a fresh fixture does not bring it back to 1;
    // later tests would inherit 1.5.
    void TearDown() override { SetUiLayoutScale(1.0f); }

    // A failed ASSERT_EQ leaves only this helper, not the test that called it.
    void frames(DesktopSession& session, int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(session.frame([] { return true; }), DesktopSession::Step::Continue);
    }
    // The event is only queued here; a later frame has to run before the session sees it.
    // Coordinates count from the window's top-left corner.
    static void click(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Press and release are spread over separate frames, as with a real finger. The result is the
    // difference in the counter, so earlier taps do not count.
    int tapAt(DesktopSession& session, int x, int y) {
        const int before = counter->taps;
        click(SDL_MOUSEBUTTONDOWN, x, y);
        frames(session, 3);
        click(SDL_MOUSEBUTTONUP, x, y);
        frames(session, 3);
        return counter->taps - before;
    }

    Engine engine;
    DesktopTapCounter* counter = nullptr;
};

TEST_F(UiScaleTest, AButtonDrawnBiggerIsTappedWhereItIsDrawn) {
    const std::string shot = std::string(VEX_APP_OUT) + "/ui-scale-1.5.png";
    std::filesystem::create_directories(VEX_APP_OUT);
    std::filesystem::remove(shot);
    bool wanted = false, written = false;
    DesktopOptions options;
    options.vsync = false;
    // A path is given only between wanted and written, so one picture is taken, after the first
    // five frames.
    options.pendingScreenshot = [&]() -> std::string { return wanted && !written ? shot : ""; };
    options.screenshotWritten = [&](const std::string&, const std::string& error) {
        written = true;
        EXPECT_EQ(error, "");
    };
    DesktopSession session(engine, options);
    std::string error;
    ASSERT_TRUE(session.open(&error)) << error;
    frames(session, 5);
    wanted = true;
    frames(session, 2);
    ASSERT_TRUE(written);

    RgbImage img;
    auto bytes = Files::Read(shot);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), img, &error)) << error;
    ASSERT_EQ(img.width, 1280);
    // The button's colour is about (26, 51, 230) in bytes; the limits leave room for blending.
    auto blue = [&](int x, int y) {
        const uint8_t* p = img.at(x, y);
        return p[2] > 150 && p[0] < 90 && p[1] < 110;
    };
    // This point is inside only at 1.5: at 1 the button starts at x 1040, y 580.
    EXPECT_TRUE(blue(950, 530)) << "the bigger button's top-left part";
    EXPECT_TRUE(blue(1200, 650));
    EXPECT_FALSE(blue(900, 530)) << "left of it";
    EXPECT_FALSE(blue(1235, 675)) << "the corner it kept clear of at 1 x 40 px, 1.5 x 40 px now";

    EXPECT_EQ(tapAt(session, 950, 530), 1) << "drawn there, so tapped there";
    EXPECT_EQ(tapAt(session, 1235, 675), 0) << "inside the button's place at 1, outside what is drawn";
    EXPECT_EQ(tapAt(session, 900, 530), 0);
}

}  // namespace
}  // namespace vex
