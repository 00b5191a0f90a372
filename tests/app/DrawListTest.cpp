// What the renderer draws and in which order, without a window: gathering
// from the hierarchy, culling to the view and the light, the runs that become
// instanced draws, transparent items back to front, and the shadow quality.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/DrawList.h"
#include "app/desktop/SceneView.h"
#include "app/desktop/TextureColors.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

Matrix4 at(const Vector3& p, float scale = 1) { return glm::scale(glm::translate(Matrix4(1), p), Vector3(scale)); }

MeshRenderer* addRenderer(Engine& engine, const std::string& name, MeshShape shape, const Vector3& position,
                          Transform* parent = nullptr) {
    GameObject* o = engine.CreateGameObject(name, parent);
    o->transform().setLocalPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = shape;
    return r;
}

// A camera at the origin looking along +Z with a 60 degree lens, 0.3 .. 100 m.
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = engine.CreateGameObject("MainCamera");
        cam->setTag("MainCamera");
        auto* c = cam->AddComponent<Camera>();
        c->farClip = 100;
        engine.Frame();
        view = MakeSceneView(engine, 1280, 720);
        frustum = Frustum::FromMatrix(view.viewProjection);
    }
    Engine engine;
    SceneView view;
    Frustum frustum = Frustum::FromMatrix(Matrix4(1));
};

TEST_F(ViewFixture, CullsWhatTheCameraCannotSee) {
    struct Case {
        const char* what;
        Vector3 position;
        float scale;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"beyond the far plane", {0, 0, 130}, 1, false},
        {"nearer than the near plane", {0, 0, 0.1f}, 0.05f, false},
        {"far off to the side", {40, 0, 10}, 1, false},
        {"centre outside, edge inside", {12, 0, 10}, 8, true},
        {"wide above the view", {0, 40, 10}, 1, false},
    };
    ASSERT_TRUE(view.hasCamera);
    for (const Case& c : cases) {
        DrawList list;
        list.add(MeshShape::Box, at(c.position, c.scale), Color{1, 1, 1, 1}, true);
        DrawOrder order;
        OrderOpaque(list, frustum, view.position, view.detail, order);
        EXPECT_EQ(order.items.size(), c.seen ? 1u : 0u) << c.what;
    }
}

TEST_F(ViewFixture, OpaqueRunsShareAMeshAndGoNearestFirst) {
    DrawList list;
    list.add(MeshShape::Sphere, at({0, 0, 30}), Color{1, 1, 1, 1}, true);                              // 0
    list.add(MeshShape::Box, at({0, 0, 20}), Color{1, 1, 1, 1}, true);                                 // 1
    list.add(MeshShape::Sphere, at({1, 0, 5}), Color{1, 1, 1, 1}, true);                               // 2
    list.add(MeshShape::Box, at({0, 0, 8}), Color{1, 1, 1, 1}, true);                                  // 3
    list.add(MeshShape::Box, glm::scale(at({0, 1, 12}), Vector3(-1, 1, 1)), Color{1, 1, 1, 1}, true);  // 4, mirrored
    list.add(MeshShape::Sphere, at({0, 0, 9}), Color{1, 1, 1, 0.5f}, true);  // 5, transparent: not opaque
    list.add(MeshShape::Box, at({0, 0, -9}), Color{1, 1, 1, 1}, true);       // 6, behind
    DrawOrder order;
    const DetailScale allFine{1e6f, true};  // one detail level for all, to see the grouping alone
    OrderOpaque(list, frustum, view.position, allFine, order);
    EXPECT_EQ(order.items, (std::vector<int>{2, 0, 3, 1, 4}));
    ASSERT_EQ(order.runs.size(), 3u);
    EXPECT_EQ(order.runs[0].shape, MeshShape::Sphere);
    EXPECT_EQ(order.runs[0].count, 2);
    EXPECT_EQ(order.runs[1].shape, MeshShape::Box);
    EXPECT_FALSE(order.runs[1].mirrored);
    EXPECT_EQ(order.runs[1].first, 2);
    EXPECT_EQ(order.runs[1].count, 2);
    EXPECT_TRUE(order.runs[2].mirrored);
}

// Items far away or small on screen get coarser meshes, in runs of their own;
// in the shadow map (orthographic) only the size counts.
TEST_F(ViewFixture, DetailFollowsTheSizeOnScreen) {
    // 720 pixels high, 60 degrees: a metre one metre away is about 624 pixels.
    EXPECT_NEAR(view.detail.pixelsPerMetre, 623.5f, 0.5f);
    DrawList list;
    list.add(MeshShape::Sphere, at({0, 0, 3}), Color{1, 1, 1, 1}, true);            // 0: 0.5 m at 3 m
    list.add(MeshShape::Sphere, at({0, 0, 20}), Color{1, 1, 1, 1}, true);           // 1: 0.5 m at 20 m
    list.add(MeshShape::Sphere, at({0, 0, 60}), Color{1, 1, 1, 1}, true);           // 2: 0.5 m at 60 m
    list.add(MeshShape::Sphere, at({0.3f, 0, 3}, 0.04f), Color{1, 1, 1, 1}, true);  // 3: an eye at 3 m
    const int expected[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DetailLevel(list.items[i], view.position, view.detail), expected[i]) << i;
    const DetailScale shadowMap{2048 / 48.0f, false};
    EXPECT_EQ(DetailLevel(list.items[0], view.position, shadowMap), 1);  // 21 texels across its radius
    EXPECT_EQ(DetailLevel(list.items[3], view.position, shadowMap), 3);  // under a texel
    {
        DrawList far;  // a head in a crowd seen from a flight's height: a few pixels
        far.add(MeshShape::Sphere, at({0, 0, 150}), Color{1, 1, 1, 1}, true);
        EXPECT_EQ(DetailLevel(far.items[0], view.position, view.detail), 3);
    }

    DrawOrder order;
    OrderOpaque(list, frustum, view.position, view.detail, order);
    ASSERT_EQ(order.runs.size(), 3u);
    EXPECT_EQ(order.items, (std::vector<int>{0, 3, 2, 1}));  // the eye brings level 2 before level 1
    EXPECT_EQ(order.runs[0].detail, 0);
    EXPECT_EQ(order.runs[1].detail, 2);
    EXPECT_EQ(order.runs[1].count, 2);
    EXPECT_EQ(order.runs[2].detail, 1);
}

TEST_F(ViewFixture, TransparentItemsGoBackToFront) {
    DrawList list;
    const float depths[] = {12, 40, 3, 25, 25.5f};
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Box, MeshShape::Box, MeshShape::Box};
    for (int i = 0; i < 5; ++i) list.add(shapes[i], at({0, 0, depths[i]}), Color{1, 0, 0, 0.4f}, true);
    list.add(MeshShape::Box, at({0, 0, 30}), Color{1, 1, 1, 1}, true);  // opaque: not in this pass
    DrawOrder order;
    OrderTransparent(list, frustum, view.position, DetailScale{1e6f, true}, order);
    EXPECT_EQ(order.items, (std::vector<int>{1, 4, 3, 0, 2}));
    // Order wins over grouping: the boxes after the sphere share one run, nothing else merges.
    ASSERT_EQ(order.runs.size(), 2u);
    EXPECT_EQ(order.runs[1].count, 4);
}

// Particle effects blend farthest first; an effect out of view is left out whole.
TEST_F(ViewFixture, ParticleEffectsGoFarthestFirst) {
    GameObject* near = engine.CreateGameObject("Near");
    GameObject* far = engine.CreateGameObject("Far");
    GameObject* behind = engine.CreateGameObject("Behind");
    const std::pair<GameObject*, float> effects[] = {{near, 4}, {far, 30}, {behind, -10}};
    for (const auto& [o, z] : effects) {
        o->transform().setPosition(Vector3(0, 0, z));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->speed = Vector2(0, 0);
        ps->Emit(3);
    }
    DrawList list;
    GatherScene(engine, list);
    ASSERT_EQ(list.particles.size(), 9u);
    std::vector<int> order;
    OrderParticles(list, frustum, view.position, order);
    ASSERT_EQ(order.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(list.particles[order[i]].position.z, 30, 1e-4);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(list.particles[order[i]].position.z, 4, 1e-4);
}

TEST(ShadowCasters, OnlyOpaqueCastersInsideTheLightsVolume) {
    const Matrix4 light = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 50.0f) *
                          glm::lookAt(Vector3(0, 20, 0), Vector3(0), Vector3(0, 0, 1));
    DrawList list;
    list.add(MeshShape::Box, at({0, 0, 0}), Color{1, 1, 1, 1}, true);      // 0 casts
    list.add(MeshShape::Box, at({3, 0, 0}), Color{1, 1, 1, 1}, false);     // 1 does not cast
    list.add(MeshShape::Box, at({0, 0, 3}), Color{1, 1, 1, 0.3f}, true);   // 2 see-through
    list.add(MeshShape::Box, at({30, 0, 0}), Color{1, 1, 1, 1}, true);     // 3 outside the map
    list.add(MeshShape::Sphere, at({-4, 0, 2}), Color{1, 1, 1, 1}, true);  // 4 casts
    DrawOrder order;
    OrderShadowCasters(list, Frustum::FromMatrix(light), DetailScale{40, false}, order);
    std::vector<int> items = order.items;
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{0, 4}));
    EXPECT_EQ(order.runs.size(), 2u);
}

TEST(Gather, WalksActiveObjectsWithTheirWorldPose) {
    Engine engine;
    GameObject* parent = engine.CreateGameObject("Parent");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    addRenderer(engine, "Child", MeshShape::Sphere, {1, 0, 0}, &parent->transform());
    addRenderer(engine, "Off", MeshShape::Box, {0, 0, 0})->setEnabled(false);
    addRenderer(engine, "Glass", MeshShape::Box, {0, 0, 0})->material().mainTexture = "transparent";
    GameObject* hiddenParent = engine.CreateGameObject("HiddenParent");
    addRenderer(engine, "UnderHidden", MeshShape::Box, {0, 0, 0}, &hiddenParent->transform());
    hiddenParent->SetActive(false);
    addRenderer(engine, "Girl", MeshShape::Character, {0, 0, 5});
    GameObject* icon = engine.CreateGameObject("Icon");
    icon->AddComponent<SpriteRenderer>()->sortingOrder = 5;
    GameObject* bar = engine.CreateGameObject("Bar");
    bar->AddComponent<SpriteRenderer>()->sortingOrder = -1;
    bar->GetComponent<SpriteRenderer>()->color = Color{0, 1, 0, 1};
    engine.Frame();

    DrawList list;
    GatherScene(engine, list);
    EXPECT_EQ(list.renderers, 2);  // the child sphere and the girl
    EXPECT_EQ(list.hidden, 2);     // disabled and transparent
    ASSERT_GT(list.items.size(), 5u);
    const DrawItem& child = list.items[0];
    EXPECT_EQ(child.shape, MeshShape::Sphere);
    EXPECT_NEAR(child.centre.x, 12, 1e-4);  // (1, 0, 0) scaled by 2 from (10, 0, 0)
    EXPECT_NEAR(child.radius, 1.0f, 1e-4);
    for (size_t i = 1; i < list.items.size(); ++i) EXPECT_GT(list.items[i].centre.z, 4.5f);  // the girl's parts
    ASSERT_EQ(list.sprites.size(), 2u);
    EXPECT_EQ(list.sprites[0].order, -1);
    EXPECT_EQ(list.sprites[0].color.g, 1);
}

// A cut-off head: the body's transparent face slot leaves out its face and eyes
// (the neck and the hair, which went with the head, stay); the loose head's
// transparent scalp slot leaves out the scalp only, the face keeps the eyes.
TEST(Gather, ACutOffHeadLeavesTheBodyAndKeepsItsFace) {
    Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    Engine engine;
    // The body: the humanoid's neck and head bones are enough for its head parts.
    GameObject* npc = engine.CreateGameObject("NPC");
    GameObject* neck = engine.CreateGameObject("Neck", &npc->transform());
    neck->transform().setLocalPosition({0, 1.42f, 0});
    GameObject* headBone = engine.CreateGameObject("Head", &neck->transform());
    headBone->transform().setLocalPosition({0, 0.1f, 0});
    MeshRenderer* body = addRenderer(engine, "mesh_body", MeshShape::Character, {0, 0, 0}, &npc->transform());
    body->materials = {Material{"uniform", "schoolwear_000_m_Color_Camouflage"}, Material{"underwear", "pantyWhite"},
                       Material{"hair", "hairBlack"}, Material{"eyes", "eyeBlue"}};
    body->gameObject().AddComponent<SkinnedBody>()->skeleton = "Humanoid";
    // The loose head, laid out as the NPC template's "PresetHead".
    GameObject* loose = engine.CreateGameObject("xxxxxxxxxx");
    loose->transform().setLocalPosition({0, 0, 3});
    loose->transform().setLocalScale(Vector3(0.43f));
    engine.CreateGameObject("NeckPoint", &loose->transform())->transform().setLocalPosition({0, 3.12f, 0});
    engine.CreateGameObject("HeadFace", &loose->transform())->transform().setLocalPosition({0, 3.618f, 0});
    auto* head = loose->AddComponent<MeshRenderer>();
    head->mesh = MeshShape::Character;
    head->materials = {Material{"scalp", "hairBlack"}, Material{"eyes", "eyeRed"}, Material{"face", "skin"}};
    loose->AddComponent<SkinnedBody>()->skeleton = "Head";
    engine.Frame();

    const Color red = LookUpTexture("eyeRed").color, skin = LookUpTexture("skin").color,
                hair = LookUpTexture("hairBlack").color;
    auto count = [&](float zFrom, float zTo, const Color& c) {
        DrawList list;
        GatherScene(engine, list);
        int n = 0;
        for (const DrawItem& it : list.items)
            if (it.centre.z > zFrom && it.centre.z < zTo && it.color.r == c.r && it.color.g == c.g && it.color.b == c.b)
                ++n;
        return n;
    };
    const float headHeight = 1.52f;
    auto bodyHeadParts = [&] {
        DrawList list;
        GatherScene(engine, list);
        int n = 0;
        for (const DrawItem& it : list.items) n += it.centre.z < 1.5f && it.centre.y > headHeight ? 1 : 0;
        return n;
    };
    const int before = bodyHeadParts();  // face, two eyes, the hair on top
    EXPECT_EQ(count(2, 4, red), 2);
    EXPECT_EQ(count(2, 4, skin), 2);  // the neck and the face
    EXPECT_EQ(count(2, 4, hair), 1);  // the scalp

    body->materials[3].mainTexture = "transparent";
    head->materials[0].mainTexture = "transparent";
    EXPECT_EQ(bodyHeadParts(), before - 3);  // the hair parts stay
    EXPECT_EQ(count(2, 4, red), 2);
    EXPECT_EQ(count(2, 4, skin), 2);
    EXPECT_EQ(count(2, 4, hair), 0);
}

TEST(ShadowQuality, CapsTheLightAndReadsItsSetting) {
    struct Case {
        LightShadows light;
        ShadowQuality quality;
        LightShadows drawn;
    };
    const Case cases[] = {
        {LightShadows::Soft, ShadowQuality::Soft, LightShadows::Soft},
        {LightShadows::Soft, ShadowQuality::Hard, LightShadows::Hard},
        {LightShadows::Soft, ShadowQuality::Off, LightShadows::None},
        {LightShadows::Hard, ShadowQuality::Soft, LightShadows::Hard},
        {LightShadows::None, ShadowQuality::Soft, LightShadows::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveShadows(c.light, c.quality), c.drawn)
            << static_cast<int>(c.light) << " under " << ShadowQualityName(c.quality);

    EXPECT_EQ(ParseShadowQuality("Soft"), ShadowQuality::Soft);
    EXPECT_EQ(ParseShadowQuality("OFF"), ShadowQuality::Off);
    EXPECT_FALSE(ParseShadowQuality("ultra").has_value());

    Settings::ClearOverrides();
    {
        Engine engine;  // the default: off
        EXPECT_EQ(engine.system<Display>().shadowQuality(), ShadowQuality::Off);
    }
    Settings::Set("SHADOW_QUALITY", "soft");
    {
        Engine engine;
        EXPECT_EQ(engine.system<Display>().shadowQuality(), ShadowQuality::Soft);
    }
    Log::ClearCapture();
    Settings::Set("SHADOW_QUALITY", "ultra");
    {
        Engine engine;  // falls back to the default
        EXPECT_EQ(engine.system<Display>().shadowQuality(), ShadowQuality::Off);
        ASSERT_FALSE(Log::Captured().empty());
        EXPECT_NE(Log::Captured().back().find("'ultra'"), std::string::npos);
    }
    Settings::ClearOverrides();
}

}  // namespace
}  // namespace vex
