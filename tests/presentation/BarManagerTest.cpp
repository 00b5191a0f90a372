// Bar sets above characters: children taken at start, the cool-down refill.
#include <gtest/gtest.h>

#include "platform/content/SceneFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "presentation/BarManager.h"

namespace vex {
namespace {

class BarSet : public ::testing::Test {
protected:
    // The children exist before the BarManager is added, and the frame afterwards lets it start
    // and take them. Added later, they would be missed by that start.
    void SetUp() override {
        GameObject* set = engine.CreateGameObject("BarSet");
        for (const char* n : {"Health", "CoolDown", "Alert"}) engine.CreateGameObject(n, &set->transform());
        bars = set->AddComponent<BarManager>();
        engine.Frame();
    }
    // A bar's fill is its x scale: 0 is empty and 1 is full.
    float coolDown() { return bars->coolDownBar->transform().localScale().x; }
    Engine engine;
    BarManager* bars = nullptr;
};

// The children are matched by position, not by name: the names here differ from those in the
// prefab below, and both sets work. Reordering the children would swap the bars' roles.
TEST_F(BarSet, TakesItsFirstThreeChildrenAndHidesTheAlert) {
    EXPECT_EQ(bars->healthBar->name(), "Health");
    EXPECT_EQ(bars->coolDownBar->name(), "CoolDown");
    EXPECT_EQ(bars->alertBar->name(), "Alert");
    EXPECT_FALSE(bars->alertBar->activeSelf());
    bars->showAlert(true);
    EXPECT_TRUE(bars->alertBar->activeSelf());
    bars->showAlert(false);
    EXPECT_FALSE(bars->alertBar->activeSelf());
}

// Filling in 5 s means 0.2 per second: 0.5 after 2.5 s, about 0.98 after 4.9 s, and past the end
// at 5.05 s, where the value has to be cut to exactly 1.
TEST_F(BarSet, AnEmptiedCoolDownBarIsFullAgainAfterFiveSeconds) {
    bars->resetCoolDownBar();
    EXPECT_EQ(coolDown(), 0.0f);
    engine.RunSeconds(2.5);
    EXPECT_NEAR(coolDown(), 0.5f, 0.03f);
    engine.RunSeconds(2.4);
    EXPECT_LT(coolDown(), 1.0f) << "not full before 5 s";
    engine.RunSeconds(0.15);
    EXPECT_EQ(coolDown(), 1.0f) << "exactly full, so 'is it full' checks hold";
    engine.RunSeconds(1.0);
    EXPECT_EQ(coolDown(), 1.0f) << "stays full";
    EXPECT_EQ(bars->healthBar->transform().localScale().x, 1.0f) << "the health bar is left alone";

    bars->resetHealtBar();
    EXPECT_EQ(bars->healthBar->transform().localScale().x, 0.0f);
    engine.RunSeconds(1.0);
    EXPECT_EQ(bars->healthBar->transform().localScale().x, 0.0f) << "only the cool-down refills";
}

// The upper limit holds even when no reset started a refill.
TEST_F(BarSet, AnOverfullBarIsSetBackToFull) {
    bars->coolDownBar->transform().setLocalScale(Vector3(1.4f, 1, 1));
    engine.RunSeconds(0.2);
    EXPECT_EQ(coolDown(), 1.0f);
}

// The prefab placed above soldiers: its bars in the order BarManager takes
// them, named as the NPC agent looks for their sprites.
TEST(BarSetPrefab, BuildsARefillingBarSetWithNamedSprites) {
    Engine engine;
    GameObject* npc = engine.CreateGameObject("Soldier");
    std::string error;
    // The set hangs under the soldier, so the paths searched below start at the soldier and use
    // the name the instance really got.
    GameObject* set =
        Prefabs::Instantiate(engine, "BarSet", Vector3(0, 2.25f, 0), math::Identity(), &npc->transform(), &error);
    ASSERT_NE(set, nullptr) << error;
    engine.Frame();
    auto* bars = set->GetComponent<BarManager>();
    ASSERT_NE(bars, nullptr);
    for (const char* name : {"HealthBar", "CooldownBar"}) {
        Transform* t = npc->transform().Find(std::string(set->name()) + "/" + name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_NE(t->gameObject().GetComponent<SpriteRenderer>(), nullptr) << name;
    }
    EXPECT_EQ(bars->coolDownBar->name(), "CooldownBar");
    EXPECT_FALSE(bars->alertBar->activeSelf());
    bars->resetCoolDownBar();
    // Slightly more than the 5 s refill, so that frame rounding cannot leave the bar just short of
    // full.
    engine.RunSeconds(5.1);
    EXPECT_EQ(bars->coolDownFill(), 1.0f);
}

// With one child only the first place can be filled. Calls on the missing bars must do nothing,
// and the fill of a missing cool-down bar reads as 0, which is never mistaken for ready.
TEST(BarSetMissing, FewerChildrenLeaveBarsEmptyWithoutHarm) {
    Engine engine;
    GameObject* set = engine.CreateGameObject("BarSet");
    engine.CreateGameObject("Health", &set->transform());
    auto* bars = set->AddComponent<BarManager>();
    engine.Frame();
    EXPECT_EQ(bars->coolDownBar.get(), nullptr);
    bars->resetCoolDownBar();
    bars->showAlert(true);
    engine.RunSeconds(0.5);
    EXPECT_EQ(bars->coolDownFill(), 0.0f);
}

}  // namespace
}  // namespace vex
