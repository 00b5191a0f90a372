// Screenshots of real windows (under Xvfb in CI): the fixture scene drawn in
// process through RunDesktop, and the game's start screen and home through
// the vexmoor program. Each PNG is checked for its size, for being more than
// one colour, and for a known widget's pixels where the widget belongs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/PngWriter.h"
#include "platform/ads/AdServices.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

std::string outPath(const std::string& name) {
    fs::create_directories(VEX_APP_OUT);
    return std::string(VEX_APP_OUT) + "/" + name;
}

RgbImage readPng(const std::string& path) {
    RgbImage image;
    auto bytes = Files::Read(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    if (!bytes) return image;
    std::string error;
    EXPECT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), image, &error)) << error;
    return image;
}

int distinctColours(const RgbImage& img) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const uint8_t* p = img.at(x, y);
            const uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            if (seen.size() > 64) return 64;
        }
    return static_cast<int>(seen.size());
}

bool near(const uint8_t* p, int r, int g, int b, int tolerance = 12) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Pixels of b clearly darker than in a.
int darker(const RgbImage& a, const RgbImage& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.pixels.size() && i + 2 < b.pixels.size(); i += 3)
        n += (a.pixels[i] + a.pixels[i + 1] + a.pixels[i + 2]) - (b.pixels[i] + b.pixels[i + 1] + b.pixels[i + 2]) > 45;
    return n;
}

// Channel values that differ by more than a little.
int differing(const RgbImage& a, const RgbImage& b) {
    if (a.pixels.size() != b.pixels.size()) return static_cast<int>(std::max(a.pixels.size(), b.pixels.size()));
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += std::abs(a.pixels[i] - b.pixels[i]) > 6;
    return n;
}

class FixtureScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        Settings::Set("ASSETS_DIR", VEX_APP_FIXTURES);
        ASSERT_TRUE(engine.scenes().LoadScene("DesktopFixture")) << engine.scenes().lastError();
        engine.Frame();
        ASSERT_NE(engine.Find("Canvas"), nullptr);
    }
    void TearDown() override { Settings::Set("ASSETS_DIR", VEX_APP_ASSETS); }

    RgbImage shoot(const std::string& name, int width = 1280, int height = 720) {
        DesktopOptions o;
        o.width = width;
        o.height = height;
        o.screenshotPath = outPath(name);
        o.screenshotAfter = 0.25;
        fs::remove(o.screenshotPath);
        EXPECT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
        return readPng(o.screenshotPath);
    }
    void setShadows(LightShadows s) { engine.Find("Sun")->GetComponent<Light>()->shadows = s; }

    Engine engine;
};

TEST_F(FixtureScreenshot, DrawsSceneAndWidgetsAtTheWindowSize) {
    struct Case {
        int width, height;
        const char* file;
    };
    // The red marker sits at (40, 40) .. (160, 100) on the 1280 x 720 reference screen.
    for (const Case& c : {Case{1280, 720, "fixture-1280.png"}, Case{640, 360, "fixture-640.png"}}) {
        SCOPED_TRACE(c.file);
        const RgbImage img = shoot(c.file, c.width, c.height);
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        EXPECT_GT(distinctColours(img), 20);
        const float s = c.width / 1280.0f;
        EXPECT_TRUE(near(img.at(static_cast<int>(100 * s), static_cast<int>(70 * s)), 230, 26, 26));
        EXPECT_FALSE(near(img.at(static_cast<int>(100 * s), static_cast<int>(130 * s)), 230, 26, 26));
        // The half-filled life bar: green on its left half, not on its right.
        EXPECT_TRUE(near(img.at(static_cast<int>(80 * s), static_cast<int>(132 * s)), 51, 217, 77, 16));
        EXPECT_FALSE(near(img.at(static_cast<int>(250 * s), static_cast<int>(132 * s)), 51, 217, 77, 16));
        // The disabled magenta box is not drawn anywhere.
        int magenta = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) magenta += near(img.at(x, y), 255, 0, 255, 40);
        EXPECT_EQ(magenta, 0);
    }
}

// A blocking probe waits on a worker thread while the window draws the last
// picture with "Checking connection…" over it: a server that takes the
// request and never answers, and a screenshot asked for during the wait.
TEST_F(FixtureScreenshot, TheWindowKeepsDrawingWhileTheProbeWaits) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // connections wait in the backlog, never answered
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    Settings::Set("WEB_GET_TIMEOUT_SECONDS", "0.6");

    const std::string before = outPath("probe-before.png"), during = outPath("probe-waiting.png");
    fs::remove(during);
    DesktopOptions o;
    o.screenshotPath = before;
    o.screenshotAfter = 0.25;
    bool waiting = false, shot = false;
    WebResponse reply;
    o.pendingScreenshot = [&]() -> std::string { return waiting && !shot ? during : ""; };
    o.screenshotWritten = [&](const std::string&, const std::string& error) {
        shot = true;
        EXPECT_EQ(error, "");
    };
    int frames = 0;
    EXPECT_EQ(RunDesktop(engine, o,
                         [&] {
                             if (++frames == 3) {
                                 waiting = true;
                                 reply = Web::Get(url, 80);
                                 waiting = false;
                             }
                             return true;
                         }),
              0);
    ::close(listener);
    Settings::ClearOverrides();
    Settings::Set("ASSETS_DIR", VEX_APP_FIXTURES);
    EXPECT_EQ(reply.status, 0);
    EXPECT_NE(reply.error, "");
    ASSERT_TRUE(shot) << "nothing was drawn while the probe waited";
    const RgbImage a = readPng(before), b = readPng(during);
    ASSERT_EQ(a.width, b.width);
    // The caption's dark box sits in the middle of the picture; the corners are the scene as before.
    EXPECT_GT(darker(a, b), 2000);
    EXPECT_TRUE(near(a.at(5, 5), b.at(5, 5)[0], b.at(5, 5)[1], b.at(5, 5)[2], 20));
}

TEST_F(FixtureScreenshot, ShadowModesLookDifferent) {
    engine.system<Display>().SetShadowQuality(ShadowQuality::Soft);
    setShadows(LightShadows::None);
    const RgbImage none = shoot("fixture-shadows-none.png");
    setShadows(LightShadows::Hard);
    const RgbImage hard = shoot("fixture-shadows-hard.png");
    setShadows(LightShadows::Soft);
    const RgbImage soft = shoot("fixture-shadows-soft.png");
    ASSERT_EQ(none.pixels.size(), hard.pixels.size());
    ASSERT_EQ(none.pixels.size(), soft.pixels.size());
    EXPECT_GT(darker(none, hard), 2000);  // shadows darken the floor
    EXPECT_GT(darker(none, soft), 2000);
    EXPECT_GT(differing(hard, soft), 300);  // soft edges differ from hard ones
}

// The shadow quality caps what the light asks for: a soft light is drawn hard
// under "hard" and without shadows under "off"; "soft" draws it as it is.
TEST_F(FixtureScreenshot, ShadowQualityCapsTheLightsShadows) {
    Display& display = engine.system<Display>();
    display.SetShadowQuality(ShadowQuality::Soft);
    setShadows(LightShadows::None);
    const RgbImage none = shoot("fixture-quality-none.png");
    setShadows(LightShadows::Hard);
    const RgbImage hard = shoot("fixture-quality-hard.png");
    setShadows(LightShadows::Soft);
    const RgbImage soft = shoot("fixture-quality-soft.png");
    display.SetShadowQuality(ShadowQuality::Hard);
    const RgbImage softUnderHard = shoot("fixture-quality-soft-as-hard.png");
    display.SetShadowQuality(ShadowQuality::Off);
    const RgbImage softUnderOff = shoot("fixture-quality-soft-as-off.png");
    EXPECT_EQ(differing(softUnderHard, hard), 0);
    EXPECT_EQ(differing(softUnderOff, none), 0);
    EXPECT_GT(differing(softUnderHard, soft), 300);
}

int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// The game's resolution menu resizes the window; its screen size follows.
TEST_F(FixtureScreenshot, GameResolutionRequestResizesTheWindow) {
    Display& display = engine.system<Display>();
    DesktopOptions o;
    o.vsync = false;
    int frames = 0;
    EXPECT_EQ(RunDesktop(engine, o,
                         [&] {
                             if (++frames == 3) display.SetResolution(800, 450, false);
                             return frames < 30 && display.width() != 800;
                         }),
              0);
    EXPECT_EQ(display.width(), 800);
    EXPECT_EQ(display.height(), 450);
}

int countNear(const RgbImage& img, int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += near(img.at(x, y), r, g, b, 6);
    return n;
}

// Sprites (icons, bars) are flat and unlit in their own colour; world texts float at their object.
TEST_F(FixtureScreenshot, SpritesAndWorldTextsShowWhileEnabled) {
    const RgbImage shown = shoot("fixture-sprites.png");
    EXPECT_GT(countNear(shown, 0, 192, 255), 400);  // 0.6 m square at about 6 m
    EXPECT_GT(countNear(shown, 255, 255, 0), 40);
    engine.Find("AlertIcon")->GetComponent<SpriteRenderer>()->setEnabled(false);
    engine.Find("FloatingText")->SetActive(false);
    const RgbImage hidden = shoot("fixture-no-sprites.png");
    EXPECT_EQ(countNear(hidden, 0, 192, 255), 0);
    EXPECT_EQ(countNear(hidden, 255, 255, 0), 0);
}

// Particles are round camera-facing dots in their colour, drawn while they live.
TEST_F(FixtureScreenshot, ParticlesShowWhileTheyLive) {
    GameObject* effect = engine.CreateGameObject("Effect");
    effect->transform().setPosition(Vector3(0, 2.3f, 0));
    auto* ps = effect->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 60}};
    ps->looping = false;
    ps->lifetime = Vector2(30, 30);
    ps->speed = Vector2(0.2f, 0.6f);
    ps->spreadAngle = 180;
    ps->size = Vector2(0.25f, 0.25f);
    ps->startColor = ps->endColor = Color{1, 0, 1, 1};
    const RgbImage shown = shoot("fixture-particles.png");
    EXPECT_EQ(ps->particleCount(), 60);
    EXPECT_GT(countNear(shown, 255, 0, 255), 1000);
    ps->Clear();
    const RgbImage gone = shoot("fixture-no-particles.png");
    EXPECT_EQ(countNear(gone, 255, 0, 255), 0);
}

TEST_F(FixtureScreenshot, AlertAndAdPlaceholderCoverTheScene) {
    const RgbImage plain = shoot("fixture-plain.png");
    Alerts::Show(engine, "Level 3 accomplished", 10.0f);
    const RgbImage alert = shoot("fixture-alert.png");
    // The alert box sits at the top centre, dark over the light sky; the rest of the screen is untouched.
    EXPECT_GT(brightness(plain.at(640, 102)), 300);
    EXPECT_LT(brightness(alert.at(640, 102)), 150);
    EXPECT_EQ(brightness(plain.at(100, 70)), brightness(alert.at(100, 70)));
    Alerts::Show(engine, "", 0.0f);
    engine.system<Alerts>().HideAlert();
    AdScreen& ad = engine.system<AdServices>().screenState();
    ad.showing = true;
    ad.kind = "video";
    ad.id = "rewardedVideo";
    ad.secondsLeft = 30.0f;  // stays up through the frames before the screenshot
    const RgbImage covered = shoot("fixture-ad.png");
    EXPECT_LT(brightness(covered.at(100, 70)), 90);  // the red marker is covered
    EXPECT_LT(brightness(covered.at(640, 600)), 90);
}

// The game's own scenes, drawn in process. A known widget is checked by
// drawing the scene twice, with and without it: the pixels inside its
// rectangle change, those elsewhere stay (fixed 1/60 s steps make the runs alike).
struct GameScene {
    const char* scene;
    const char* widget;  // object name of a widget shown at start
    const char* file;
};

class GameScreenshot : public ::testing::TestWithParam<GameScene> {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    }

    // Renders the scene in a fresh engine and data folder; `hide` is deactivated before the first frame drawn.
    RgbImage shoot(const std::string& file, const std::string& hide, ScreenRect* rect) {
        const std::string data = outPath(file + "-data");
        fs::remove_all(data);
        fs::create_directories(data);
        Settings::Set("DATA_DIR", data);
        Engine engine;
        EXPECT_TRUE(engine.scenes().LoadScene(GetParam().scene)) << engine.scenes().lastError();
        engine.Frame();
        GameObject* target = engine.Find(GetParam().widget);
        EXPECT_NE(target, nullptr) << GetParam().widget;
        if (!target) return {};
        if (rect) *rect = target->GetComponent<Widget>()->screenRect();
        DesktopOptions o;
        o.screenshotPath = outPath(file);
        o.screenshotAfter = 1.0;
        EXPECT_EQ(RunDesktop(engine, o,
                             [&] {
                                 if (!hide.empty())
                                     if (GameObject* h = engine.Find(hide)) h->SetActive(false);
                                 return true;
                             }),
                  0);
        return readPng(o.screenshotPath);
    }
};

TEST_P(GameScreenshot, ShowsTheSceneAndItsWidgetWhereItBelongs) {
    const GameScene& p = GetParam();
    ScreenRect r;
    const RgbImage shown = shoot(p.file, "", &r);
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);
    EXPECT_GT(distinctColours(shown), 20);
    const RgbImage hidden = shoot(std::string("without-") + p.file, p.widget, nullptr);
    ASSERT_EQ(hidden.pixels.size(), shown.pixels.size());
    ASSERT_GT(r.width, 8);
    ASSERT_GT(r.height, 8);
    long inside = 0, insideChanged = 0, outside = 0, outsideChanged = 0;
    for (int y = 0; y < 720; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            const uint8_t *a = shown.at(x, y), *b = hidden.at(x, y);
            const bool changed = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
            // A margin of 4 pixels round the rectangle for its border and drop shadow.
            const bool in = r.contains(static_cast<float>(x), static_cast<float>(y));
            const bool nearEdge = ScreenRect{r.x - 4, r.y - 4, r.width + 8, r.height + 8}.contains(
                static_cast<float>(x), static_cast<float>(y));
            if (in) {
                ++inside;
                insideChanged += changed;
            } else if (!nearEdge) {
                ++outside;
                outsideChanged += changed;
            }
        }
    EXPECT_GT(insideChanged, inside / 2) << "the widget is not drawn in its rectangle";
    EXPECT_LT(outsideChanged, outside / 100) << "drawing outside the widget's rectangle changed";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameScreenshot,
                         ::testing::Values(GameScene{"KirelOrvoIntro", "ButtonStoryMode", "intro.png"},
                                           GameScene{"SceneKirelsHome", "ButtonKill", "home.png"}),
                         [](const ::testing::TestParamInfo<GameScene>& p) { return std::string(p.param.scene); });

// The program's own --screenshot path.
TEST(ProgramScreenshot, VexmoorWritesTheStartScreen) {
    if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_TRUE(fs::exists(VEX_APP_GAME)) << VEX_APP_GAME;
    const std::string out = outPath("program-intro.png");
    fs::remove(out);
    const std::string data = outPath("program-data");
    fs::create_directories(data);
    const std::string cmd = std::string("\"") + VEX_APP_GAME + "\" --quiet --scene KirelOrvoIntro --data-dir \"" +
                            data + "\" --screenshot \"" + out + "\" --after 0.5 --width 960 --height 540";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const RgbImage img = readPng(out);
    EXPECT_EQ(img.width, 960);
    EXPECT_EQ(img.height, 540);
    EXPECT_GT(distinctColours(img), 20);
}

}  // namespace
}  // namespace vex
