// The one-purpose scene components: version labels, the badge reward object,
// privacy panel, self-hiding and spinning objects, camera and shadow toggles,
// and the box that never touches the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Settings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "presentation/ApplicationVersion.h"
#include "presentation/CameraSwitch.h"
#include "presentation/EarlyBeta.h"
#include "presentation/IgnoreCollisionWithPlayer.h"
#include "presentation/MyPrivacy.h"
#include "presentation/OnStartDeactivate.h"
#include "presentation/Rotate.h"
#include "presentation/misc_toogleshadows.h"
#include "save/SaveFileStore.h"
#include "state/ForbiddenFruit.h"
#include "state/SaveGame.h"

namespace vex {
namespace {

// Note which component writes which text: ApplicationVersion writes "Early Beta v." and EarlyBeta
// writes "Version: ". Swapping them to suit the class names would change what the labels show.
TEST(VersionLabels, ShowTheBuildsVersionText) {
    Engine engine;
    GameObject* a = engine.CreateGameObject("Version");
    auto* ta = a->AddComponent<Text>();
    a->AddComponent<ApplicationVersion>();
    GameObject* b = engine.CreateGameObject("Beta");
    auto* tb = b->AddComponent<Text>();
    b->AddComponent<EarlyBeta>();
    engine.Frame();
    EXPECT_EQ(ta->text, std::string("Early Beta v.") + VEX_VERSION);
    EXPECT_EQ(tb->text, std::string("Version: ") + VEX_VERSION);
    // With an empty version the two comparisons above would still hold on the bare prefixes, so
    // this is checked separately.
    EXPECT_FALSE(std::string(VEX_VERSION).empty());
}

// The real store on "SaveGame", its save file in a folder of its own.
class ForbiddenFruitReward : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's saves.
        // The folder is emptied first in case an earlier process had the same id.
        dir = std::filesystem::temp_directory_path() / ("vexmoor-fruit-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Settings::Set("DATA_DIR", dir.string());
        Settings::Set("SAVE_SYNC", "false");
    }
    void TearDown() override {
        // Must come first: a write still pending could otherwise land after the settings are
        // cleared or the folder is deleted.
        SaveFileStore::Flush();  // the last saves are written on the writer's thread
        Settings::ClearOverrides();
        // The overload with an error code doesn't throw, so a failed clean-up can't fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    SaveGame* makeStore(Engine& engine) { return engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>(); }
    // The document's badge list holds `n` badges.
    static void setBadges(SaveGame* store, int n) {
        // Edits the store's document in memory; a test that needs the badges on disk has to save
        // them itself. The list is cleared first, so a smaller count also takes badges away, as in
        // going from ten to three.
        auto& badges = store->newJSON->jsonChallenge.kirelsBadges;
        badges.clear();
        for (int i = 1; i <= n; ++i) badges.push_back("BADGE_MAP_1_LEVEL_" + std::to_string(i) + "_GOLD");
    }
    std::filesystem::path dir;
};

TEST_F(ForbiddenFruitReward, AppearsFromTheTenthBadgeTheNextTimeItIsEnabled) {
    Engine engine;
    auto* store = makeStore(engine);
    GameObject* fruit = engine.CreateGameObject("ForbiddenFruit");
    auto* f = fruit->AddComponent<ForbiddenFruit>();
    engine.RunFrames(2);
    setBadges(store, 9);
    // Switching the object off and on is what makes the component look at the badges again.
    fruit->SetActive(false);
    fruit->SetActive(true);
    // Hidden means scaled to zero: the object itself stays active.
    EXPECT_EQ(fruit->transform().localScale(), Vector3(0, 0, 0)) << "nine badges: hidden";

    setBadges(store, 10);
    // Frames alone must not reveal it, although the tenth badge is already there. The count is
    // looked at on enabling, not on every update.
    engine.RunFrames(3);
    EXPECT_EQ(fruit->transform().localScale(), Vector3(0, 0, 0)) << "not at once";
    fruit->SetActive(false);
    fruit->SetActive(true);
    EXPECT_EQ(fruit->transform().localScale(), f->vec3);
    EXPECT_FLOAT_EQ(f->vec3.x, 1.125814f);

    // Toggling just the component works like toggling the object, and the reward is not permanent:
    // with fewer than ten badges it is hidden again.
    setBadges(store, 3);
    f->setEnabled(false);
    f->setEnabled(true);
    EXPECT_EQ(fruit->transform().localScale(), Vector3(0, 0, 0));
}

// At a scene load the object is enabled before the store has started: the
// badges still come from the save file, at once and after the store's start.
TEST_F(ForbiddenFruitReward, ReadsTheSaveFileBeforeTheStoreHasStarted) {
    {
        // This engine only produces the save file and is gone at the end of the block, so the file
        // is all that the second engine can learn the twelve badges from.
        Engine earlier;
        SaveGame* store = makeStore(earlier);
        earlier.RunFrames(1);
        setBadges(store, 12);
        store->SaveCurrent();
        // Waits for the background write; without it the second engine might read before the file
        // is complete.
        SaveFileStore::Flush();
    }
    Engine engine;
    makeStore(engine);
    GameObject* fruit = engine.CreateGameObject("ForbiddenFruit");
    fruit->AddComponent<ForbiddenFruit>();
    // No frame has run yet, so the store has not started. Twelve badges are past the limit of ten,
    // so the full scale is expected already.
    EXPECT_FLOAT_EQ(fruit->transform().localScale().y, 1.125814f);
    engine.RunFrames(2);
    // The store's start must not undo the result by presenting an empty badge list.
    EXPECT_FLOAT_EQ(fruit->transform().localScale().y, 1.125814f);
}

TEST_F(ForbiddenFruitReward, WithoutASaveStoreItIsLeftAlone) {
    Engine engine;
    GameObject* fruit = engine.CreateGameObject("ForbiddenFruit");
    fruit->AddComponent<ForbiddenFruit>();
    // A scale of one is what a new object has. It is neither the hidden zero nor the revealed
    // 1.125814, so the component has applied neither.
    EXPECT_EQ(fruit->transform().localScale(), Vector3(1, 1, 1));
}

// Hard is only a starting value: the first toggle leaves it, and from then on the light alternates
// between None and Soft.
TEST(ShadowToggle, HardGoesToNoneThenSoft) {
    Engine engine;
    GameObject* lamp = engine.CreateGameObject("Sun");
    auto* light = lamp->AddComponent<Light>();
    auto* toggle = lamp->AddComponent<misc_toogleshadows>();
    light->shadows = LightShadows::Hard;
    toggle->Toggle();
    EXPECT_EQ(light->shadows, LightShadows::None);
    toggle->Toggle();
    EXPECT_EQ(light->shadows, LightShadows::Soft);
    toggle->Toggle();
    EXPECT_EQ(light->shadows, LightShadows::None);
    // Passes as long as the call returns without a crash.
    engine.CreateGameObject("Dark")->AddComponent<misc_toogleshadows>()->Toggle();  // no light: nothing
}

TEST(CameraToggle, SwapsTheTwoCamerasWhicheverIsOn) {
    Engine engine;
    GameObject* a = engine.CreateGameObject("CamA");
    GameObject* b = engine.CreateGameObject("CamB");
    auto* s = engine.CreateGameObject("Switch")->AddComponent<CameraSwitch>();
    s->cam1 = a;
    s->cam2 = b;
    // Both cameras are still active here, as created. The first one being on decides, so it goes
    // off and the second stays on.
    s->Toggle();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    s->Toggle();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    a->SetActive(false);
    b->SetActive(false);
    s->Toggle();
    EXPECT_TRUE(a->activeSelf()) << "neither on: the first comes on";
}

TEST(SpinningObject, TurnsAboutTheVerticalAt100DegreesPerSecondFromItsStartAngles) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("Coin");
    o->transform().setEulerAngles(Vector3(20, 10, 0));
    auto* r = o->AddComponent<Rotate>();
    // The first frame lets the component take over the object's start angles before the timed
    // turn.
    engine.Frame();
    engine.RunSeconds(0.5);
    EXPECT_NEAR(r->angle.x, 20.0f, 1e-3f);
    // Half a second at 100 degrees per second is 50 on top of the starting 10. The tolerance of 2
    // degrees, worth 0.02 s of turning, leaves room for the extra frame before.
    EXPECT_NEAR(r->angle.y, 10.0f + 50.0f, 2.0f);
    engine.time().timeScale = 6.0f;
    const float before = r->angle.y;
    engine.Frame(0.1f);
    // 0.1 s at six times the speed is 0.6 s of game time, and so 60 degrees.
    EXPECT_NEAR(r->angle.y - before, 60.0f, 0.5f) << "game time, so the fast button speeds it up";
}

TEST(SelfHiding, OnStartDeactivateAndThePrivacyPanel) {
    Engine engine;
    GameObject* hint = engine.CreateGameObject("EditorHint");
    hint->AddComponent<OnStartDeactivate>();
    GameObject* panel = engine.CreateGameObject("PrivacyPanel");
    auto* privacy = panel->AddComponent<MyPrivacy>();
    engine.Frame();
    EXPECT_FALSE(hint->activeSelf());
    // Hiding switches off the panel that carries the component itself, so the show call below has
    // to work on an inactive object.
    privacy->uiButtonHidePrivacy();
    EXPECT_FALSE(panel->activeSelf());
    privacy->uiButtonShowPrivay();
    EXPECT_TRUE(panel->activeSelf());
}

// The ordinary floor comes first as the control: it shows that she would land in this set-up, so
// falling in the second pass is due to the added component alone.
TEST(PlayerPassThrough, ThePlayerFallsThroughTheIgnoredBoxButNotAnOrdinaryOne) {
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "ordinary");
        // A new engine for each pass, so nothing set up for the collisions in one carries over to
        // the other.
        Engine engine;
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
        // Added before the player exists, so the component must cope with a player who is created
        // later.
        if (ignored) floor->AddComponent<IgnoreCollisionWithPlayer>();
        GameObject* player = engine.CreateGameObject("Player");
        player->transform().setPosition(Vector3(0, 1.5f, 0));
        player->AddComponent<CapsuleCollider>();
        player->AddComponent<Rigidbody>();
        // Long enough to fall from 1.5 past the floor, which reaches from y = 0 down to -1. The
        // limits below follow from that: under -1 she is through it, above 0.5 she is resting on
        // top.
        engine.RunSeconds(1.5);
        if (ignored)
            EXPECT_LT(player->transform().position().y, -1.0f);
        else
            EXPECT_GT(player->transform().position().y, 0.5f);
    }
}

}  // namespace
}  // namespace vex
