// The player's body in real windows (under Xvfb in CI) on the start screen:
// standing, walking, crawling, sitting and saluting. Each pose is held (time
// scale 0), the world positions of its body parts are projected through the
// start screen's camera, and the screenshot must show the body there: drawn
// at the part centres, limbs that the pose moved are at their new places (not
// where they were while she stood), and her hair shows its colour. The
// scenery's meshes are switched off so nothing stands between her and the
// camera; the start screen's camera, light and menus stay.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/desktop/PngWriter.h"
#include "common/AllStaticMemberVariable.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/model/ModelBinding.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/MotorPoseDriver.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {
namespace {

namespace fs = std::filesystem;
constexpr int kW = 1280, kH = 720;

struct Point {
    int x, y;
    BodyRole role;
    bool covered;  // under a widget
};

struct Shot {
    RgbImage image;
    std::vector<Point> parts;  // projected part centres of the shown cut
};

int Diff(const RgbImage& a, const RgbImage& b, int x, int y) {
    const uint8_t *p = a.at(x, y), *q = b.at(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// The renderer's projection: a left-handed view through the main camera.
bool Project(const Camera& cam, const Vector3& world, int& x, int& y) {
    const Matrix4 camWorld =
        glm::translate(Matrix4(1), cam.transform().position()) * glm::mat4_cast(cam.transform().rotation());
    const Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(camWorld);
    const Matrix4 proj = glm::perspective(glm::radians(cam.fieldOfView), static_cast<float>(kW) / kH,
                                          std::max(cam.nearClip, 0.01f), cam.farClip);
    const glm::vec4 c = proj * view * glm::vec4(world, 1);
    if (c.w <= 0) return false;
    x = static_cast<int>(std::lround((c.x / c.w * 0.5f + 0.5f) * kW));
    y = static_cast<int>(std::lround((1.0f - (c.y / c.w * 0.5f + 0.5f)) * kH));
    return x >= 2 && y >= 2 && x < kW - 2 && y < kH - 2;
}

class BodyScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
        fs::create_directories(VEX_APP_OUT);
    }

    // Loads the start screen, lets `pose` act for `seconds`, freezes the pose and shoots it.
    // With `ready`, keeps going (up to two more seconds) until it holds.
    Shot shoot(const std::string& file, const std::function<void(GameObject&)>& pose, float seconds,
               bool hidePlayer = false, const std::function<bool(GameObject&)>& ready = {}) {
        const std::string data = std::string(VEX_APP_OUT) + "/" + file + "-data";
        fs::remove_all(data);
        fs::create_directories(data);
        Settings::Set("DATA_DIR", data);
        Shot shot;
        Engine engine;
        EXPECT_TRUE(engine.scenes().LoadScene("KirelOrvoIntro")) << engine.scenes().lastError();
        AllStaticMemberVariable::autoLoadScene = false;
        engine.Frame();
        GameObject* player = engine.Find("Player");
        EXPECT_NE(player, nullptr);
        if (!player) return shot;
        for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
            if (!r->transform().IsChildOf(&player->transform())) r->setEnabled(false);
            r->model.clear();  // the body of parts, whose part centres are probed (models: ModelsAreDrawn)
        }
        for (int i = 0; i < static_cast<int>(seconds * 60) || (ready && !ready(*player) && i < (seconds + 2) * 60);
             ++i) {
            pose(*player);
            engine.Frame(1.0f / 60.0f);
        }
        engine.time().timeScale = 0.0f;  // hold the pose while the window draws
        SkinnedBody* body = nullptr;
        for (SkinnedBody* b : engine.FindObjectsOfType<SkinnedBody>())
            if (b->transform().IsChildOf(&player->transform())) body = b;
        const Camera* cam = Camera::Main(engine);
        EXPECT_TRUE(body && cam);
        if (!body || !cam) return shot;
        std::vector<ScreenRect> widgets;
        for (Widget* w : engine.FindObjectsOfType<Widget>()) {
            const ScreenRect r = w->screenRect();
            // Canvases and full-screen holders draw nothing of their own.
            if (r.width * r.height < 0.5f * kW * kH) widgets.push_back(r);
        }
        for (const PosedPart& p : body->Evaluate()) {
            if (p.detail) continue;  // left out by the renderer when the camera is far
            int x = 0, y = 0;
            // Hair is probed near the top of its piece, which the head does not hide.
            const Vector3 at = p.hair ? Vector3(p.world * glm::vec4(0, 0.4f, 0, 1)) : Vector3(p.world[3]);
            if (!Project(*cam, at, x, y)) continue;
            bool covered = false;  // drawn over by the menu, panels or buttons
            for (const ScreenRect& r : widgets)
                covered = covered || r.contains(static_cast<float>(x), static_cast<float>(y));
            shot.parts.push_back({x, y, p.hair ? BodyRole::Hair : p.role, covered});
        }
        if (hidePlayer) body->gameObject().transform().parent()->parent()->gameObject().SetActive(false);
        DesktopOptions o;
        o.screenshotPath = std::string(VEX_APP_OUT) + "/" + file;
        o.screenshotAfter = engine.time().unscaledTime + 0.1;
        fs::remove(o.screenshotPath);
        EXPECT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
        auto bytes = Files::Read(o.screenshotPath);
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return shot;
        std::string error;
        EXPECT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), shot.image, &error)) << error;
        return shot;
    }
};

void Flag(GameObject& p, bool ThirdPersonCharacter::*flag) { p.GetComponent<ThirdPersonCharacter>()->*flag = true; }

TEST_F(BodyScreenshot, LimbsAreWhereThePoseOnTheStartScreenPutsThem) {
    const Shot empty = shoot(
        "bodies-without-player.png", [](GameObject&) {}, 1.0f, true);
    const Shot idle = shoot(
        "bodies-idle.png", [](GameObject&) {}, 1.0f);
    ASSERT_EQ(empty.image.width, kW);
    ASSERT_EQ(idle.image.width, kW);
    // Standing idle she is drawn at her part centres.
    int idleOn = 0, idleSeen = 0;
    for (const Point& p : idle.parts) {
        if (p.covered) continue;
        ++idleSeen;
        idleOn += Diff(idle.image, empty.image, p.x, p.y) > 40;
    }
    EXPECT_GT(idleSeen, 15);
    EXPECT_GE(idleOn * 10, idleSeen * 9) << idleOn << " of " << idleSeen;
    struct Pose {
        const char* name;
        std::function<void(GameObject&)> act;
        float seconds;
        std::function<bool(GameObject&)> ready;
    };
    const Pose poses[] = {
        {"walking",
         [](GameObject& p) {
             if (auto* d = p.GetComponent<MotorPoseDriver>()) d->setEnabled(false);
             // Side-on to the camera, so the stride shows.
             if (const Camera* cam = Camera::Main(p.engine()))
                 p.transform().setEulerAngles(Vector3(0, cam->transform().eulerAngles().y + 90, 0));
             p.GetComponent<ThirdPersonCharacter>()->Move(p.transform().forward() * 0.75f, false, false);
         },
         1.3f,
         [](GameObject& p) {  // a stride: the legs far apart
             const AnimatorStateInfo info = p.GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
             const float phase = info.normalizedTime - std::floor(info.normalizedTime);
             return info.IsName("Grounded") && phase > 0.2f && phase < 0.3f;
         }},
        {"crawling", [](GameObject& p) { Flag(p, &ThirdPersonCharacter::m_Crawling); }, 1.0f, {}},
        {"sitting", [](GameObject& p) { Flag(p, &ThirdPersonCharacter::m_SitPose1); }, 1.0f, {}},
        {"saluting",
         [](GameObject& p) {
             if (p.GetComponent<Animator>()->currentStateName() != "m_Salute") Flag(p, &ThirdPersonCharacter::m_Salute);
         },
         0.8f,
         {}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        const Shot s = shoot(std::string("bodies-") + pose.name + ".png", pose.act, pose.seconds, false, pose.ready);
        ASSERT_EQ(s.image.width, kW);
        ASSERT_EQ(s.parts.size(), idle.parts.size());
        int seen = 0, drawn = 0, moved = 0, movedAway = 0, hair = 0;
        for (size_t i = 0; i < s.parts.size(); ++i) {
            const Point& p = s.parts[i];
            if (p.covered) continue;
            ++seen;
            drawn += Diff(s.image, empty.image, p.x, p.y) > 40;
            const Point& before = idle.parts[i];
            if (std::hypot(p.x - before.x, p.y - before.y) >= 15) {
                ++moved;
                movedAway += Diff(s.image, idle.image, p.x, p.y) > 40;  // she looked different there before
            }
            if (p.role == BodyRole::Hair) {
                const uint8_t* c = s.image.at(p.x, p.y);
                hair += c[1] > c[0] + 25 && c[2] > c[0] + 25;  // teal
            }
        }
        EXPECT_GE(drawn * 10, seen * 9) << drawn << " of " << seen << " parts are drawn where the pose puts them";
        EXPECT_GE(moved, 2) << "the pose moved too few parts";
        EXPECT_GE(movedAway * 2, moved) << movedAway << " of " << moved << " moved parts changed the picture";
        EXPECT_GE(hair, 1) << "no hair part shows her hair colour";
    }
}

// Every scene family with models draws them, not their primitive fallback: each
// renderer that names a model binds (file, node, slots, skeleton), and the
// picture differs from the same frame drawn with the models taken away.
TEST_F(BodyScreenshot, ModelsAreDrawnNotTheFallback) {
    for (const char* scene : {"KirelOrvoIntro", "SceneKirelsHome"}) {
        SCOPED_TRACE(scene);
        RgbImage pictures[2];
        for (int withModels = 1; withModels >= 0; --withModels) {
            const std::string data = std::string(VEX_APP_OUT) + "/models-" + scene + "-data";
            fs::remove_all(data);
            fs::create_directories(data);
            Settings::Set("DATA_DIR", data);
            Engine engine;
            ASSERT_TRUE(engine.scenes().LoadScene(scene)) << engine.scenes().lastError();
            AllStaticMemberVariable::autoLoadScene = false;
            for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
            engine.time().timeScale = 0.0f;
            int named = 0, bound = 0;
            for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
                if (r->model.empty()) continue;
                ++named;
                auto* body = r->gameObject().GetComponent<SkinnedBody>();
                const Skeleton* sk = body && body->bind() ? body->skeletonAsset() : nullptr;
                bound += BindModel(*r, sk) != nullptr;
                if (!withModels) r->model.clear();
            }
            if (withModels) {
                EXPECT_GE(named, 4) << "the scene's characters name their models";
                EXPECT_EQ(bound, named) << "every model binds";
            }
            DesktopOptions o;
            o.screenshotPath = std::string(VEX_APP_OUT) + "/models-" + scene + (withModels ? ".png" : "-fallback.png");
            o.screenshotAfter = engine.time().unscaledTime + 0.1;
            EXPECT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
            auto bytes = Files::Read(o.screenshotPath);
            ASSERT_TRUE(bytes.has_value());
            std::string error;
            ASSERT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), pictures[withModels], &error))
                << error;
        }
        int differ = 0;
        for (int y = 0; y < pictures[0].height; y += 2)
            for (int x = 0; x < pictures[0].width; x += 2) differ += Diff(pictures[0], pictures[1], x, y) > 40;
        EXPECT_GT(differ, 500) << "the models look like their fallback";
    }
}

}  // namespace
}  // namespace vex
