// Screens drawn in a real window (under Xvfb in CI). The start screen: each of
// the four posed classmates shows her head where the camera projects it, not
// covered by the statistics panel or the main menu; the proof is in the
// pixels, which change round the projected head when she alone is hidden.
// The loading screen: its icon is a spinner that turns, not a plain square.
// The HUD's action buttons show their icons beside the captions; a picture that
// cannot be read is reported once and leaves its button drawn without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/PngWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

const char* const kClassmates[] = {"Juna Pell 1", "Juna Pell 2", "Juna Pell 3", "Juna Pell 4"};

// The middle of her face: the model's head rises from the head bone (at the chin) to 0.23 above
// it, so 0.11 up the bone and a little forward; without a skeleton, the drawn body's head height.
Vector3 HeadOf(GameObject& body) {
    Vector3 head = body.transform().TransformPoint(Vector3(0, 1.56f, 0));
    body.ForEachDescendant([&](GameObject& o) {
        const std::string& n = o.name();
        if (n == "Head" || (n.size() > 5 && n.compare(n.size() - 5, 5, ":Head") == 0))
            head = o.transform().TransformPoint(Vector3(0, 0.11f, 0.03f));
    });
    return head;
}

RgbImage ReadImage(const std::string& path) {
    RgbImage image;
    auto bytes = Files::Read(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    if (bytes) {
        EXPECT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), image, nullptr));
    }
    return image;
}

RgbImage Shoot(const std::string& name, const std::string& hide, Vector2* heads) {
    const std::string dir = std::string(VEX_APP_OUT) + "/start-screen";
    fs::create_directories(dir + "/" + name + "-data");
    Settings::Set("DATA_DIR", dir + "/" + name + "-data");
    Engine engine;
    EXPECT_TRUE(engine.scenes().LoadScene("KirelOrvoIntro")) << engine.scenes().lastError();
    engine.Frame();
    DesktopOptions o;
    o.screenshotPath = dir + "/" + name + ".png";
    o.screenshotAfter = 1.0;
    fs::remove(o.screenshotPath);
    EXPECT_EQ(RunDesktop(engine, o,
                         [&] {
                             if (!hide.empty())
                                 if (GameObject* h = engine.Find(hide)) h->SetActive(false);
                             if (heads)  // where the heads are in the frame being drawn (1280 x 720, top-left origin)
                                 if (Camera* cam = Camera::Main(engine))
                                     for (int i = 0; i < 4; ++i)
                                         if (GameObject* g = engine.Find(kClassmates[i])) {
                                             const Vector3 v = cam->WorldToViewportPoint(HeadOf(*g), 1280.0f / 720.0f);
                                             heads[i] = v.z > 0 ? Vector2(v.x * 1280.0f, (1.0f - v.y) * 720.0f)
                                                                : Vector2(-1, -1);
                                         }
                             return true;
                         }),
              0);
    return ReadImage(o.screenshotPath);
}

TEST(StartScreen, EveryClassmatesHeadIsOnScreenAndUncovered) {
    if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    Vector2 heads[4];
    const RgbImage all = Shoot("all", "", heads);
    ASSERT_EQ(all.width, 1280);
    ASSERT_EQ(all.height, 720);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kClassmates[i]);
        const Vector2 h = heads[i];
        ASSERT_TRUE(h.x >= 8 && h.x < 1272 && h.y >= 8 && h.y < 712) << "head at " << h.x << ", " << h.y;
        const RgbImage without = Shoot(std::string("without-") + std::to_string(i + 1), kClassmates[i], nullptr);
        ASSERT_EQ(without.pixels.size(), all.pixels.size());
        // The few pixels round the middle of her head: her face or hair, the room behind once she is gone.
        int changed = 0, total = 0;
        for (int y = static_cast<int>(h.y) - 3; y <= static_cast<int>(h.y) + 3; ++y)
            for (int x = static_cast<int>(h.x) - 3; x <= static_cast<int>(h.x) + 3; ++x) {
                const uint8_t *a = all.at(x, y), *b = without.at(x, y);
                changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
                ++total;
            }
        EXPECT_GT(changed, total * 3 / 4) << "her head at " << h.x << ", " << h.y << " is hidden";
    }
}

TEST(LoadingScreen, TheIconIsASpinnerThatTurns) {
    if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    const std::string dir = std::string(VEX_APP_OUT) + "/loading-screen";
    fs::create_directories(dir + "/data");
    Settings::Set("DATA_DIR", dir + "/data");
    RgbImage shots[2];
    ScreenRect icon;
    for (int i = 0; i < 2; ++i) {
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene("KirelOrvoLoadingScene")) << engine.scenes().lastError();
        engine.Frame();
        GameObject* g = engine.Find("ButtonLoadingProgress");
        ASSERT_NE(g, nullptr);
        icon = g->GetComponent<Widget>()->screenRect();
        DesktopOptions o;
        o.screenshotPath = dir + "/loading-" + std::to_string(i) + ".png";
        o.screenshotAfter = i == 0 ? 0.45 : 0.55;  // the load starts after 0.4 s; the icon turns from then on
        fs::remove(o.screenshotPath);
        ASSERT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
        shots[i] = ReadImage(o.screenshotPath);
        ASSERT_EQ(shots[i].width, 1280);
    }
    // Inside the icon's square: background between the dots, bright dots, and the dots move.
    int bright = 0, background = 0, moved = 0, total = 0;
    const uint8_t* bg = shots[0].at(static_cast<int>(icon.x) + 1, static_cast<int>(icon.y) + 1);
    for (int y = static_cast<int>(icon.y); y < static_cast<int>(icon.y + icon.height); ++y)
        for (int x = static_cast<int>(icon.x); x < static_cast<int>(icon.x + icon.width); ++x) {
            const uint8_t *a = shots[0].at(x, y), *b = shots[1].at(x, y);
            bright += a[0] + a[1] + a[2] > 600;
            background += std::abs(a[0] - bg[0]) + std::abs(a[1] - bg[1]) + std::abs(a[2] - bg[2]) < 12;
            moved += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            ++total;
        }
    EXPECT_GT(bright, 10);
    EXPECT_GT(background, total / 2) << "a filled square, not a spinner";
    EXPECT_GT(moved, 10) << "the spinner did not turn";
}

TEST(Hud, ActionButtonsShowTheirIconsBesideTheCaptions) {
    if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    const std::string dir = std::string(VEX_APP_OUT) + "/hud-icons";
    fs::create_directories(dir + "/data");
    Settings::Set("DATA_DIR", dir + "/data");
    const char* const buttons[] = {"ButtonHeal", "ButtonJump", "ButtonCrawl", "ButtonDrag", "ButtonKill"};
    ScreenRect icons[5];
    RgbImage shots[2];
    size_t logged = 0;
    for (int shown = 0; shown < 2; ++shown) {
        Engine engine;
        ASSERT_TRUE(engine.scenes().LoadScene("SceneKirelsHome")) << engine.scenes().lastError();
        engine.Frame();
        for (int i = 0; i < 5; ++i) {
            GameObject* b = engine.Find(buttons[i]);
            ASSERT_NE(b, nullptr) << buttons[i];
            Transform* icon = b->transform().Find("Icon");
            ASSERT_NE(icon, nullptr) << buttons[i] << " has no icon";
            icons[i] = icon->gameObject().GetComponent<Widget>()->screenRect();
            if (!shown) icon->gameObject().SetActive(false);
        }
        // One more icon names a file that is not there: reported, and the rest still drawn.
        if (shown)
            engine.Find("ButtonCatCall")->transform().Find("Icon")->gameObject().GetComponent<Image>()->sprite =
                "ui/icons/missing.png";
        const size_t before = Log::Captured().size();
        DesktopOptions o;
        o.screenshotPath = dir + "/icons-" + std::to_string(shown) + ".png";
        o.screenshotAfter = 0.5;
        fs::remove(o.screenshotPath);
        ASSERT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
        shots[shown] = ReadImage(o.screenshotPath);
        ASSERT_EQ(shots[shown].width, 1280);
        for (size_t i = before; i < Log::Captured().size(); ++i)
            logged += Log::Captured()[i].find("ui/icons/missing.png") != std::string::npos;
    }
    EXPECT_EQ(logged, 1u) << "the unreadable picture is reported once";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i]);
        const ScreenRect r = icons[i];
        EXPECT_GT(r.width, 20);
        // The icon: strokes (a thin katana covers about a tenth of its square) not there without it.
        int changed = 0, total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const uint8_t *a = shots[1].at(x, y), *b = shots[0].at(x, y);
                changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90;
                ++total;
            }
        EXPECT_GT(changed, total / 20) << "no icon drawn at " << r.x << ", " << r.y;
    }
}

}  // namespace
}  // namespace vex
