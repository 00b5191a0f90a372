// The proximity labels of the talk, kill and tie-up buttons: the nearest NPC
// within 1.7 units labels them, about once a second.
#include <gtest/gtest.h>

#include "npc/DealDamageScript.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

using namespace vex;

namespace {
// Builds a player that stays where it was made, three buttons whose captions start as "old", one
// NPC at a chosen distance and a decoy 30 units away. The tests run frames and read the captions
// back through shown(). The first frame already makes a check and the later ones depend on elapsed
// time, so the cases count frames of 0.02 s. The component is added last and gets its buttons
// before any frame runs.
struct Labels {
    Engine engine;
    DealDamageScript* labels = nullptr;
    Text* texts[3] = {};
    GameObject* npc = nullptr;

    explicit Labels(float distance) {
        GameObject* player = engine.CreateGameObject("Player");
        const char* buttons[3] = {"ButtonTalk", "ButtonKill", "ButtonTieUp"};
        GameObject* made[3] = {};
        for (int i = 0; i < 3; ++i) {
            made[i] = engine.CreateGameObject(buttons[i]);
            GameObject* caption = engine.CreateGameObject("Text", &made[i]->transform());
            texts[i] = caption->AddComponent<Text>();
            texts[i]->text = "old";
        }
        // Made before the near NPC, so a search that settles for the first "Respawn" object could
        // return this one and fail the test.
        GameObject* far = engine.CreateGameObject("FarNpc");
        far->setTag("Respawn");
        far->transform().setPosition(Vector3(0, 0, 30));
        npc = engine.CreateGameObject("Npc");
        npc->setTag("Respawn");
        npc->transform().setPosition(Vector3(0, 0, distance));
        npc->transform().setEulerAngles(Vector3(0, 180, 0));  // facing the player
        labels = player->AddComponent<DealDamageScript>();
        labels->buttonSpeechBubble = made[0];
        labels->buttonKill = made[1];
        labels->buttonTieUp = made[2];
    }
    // The order is talk, kill, tie-up. "||" means all three were emptied, which the starting "old"
    // tells apart from captions nobody wrote.
    std::string shown() const { return texts[0]->text + "|" + texts[1]->text + "|" + texts[2]->text; }
};
}  // namespace

TEST(ProximityLabels, TheNearestNpcWithinReachLabelsTheButtons) {
    struct Case {
        float distance;
        const char* shown;
    };
    for (const Case c : {Case{1.7f, "Talk|Kill|Tie up"}, Case{1.71f, "||"}, Case{0.5f, "Talk|Kill|Tie up"}}) {
        SCOPED_TRACE(c.distance);
        Labels l(c.distance);
        // The search itself has no 1.7 limit: at 1.71 it still returns the NPC, and only the
        // labels go empty.
        EXPECT_EQ(l.labels->FindClosestEnemy(), l.npc);
        l.engine.Frame(0.02f);
        EXPECT_EQ(l.shown(), c.shown);
    }
}

TEST(ProximityLabels, ChecksAboutOnceASecondAndSaysWhenTheyFaceEachOther) {
    Log::ClearCapture();
    Labels l(1.0f);
    l.engine.Frame(0.02f);
    EXPECT_EQ(l.shown(), "Talk|Kill|Tie up");
    bool talk = false;
    for (const std::string& line : Log::Captured()) talk = talk || line == "I can talk 180";
    EXPECT_TRUE(talk);
    // Walked away: the labels stay until the next check, a second after the last.
    l.npc->transform().setPosition(Vector3(0, 0, 5));
    // 45 frames make 0.9 s, short of the next check; the 10 after them reach 1.1 s, just past it.
    for (int i = 0; i < 45; ++i) l.engine.Frame(0.02f);
    EXPECT_EQ(l.shown(), "Talk|Kill|Tie up");
    for (int i = 0; i < 10; ++i) l.engine.Frame(0.02f);
    EXPECT_EQ(l.shown(), "||");
    // Nobody left: the labels are left as they are.
    l.engine.DestroyImmediate(l.npc);
    l.engine.DestroyImmediate(l.engine.Find("FarNpc"));
    EXPECT_EQ(l.labels->FindClosestEnemy(), nullptr);
    for (int i = 0; i < 60; ++i) l.engine.Frame(0.02f);
    EXPECT_EQ(l.shown(), "||");
}
