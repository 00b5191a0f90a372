// The avatar on the home scene's player and cat: each key to its cut, slot
// and texture; the cut switch; the bones equipped when the player is made;
// the worn items reapplied when a scene starts, older worn spellings repaired.
#include <gtest/gtest.h>

#include "AvatarFixture.h"
#include "StateFixture.h"
#include "appearance/Avatar.h"
#include "platform/animation/Animator.h"
#include "platform/core/LogOnce.h"
#include "platform/render/Renderables.h"

namespace vex::test {
namespace {

// Runs item keys through the avatar and checks the textures they leave on the player's four cuts
// and on the cat. load() writes a scene named Dressing into the test's data folder, starts it and
// keeps pointers to the store, the avatar and the player's cut switcher. The tests then choose
// keys through avatar_ or switch cuts through setup_, and read the outcome in two places: the
// material slots and the worn keys in the store's document. Whatever should be worn from the start
// goes into the save file with writeWorn() before load().
class AvatarFixture : public StateTest {
protected:
    // The player, the cat, a store and, unless `placeAvatar` is false, an
    // "AvatarObjects2" with an Avatar whose underwear sets are told apart.
    void load(bool placeAvatar = true, nlohmann::ordered_json extraPlayerChild = nullptr) {
        nlohmann::ordered_json scene = {
            {"objects",
             {{{"name", "AudioManager"},
               {"components", {{{"type", "AudioManagerArchive"}}, {{"type", "AudioSource"}}}}},
              {{"name", "SaveGame"}, {"components", {{{"type", "SaveGame"}}}}}}}};
        for (auto o : PlayerAndCat()) {
            // The extra child goes last, behind the cuts and the armature, so children 0-3 are
            // still the cuts.
            if (o["name"] == "Player" && !extraPlayerChild.is_null()) o["children"].push_back(extraPlayerChild);
            scene["objects"].push_back(o);
        }
        if (placeAvatar)
            scene["objects"].push_back({{"name", "AvatarObjects2"},
                                        {"components",
                                         {{{"type", "Avatar"},
                                           {"fields",
                                            {{"texturesPantiesType2", {{"pantyGrey", "pantyGrey_200"}}},
                                             {"texturesPantiesType4", {{"pantyGrey", "pantyGrey_b200"}}}}}}}}});
        // The scene must be a file under the assets folder, so the test builds its own: a real
        // scenes directory, and links into the source tree for the rest. Creating a link throws
        // when the name is taken, so load() can run once per data folder.
        const auto assets = dataDir_ / "assets";
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/prefabs", assets / "prefabs");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/sounds", assets / "sounds");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/skeletons", assets / "skeletons");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/animators", assets / "animators");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/clips", assets / "clips");
        ASSERT_TRUE(Files::WriteAtomic((assets / "scenes" / "Dressing.json").string(), scene.dump(1), nullptr, false));
        Settings::Set("ASSETS_DIR", assets.string());
        ASSERT_TRUE(engine().scenes().LoadScene("Dressing")) << engine().scenes().lastError();
        engine().Frame();
        store_ = engine().Find("SaveGame")->GetComponent<SaveGame>();
        avatar_ = FindComponent<Avatar>(engine(), "AvatarObjects2");
        setup_ = FindComponent<PlayerSetUpColliders>(engine(), "Player");
        // Both must exist even with placeAvatar false. The scene then holds no avatar object, and
        // the player brings only her animator, so the running game has to add what is missing.
        ASSERT_NE(avatar_, nullptr);
        ASSERT_NE(setup_, nullptr);
    }
    // Starts from a new document and sets the five worn items as given, so old or unknown
    // spellings can be planted. It has to run before load(), because the worn items are applied
    // when the scene starts.
    void writeWorn(const char* eyes, const char* hair, const char* panty, const char* uniform, const char* fur) {
        JSON doc = JSON::CreateNew();
        auto& c = doc.jsonKirelOrvoCustomization;
        c.kirelsEyeColor = eyes;
        c.kirelsHairColor = hair;
        c.kirelsPantyColor = panty;
        c.kirelsUniform = uniform;
        c.tibusFur = fur;
        ASSERT_TRUE(Files::WriteAtomic(savePath(), doc.ToJson(), nullptr, false));
    }
    // The textures of a cut's mesh (k/0/0 under "Player"), slot by slot.
    std::vector<std::string> slots(int cut) {
        GameObject* mesh = &setup_->model(cut)->transform().GetChild(0)->GetChild(0)->gameObject();
        std::vector<std::string> out;
        for (const Material& m : mesh->GetComponent<MeshRenderer>()->materials) out.push_back(m.mainTexture);
        return out;
    }
    // The mesh is found from the end of the child list, so a child added behind it would break
    // this lookup.
    std::string fur() {
        Transform& cat = engine().Find("CuCat")->transform();
        return cat.GetChild(cat.childCount() - 1)->gameObject().GetComponent<MeshRenderer>()->materials[0].mainTexture;
    }
    // Looks at the document in memory, not at the save file, so it needs a loaded scene.
    const JSONKirelOrvoCustomization& worn() { return store_->newJSON->jsonKirelOrvoCustomization; }

    Avatar* avatar_ = nullptr;
    PlayerSetUpColliders* setup_ = nullptr;
};

int Cut(const char* name) { return Avatar::CutIndex(name); }

// The rows run in turn on one player, so each starts from the looks the row before left. In the
// first, schoolwear_000 is shown and LENSE_RED puts eyeRed in its slot 3. A uniform key can also
// change the cut: with schoolwear_200 shown, UNIFORM_WINTER_BLAZER_CAMOUFLAGE brings up blazer_000
// and fills its slot 3.
TEST_F(AvatarFixture, EachKeyLandsInItsSlotOnTheShownCutOnly) {
    load();
    // The same part sits in different slots: underwear is slot 1 on schoolwear_000, 0 on
    // schoolwear_200 and 2 on both blazers. PANTY_GREY also gives another texture on blazer_200,
    // which the sets named in load() make visible.
    const struct {
        const char* shown;  // the cut shown before the key is chosen
        const char* key;
        const char* cut;  // the cut shown afterwards, whose mesh changed
        int slot;
        const char* texture;
    } cases[] = {
        {"schoolwear_000", "LENSE_RED", "schoolwear_000", 3, "eyeRed"},
        {"blazer_000", "LENSE_RED", "blazer_000", 1, "eyeRed"},
        {"schoolwear_200", "LENSE_DARKBLUE", "schoolwear_200", 3, "eyeDarkblue"},
        {"schoolwear_200", "HAIR_VIOLET", "schoolwear_200", 2, "hairPurple"},
        {"blazer_200", "HAIR_CRIMSON", "blazer_200", 0, "hairCrimson"},
        {"schoolwear_000", "PANTY_STRIPE_TEAL_WHITE", "schoolwear_000", 1, "pantyStripeTealWhite"},
        {"schoolwear_200", "PANTY_GREY", "schoolwear_200", 0, "pantyGrey_200"},
        {"blazer_000", "PANTY_GREY", "blazer_000", 2, "pantyGrey_200"},
        {"blazer_200", "PANTY_GREY", "blazer_200", 2, "pantyGrey_b200"},
        {"schoolwear_200", "UNIFORM_WINTER_BLAZER_CAMOUFLAGE", "blazer_000", 3, "blazer_000_m_Color_camouflage"},
        {"blazer_000", "UNIFORM_CRIMSON_RIBBON_BLACK", "schoolwear_000", 0, "schoolwear_000_m_Color_Red_Ribbon_Black"},
        {"schoolwear_000", "UNIFORM_SURPRISE1", "schoolwear_000", 0, "schoolwear_000_m_Color_Transparent_Surprise_1"},
        {"blazer_200", "UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK", "schoolwear_200", 1,
         "schoolwear_200_m_Color_Midnight_Black"},
        {"schoolwear_000", "UNIFORM_SUMMER_BLAZER_CAMOUFLAGE", "blazer_200", 3, "blazer_200_m_Color_camouflage"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.shown) + " + " + k.key);
        setup_->switchAvatar(k.shown);
        std::vector<std::string> before[4];
        for (int c = 0; c < 4; ++c) before[c] = slots(c);
        avatar_->updateCustomizationDetail(k.key);
        EXPECT_EQ(setup_->getCurrentAnimator(), k.cut);
        for (int c = 0; c < 4; ++c) {
            std::vector<std::string> expected = before[c];
            // One slot of one cut may differ. Comparing the full lists of all four cuts also
            // catches a texture written to a hidden cut or a neighbouring slot.
            if (c == Cut(k.cut)) expected[static_cast<size_t>(k.slot)] = k.texture;
            EXPECT_EQ(slots(c), expected) << "cut " << PlayerSetUpColliders::CutName(c);
        }
    }
    // What remains is the last key of each category in the table; LENSE_DARKBLUE, for example,
    // replaced the LENSE_RED of the first two rows.
    EXPECT_EQ(worn().kirelsEyeColor, "LENSE_DARKBLUE");
    EXPECT_EQ(worn().kirelsHairColor, "HAIR_CRIMSON");
    EXPECT_EQ(worn().kirelsPantyColor, "PANTY_GREY");
    EXPECT_EQ(worn().kirelsUniform, "UNIFORM_SUMMER_BLAZER_CAMOUFLAGE");
}

TEST_F(AvatarFixture, FurGoesOnTheCatAndKeysWithoutALookChangeNothing) {
    load();
    const struct {
        const char* key;
        const char* texture;
    } furs[] = {{"FUR_HALF_BROWN", "cu_cat_col_low_brown_white"},
                {"FUR_WHITE_GREY", "cu_cat_i_col_low_white_grey"},
                {"FUR_TIGER_DARK", "cu_cat_e_col_low_tiger_dark"}};
    for (const auto& f : furs) {
        avatar_->updateCustomizationDetail(f.key);
        EXPECT_EQ(fur(), f.texture) << f.key;
        EXPECT_EQ(worn().tibusFur, f.key);
    }
    setup_->switchAvatar("schoolwear_000");
    avatar_->updateCustomizationDetail("HAIR_PINK");
    const std::vector<std::string> look = slots(Cut("schoolwear_000"));
    // These have no look for different reasons: listed hair colours without a texture, a style, a
    // preset, an arrow pack, an older spelling, an unknown text and an empty one.
    // CanonicalOwnedKey() turns GREEN_HAIR into HAIR_GREEN for owned entries, but a key chosen
    // here is not translated.
    for (const char* none : {"HAIR_BLONDE", "HAIR_RED", "HAIR_LIGHT_TEAL", "HAIR_STYLE_4", "COLOR_1", "ARROWS_2",
                             "GREEN_HAIR", "NOT_A_KEY", ""}) {
        avatar_->updateCustomizationDetail(none);
        EXPECT_EQ(slots(Cut("schoolwear_000")), look) << none;
        EXPECT_EQ(worn().kirelsHairColor, "HAIR_PINK") << none;
        EXPECT_EQ(setup_->getCurrentAnimator(), "schoolwear_000") << none;
    }
}

// getCurrentAnimator() follows which cuts are active, so the test sets one active by hand to reach
// a state that switchAvatar() does not leave behind: indices 1 and 3 shown together, where index 1
// wins.
TEST_F(AvatarFixture, SwitchingCutsShowsOneAndHandsItsSkeletonToTheAnimator) {
    load();
    setup_->switchAvatar("blazer_200");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(setup_->model(k)->activeSelf(), k == 3);
    EXPECT_EQ(engine().Find("Player")->GetComponent<Animator>()->avatar, "Humanoid");
    // Two shown: the first in the fixed order; none shown: the sailor cut.
    setup_->model(1)->SetActive(true);
    EXPECT_EQ(setup_->getCurrentAnimator(), "schoolwear_200");
    setup_->switchAvatar("kimono_000");
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(setup_->model(k)->activeSelf()) << "no cut matches: all hidden";
    EXPECT_EQ(setup_->getCurrentAnimator(), "schoolwear_000");
}

TEST_F(AvatarFixture, ThePlayerIsEquippedOnItsBonesAndAnOldGripIsReplaced) {
    // Scenes made before the grip hung on the hand carry it under the player.
    load(true, {{"name", "HandForDeadBodyDragging(Clone)"}, {"position", {0.25, 0.9, 0.35}}});
    engine().Frame();
    GameObject* grip = engine().Find("HandForDeadBodyDragging(Clone)");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->transform().parent()->gameObject().name(), "RightHand");
    // The old grip sat at (0.25, 0.9, 0.35) under the player, so these offsets from the hand show
    // that its position was not carried over.
    const Vector3 at = grip->transform().localPosition();
    EXPECT_NEAR(at.x, 0.105f, 1e-5f);
    EXPECT_NEAR(at.y, -0.047f, 1e-5f);
    EXPECT_NEAR(at.z, 0.01f, 1e-5f);
    int grips = 0;
    engine().Find("Player")->ForEachDescendant(
        [&](GameObject& o) { grips += o.name() == "HandForDeadBodyDragging(Clone)"; }, true, true);
    EXPECT_EQ(grips, 1);
    GameObject* volume = engine().Find("CanKirelReceiveDamageCollider(Clone)");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->transform().parent()->gameObject().name(), "Spine1");
    EXPECT_NE(volume->GetComponent("TriggerKirelCanReceiveDamage"), nullptr);
    // A copy of the equipped player keeps one volume and one grip per bone.
    GameObject* copy = engine().Instantiate(*engine().Find("Player"));
    int volumes = 0;
    // The counter is reused and must start from zero again. The source already carries one of
    // each, so equipping the copy without looking for them would give two.
    grips = 0;
    copy->ForEachDescendant(
        [&](GameObject& o) {
            volumes += o.name() == "CanKirelReceiveDamageCollider(Clone)";
            grips += o.name() == "HandForDeadBodyDragging(Clone)";
        },
        true, true);
    EXPECT_EQ(volumes, 1);
    EXPECT_EQ(grips, 1);
}

// No key is chosen here; the save file alone decides the look. The worn uniform selects
// blazer_000, and the other items follow that cut's slot order: hair, eyes, underwear, uniform.
TEST_F(AvatarFixture, TheWornItemsAreShownWhenTheSceneStartsWithoutASceneAvatar) {
    writeWorn("LENSE_PINK", "HAIR_ORANGE", "PANTY_BLUE", "UNIFORM_WINTER_BLAZER_PURPLE_BLACK", "FUR_BLACK");
    load(false);  // the store gives the scene its avatar and the player her cuts
    EXPECT_EQ(setup_->getCurrentAnimator(), "blazer_000");
    EXPECT_EQ(slots(Cut("blazer_000")),
              (std::vector<std::string>{"hairOrange", "eyePink", "pantyBlue", "blazer_000_m_Color_purple_black"}));
    EXPECT_EQ(fur(), "cu_cat_b_col_low_black");
}

// The repair depends on the field a text stands in: GREEN becomes LENSE_GREEN as eyes but
// HAIR_GREEN as hair. Every row wears UNIFORM_CAMOUFLAGE, so the sailor cut is shown and slot 0
// stays the same throughout.
TEST_F(AvatarFixture, OlderWornSpellingsAreRepairedAndShownUnknownOnesLeftAlone) {
    const struct {
        const char* eyes;
        const char* hair;
        const char* panty;
        std::vector<std::string> shown;  // slots of the sailor cut once the store has refreshed
        const char* wornEyes;
        const char* wornHair;
        const char* wornPanty;
    } cases[] = {
        {"GREEN_EYES",
         "GREEN",
         "WHITE",
         {"schoolwear_000_m_Color_Camouflage", "pantyWhite", "hairGreen", "eyeGreen"},
         "LENSE_GREEN",
         "HAIR_GREEN",
         "PANTY_WHITE"},
        {"GREEN",
         "HAIR_BLACK",
         "PANTY_PINK",
         {"schoolwear_000_m_Color_Camouflage", "pantyPink", "hairBlack", "eyeGreen"},
         "LENSE_GREEN",
         "HAIR_BLACK",
         "PANTY_PINK"},
        // Unknown worn keys stay in the document; that part keeps the look the scene gave it.
        {"LENSE_RAINBOW",
         "HAIR_RAINBOW",
         "PANTY_RAINBOW",
         {"schoolwear_000_m_Color_Camouflage", "pantyWhite", "hairTeal", "eyeTeal"},
         "LENSE_RAINBOW",
         "HAIR_RAINBOW",
         "PANTY_RAINBOW"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.eyes) + " " + k.hair + " " + k.panty);
        // gtest calls SetUp() before the test body and TearDown() after it, so each round first
        // closes the current state and then opens a new one. That keeps the calls paired.
        TearDown();
        SetUp();
        writeWorn(k.eyes, k.hair, k.panty, "UNIFORM_CAMOUFLAGE", "FUR_WHITE");
        load();
        // 60 frames of 1/30 s make two seconds of game time.
        for (int i = 0; i < 60; ++i) engine().Frame(1.0f / 30);  // past the first refresh
        EXPECT_EQ(slots(Cut("schoolwear_000")), k.shown);
        EXPECT_EQ(worn().kirelsEyeColor, k.wornEyes);
        EXPECT_EQ(worn().kirelsHairColor, k.wornHair);
        EXPECT_EQ(worn().kirelsPantyColor, k.wornPanty);
    }
}

}  // namespace
}  // namespace vex::test
