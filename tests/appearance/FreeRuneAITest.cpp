// The rune screen: gold badges counted per unlocked level, the thresholds
// 10, 20 and 50, the masked password and the request through the rune service.
#include "ShopFixture.h"

namespace vex::test {
namespace {

using RuneTest = ShopTest;

// `gold` gold badges, map 1 first, each level also with a silver badge; every map unlocked to `unlocked`.
void GiveBadges(SaveGame& s, int gold, int unlocked) {
    // The reference points into the store's own document, so every edit here is visible to the
    // rune screen without a reload. Clearing the list first makes a second call replace the
    // earlier badges.
    auto& c = s.newJSON->jsonChallenge;
    c.kirelsBadges.clear();
    c.highestLevelReached = c.highestLevelReachedMap2 = c.highestLevelReachedMap3 = unlocked;
    for (int i = 0; i < gold; ++i) {
        // Thirty levels make up a map, and both numbers start at 1. With gold at 50, i = 29 gives
        // map 1 level 30, i = 30 gives map 2 level 1, and the last, i = 49, gives map 2 level 20.
        const std::string level = "BADGE_MAP_" + std::to_string(i / 30 + 1) + "_LEVEL_" + std::to_string(i % 30 + 1);
        c.kirelsBadges.push_back(level + "_GOLD");
        c.kirelsBadges.push_back(level + "_SILVER");
    }
}

TEST_F(RuneTest, GoldBadgesAreCountedOncePerUnlockedLevel) {
    loadShop();
    catalog_->showCatalog();
    catalog_->uiOpenRunes();
    auto* runes = engine().Find("RunePanel")->GetComponent<FreeRuneAI>();
    ASSERT_NE(runes, nullptr);
    EXPECT_TRUE(runes->inputFieldPassword->password) << "the password field is masked";
    auto& c = store_->newJSON->jsonChallenge;
    GiveBadges(*store_, 12, 30);
    EXPECT_EQ(runes->getGoldBadgesTotal(), 12) << "silver badges do not count";
    c.kirelsBadges.push_back("BADGE_MAP_1_LEVEL_3_GOLD");
    EXPECT_EQ(runes->getGoldBadgesTotal(), 12) << "a level counts once";
    // The twelve badges sit on map 1, levels 1 to 12. A limit of 5 leaves levels 1 to 5, and the
    // doubled level 3 still counts as one.
    c.highestLevelReached = 5;
    c.highestLevelReachedMap2 = 0;
    EXPECT_EQ(runes->getGoldBadgesTotal(), 5) << "levels beyond the unlocked one do not count";
    // Map 3 now reaches level 2, so its gold badge lifts the count from 5 to 6, while the bronze
    // one on the same level adds nothing.
    c.highestLevelReachedMap3 = 2;
    c.kirelsBadges.push_back("BADGE_MAP_3_LEVEL_2_BRONCE");
    c.kirelsBadges.push_back("BADGE_MAP_3_LEVEL_2_GOLD");
    c.kirelsBadges.push_back("BADGE_MAP_2_LEVEL_1_GOLD");  // map 2 not unlocked
    EXPECT_EQ(runes->getGoldBadgesTotal(), 6);
    // The screen shows the count each time it opens.
    catalog_->uiCloseRunes();
    catalog_->uiOpenRunes();
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/RunePanel/GoldBadges"), "Gold badges: 6");
}

TEST_F(RuneTest, ThresholdsDecideBetweenTheRequestAndTheAlert) {
    const struct {
        const char* rune;
        int gold;
        bool sent;
    } cases[] = {
        {"FREE", 0, true},     {"RUNE_38", 9, false},  {"RUNE_38", 10, true}, {"RUNE_39", 15, false},
        {"RUNE_39", 20, true}, {"RUNE_40", 49, false}, {"RUNE_40", 50, true},
    };
    Settings::Set("URL_AI", "http://127.0.0.1:9/");  // a loopback port nothing answers on
    AllStaticMemberVariable::URL_AI = "http://127.0.0.1:9/";
    loadShop();
    catalog_->showCatalog();
    catalog_->uiOpenRunes();
    auto* runes = engine().Find("RunePanel")->GetComponent<FreeRuneAI>();
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.rune) + " with " + std::to_string(k.gold));
        // The previous row may have left its button disabled and its alert showing. Both are reset
        // here, or the checks below would read the old state.
        runes->enableAll();
        engine().system<Alerts>().HideAlert();
        GiveBadges(*store_, k.gold, 30);
        runes->OnClick_UnlockRune(k.rune);
        Ref<GameObject>& button = std::string(k.rune) == "FREE"      ? runes->unlockFree
                                  : std::string(k.rune) == "RUNE_38" ? runes->unlock38
                                  : std::string(k.rune) == "RUNE_39" ? runes->unlock39
                                                                     : runes->unlock40;
        // No frame runs between the click and this check, so a sent request still has its button
        // disabled. A refused one leaves it enabled.
        EXPECT_EQ(button->GetComponent<Button>()->interactable, !k.sent) << "the pressed button waits for the reply";
        if (k.sent) {
            EXPECT_EQ(alert(), "");
        } else {
            const int needed = FreeRuneAI::GoldBadgesNeeded(k.rune);
            // RUNE_38 with 9 badges must read "10 Gold badges needed", then "You have 9" on the
            // second line.
            EXPECT_EQ(alert(), std::to_string(needed) + " Gold badges needed\nYou have " + std::to_string(k.gold));
        }
    }
    // The other buttons still work while a request is in flight.
    EXPECT_TRUE(runes->unlockFree->GetComponent<Button>()->interactable);
    // This static outlives the test, so the loopback address is removed before another test can
    // read it.
    AllStaticMemberVariable::URL_AI.clear();
}

TEST_F(RuneTest, UnknownRuneTypesDoNothing) {
    loadShop();
    catalog_->showCatalog();
    catalog_->uiOpenRunes();
    auto* runes = engine().Find("RunePanel")->GetComponent<FreeRuneAI>();
    runes->OnClick_UnlockRune("RUNE_41");
    EXPECT_EQ(alert(), "");
    for (auto* b : {&runes->unlockFree, &runes->unlock38, &runes->unlock39, &runes->unlock40})
        EXPECT_TRUE((*b)->GetComponent<Button>()->interactable);
}

}  // namespace
}  // namespace vex::test
