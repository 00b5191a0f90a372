// The periodic refresh of the statistics panel and the stat restore.
#include "StateFixture.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

// Runs the statistics panel over engine time and checks when it is refilled, what it shows, and
// when the player's stats are restored. startIn() sets the scene and an optional save file before
// the store starts, since the start reads both, and it attaches the texts and bars that the
// refresh fills. Refreshes are not reported by the store; refreshTimes() finds them by emptying
// one text and watching for it to be filled again. The restore is guarded by a static flag, which
// is set once the stats have been restored.
class SaveGameRefreshTest : public StateTest {
protected:
    // Scene name and file must be in place before the frame at the end, which starts the store and
    // fills the panel for the first time. Without a document no file is written, and the store
    // starts with default values.
    SaveGame& startIn(const std::string& scene, const JSON* doc = nullptr) {
        LoadingScene::LoadingSceneName = scene;
        if (doc) {
            EXPECT_TRUE(SaveFileStore::WriteJson(savePath(), doc->ToJson(), nullptr, false));
        }
        SaveGame& s = makeStore();
        exp_ = addText("Exp", s.textExp);
        hair_ = addText("Hair", s.textHairColor);
        eye_ = addText("Eye", s.textEyeColor);
        arrows_ = addText("ArrowCounter", s.textArrowsCrossbow);
        items_ = addText("Items", s.textItems);
        money_ = addText("Money", s.textMoney);
        lifeText_ = addText("LifeNumber", s.textLife);
        spheres_ = addText("Spheres", s.textSkillTreeSpheres);
        for (auto* bar : {&s.barLifeMax, &s.barLife, &s.barEventFoodMax, &s.barEventDrink, &s.barEventMoney,
                          &s.barEventSpecialDiamond, &s.barEventSpecialGiftMax, &s.barWeaponDamage})
            *bar = engine().CreateGameObject("Bar")->AddComponent<Image>();
        engine().Frame();
        return s;
    }
    // Game times (from the store's start) at which the panel was refilled.
    std::vector<double> refreshTimes(double seconds) {
        std::vector<double> at;
        const double start = engine().time().time;
        // Emptying the text is the marker: when it is no longer empty, a refresh has taken place
        // in that frame. It is emptied again after each hit to catch the next one.
        exp_->text.clear();
        // Fifty frames of 0.02 s make one second, so 16.0 s become 800 frames.
        const int frames = static_cast<int>(seconds * 50);
        for (int i = 0; i < frames; ++i) {
            engine().Frame(0.02f);
            if (!exp_->text.empty()) {
                at.push_back(engine().time().time - start);
                exp_->text.clear();
            }
        }
        return at;
    }
    Text *exp_ = nullptr, *hair_ = nullptr, *eye_ = nullptr, *arrows_ = nullptr, *items_ = nullptr, *money_ = nullptr,
         *lifeText_ = nullptr, *spheres_ = nullptr;
};

TEST_F(SaveGameRefreshTest, PeriodDependsOnTheScene) {
    const struct {
        const char* scene;
        double period;
        const char* arrows;
    } cases[] = {
        {"SceneKirelsHome", 1.0, "Infinite"},
        {"KirelOrvoIntro", 1.0, "Infinite"},
        {"SceneKirelsMercenaries", 15.0, "100"},
        {"SceneKirelsMercenaries_Map_3", 15.0, "100"},
        {"SceneFinalOutputSelectionReal", 15.0, "Infinite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Drops the previous engine, so the time to the first refresh is measured on a newly
        // started store for each scene.
        engine_.reset();
        startIn(c.scene);
        const std::vector<double> at = refreshTimes(16.0);
        // The first refresh after half a second, then one per period (a new
        // wait starts in the frame of the refresh, so a frame of slack each).
        ASSERT_GE(at.size(), 2u);
        EXPECT_NEAR(at[0], 0.5, 0.03);
        // With a period of 1 s the refreshes fall near 0.5, 1.5 and so on up to 15.5, which is 16
        // within 16 s. With 15 s there are two, near 0.5 and 15.5.
        EXPECT_EQ(at.size(), c.period == 1.0 ? 16u : 2u);
        for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], c.period, 0.03) << i;
        // The arrow text does not follow the period: the last scene refreshes every 15 s and still
        // shows "Infinite". A number appears in the Mercenaries scenes.
        EXPECT_EQ(arrows_->text, c.arrows);
    }
}

TEST_F(SaveGameRefreshTest, StatsAreRestoredOncePerSceneVisit) {
    JSON doc = JSON::CreateNew();
    doc.jsonKirelOrvoStats.kirelsLife = 3;
    doc.jsonKirelOrvoStats.kirelsDamage = 1;
    doc.jsonKirelOrvoStats.kirelsDamageWeapon = 2;
    SaveGame& s = startIn("SceneKirelsHome", &doc);
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsLife, 15);
    // The panel is filled before the restore, so it shows 15 from the first refresh on.
    EXPECT_EQ(lifeText_->text, "3");
    // Just past the first refresh at 0.5 s, the earliest moment at which the label can catch up
    // with the restored value.
    engine().RunSeconds(0.6, 0.02f);
    EXPECT_EQ(lifeText_->text, "15");
    JSON file = *SaveFileStore::ReadFile(savePath()).doc;
    EXPECT_EQ(file.jsonKirelOrvoStats.kirelsLife, 15);
    EXPECT_EQ(file.jsonKirelOrvoStats.kirelsDamage, 10);
    EXPECT_EQ(file.jsonKirelOrvoStats.kirelsDamageWeapon, 2) << "weapon fields are not restored";
    // This flag is what limits the restore to once per visit.
    EXPECT_TRUE(AllStaticMemberVariable::blockThisForImpact);

    // Hurt again in the same visit: later refreshes leave the stats alone.
    s.newJSON->jsonKirelOrvoStats.kirelsLife = 4;
    // Long enough for two more refreshes at a period of 1 s. The label changing to 4 proves that
    // they ran and left the stats alone.
    engine().RunSeconds(2.1, 0.02f);
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsLife, 4);
    EXPECT_EQ(lifeText_->text, "4");

    // The loading scene clears the flag: the next refresh restores.
    AllStaticMemberVariable::blockThisForImpact = false;
    // One full period, so one refresh is certain to fall into it and find the flag cleared.
    engine().RunSeconds(1.0, 0.02f);
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsLife, 15);
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonKirelOrvoStats.kirelsLife, 15);
}

TEST_F(SaveGameRefreshTest, OldAppearanceValuesAreShownRepaired) {
    const struct {
        const char* hair;
        const char* eye;
        const char* panty;
        const char* hairShown;
        const char* eyeShown;
        const char* pantyStored;
    } cases[] = {
        {"GREEN", "GREEN_EYES", "WHITE", "Hair color: HAIR_GREEN", "Eye color: LENSE_GREEN", "PANTY_WHITE"},
        {"HAIR_PINK", "GREEN", "PANTY_BLACK", "Hair color: HAIR_PINK", "Eye color: LENSE_GREEN", "PANTY_BLACK"},
        {"GREEN_HAIR", "LENSE_TEAL", "PANTY_WHITE", "Hair color: GREEN_HAIR", "Eye color: LENSE_TEAL", "PANTY_WHITE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hair);
        engine_.reset();
        JSON doc = JSON::CreateNew();
        doc.jsonKirelOrvoCustomization.kirelsHairColor = c.hair;
        doc.jsonKirelOrvoCustomization.kirelsEyeColor = c.eye;
        doc.jsonKirelOrvoCustomization.kirelsPantyColor = c.panty;
        SaveGame& s = startIn("SceneKirelsHome", &doc);
        EXPECT_EQ(hair_->text, c.hairShown);
        EXPECT_EQ(eye_->text, c.eyeShown);
        // The panty colour is checked in the document, because the repair changes the stored value
        // and not just a label.
        EXPECT_EQ(s.newJSON->jsonKirelOrvoCustomization.kirelsPantyColor, c.pantyStored);
    }
}

TEST_F(SaveGameRefreshTest, TextsAndBarsOfTheDefaultDocument) {
    SaveGame& s = startIn("SceneKirelsHome");
    EXPECT_EQ(money_->text, "Money: 1000 $");
    EXPECT_EQ(exp_->text, "Exp: 0");
    EXPECT_EQ(spheres_->text, "Skill Spheres: 0");
    EXPECT_EQ(items_->text, "Items: " + s.newJSON->jsonPossession.getAllKirelsPossession());
    // fillAmount runs from 0 to 1; the default maximum life of 15 appears as 0.15.
    EXPECT_FLOAT_EQ(s.barLifeMax->fillAmount, 0.15f);
    EXPECT_FLOAT_EQ(s.barEventFoodMax->fillAmount, 0.45f);
    EXPECT_FLOAT_EQ(s.barEventDrink->fillAmount, 0.40f);
    EXPECT_FLOAT_EQ(s.barEventMoney->fillAmount, 0.20f);
    EXPECT_FLOAT_EQ(s.barEventSpecialDiamond->fillAmount, 0.096f);
    // The expected value is rounded to four places, hence a tolerance in place of the float
    // comparison used for the other bars.
    EXPECT_NEAR(s.barEventSpecialGiftMax->fillAmount, 0.0533f, 1e-4);
    EXPECT_FLOAT_EQ(s.barWeaponDamage->fillAmount, 0.15f);
}

TEST_F(SaveGameRefreshTest, SkillSpheresCountTheRaisesTheExperienceBuys) {
    JSON doc = JSON::CreateNew();
    // 2999 / 1000 gives 2 whole raises; the remaining 999 points do not count as a sphere.
    doc.jsonKirelOrvoStats.kirelsExp = 2999;  // a raise costs 1000
    startIn("SceneKirelsHome", &doc);
    EXPECT_EQ(exp_->text, "Exp: 2999");
    EXPECT_EQ(spheres_->text, "Skill Spheres: 2");
}

}  // namespace
}  // namespace vex::test
