// The shop in a small world built from the real prefab and field block:
// opening and closing, tabs and the scrolling item list, wearing, labels,
// purchases at the price and one below, arrow packs, unknown owned keys.
#include "ShopFixture.h"
#include "appearance/ItemKeys.h"
#include "appearance/NpcAppearance.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"

namespace vex::test {
namespace {

using ShopFixture = ShopTest;

// A null object counts as off, so a "not shown" check also passes when nothing was found. Tests
// that need the object to exist assert that separately.
bool On(GameObject* o) { return o && o->activeInHierarchy(); }

// The tolerance applies to x, y and z separately, not to the distance between the points, so a
// failure names the axis that is off.
void expectNear(const Vector3& a, const Vector3& b, float within = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

TEST_F(ShopFixture, StartClosesTheShopAndClearsTheAdFlag) {
    // Set to true first, so that the check below proves the start of the shop cleared it rather
    // than finding it already false.
    AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = true;
    Catalog& c = loadShop();
    EXPECT_FALSE(AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED);
    EXPECT_EQ(c.savegame, store_);
    EXPECT_FALSE(On(any(kPanel)));
    EXPECT_TRUE(On(any("HUD")));
    // Every item button was built into its group, named as the game looks it up.
    for (const char* name : {"ChildHairGreen", "ChildPatternTealWhitePanties", "ChildSailorUniformSurprise",
                             "ChildBlazerSummerUniformCamouflage", "ChildFur8WhiteBrown", "ChildHairColor6"})
        EXPECT_NE(c.itemButton(name), nullptr) << name;
}

TEST_F(ShopFixture, ShopButtonOpensTheOverlayWithBudgetAndTabs) {
    Catalog& c = loadShop();
    store_->newJSON->jsonPossession.kirelsMoney = 1234;
    store_->newJSON->jsonPossession.kirelsDiamonds = 56;
    // The six entries are the same badge repeated, so duplicates count towards arming the flag.
    // The list has to be filled before the shop is opened, because opening is what sets the flag.
    store_->newJSON->jsonChallenge.kirelsBadges.assign(6, "BADGE_MAP_1_LEVEL_1_GOLD");
    // The money and diamonds were written straight into the live document, so the budget texts
    // below match only if opening refreshes them.
    store_->uiButtonShop();
    EXPECT_TRUE(On(any(kPanel)));
    EXPECT_FALSE(On(any("HUD")));
    EXPECT_TRUE(AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED) << "six badges arm the interstitial";
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/BudgetUSD"), "1234");
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/BudgetDiamond"), "56");
    EXPECT_TRUE(On(c.catalogParentItemHair.get()));
    EXPECT_FALSE(On(c.contentcatalogParentItemHair.get()));

    // A tab swaps the summary for its list; return brings the summary back; quit closes.
    c.uiButtonsSummary("uiHair");
    EXPECT_FALSE(On(c.catalogParentItemHair.get()));
    EXPECT_TRUE(On(c.contentcatalogParentItemHair.get()));
    c.uiReturnButton();
    EXPECT_TRUE(On(c.catalogParentItemHair.get()));
    EXPECT_FALSE(On(c.contentcatalogParentItemHair.get()));
    // The summary is showing at this point, so its disappearance is the work of this call. An
    // unknown name still hides what was open before, it just has nothing to put in its place.
    c.uiButtonsSummary("uiNoSuchTab");
    EXPECT_FALSE(On(c.catalogParentItemHair.get())) << "an unknown tab leaves neither summary nor list";
    c.uiQuitCatalog();
    EXPECT_FALSE(On(any(kPanel)));
    EXPECT_TRUE(On(any("HUD")));
}

// The home's shop camera (from the home scene) and a follow camera that shows the rest of the time.
TEST_F(ShopFixture, OpeningMovesTheShopCameraOntoHerAndClosingBringsThePlayViewBack) {
    // The callback edits the scene's JSON before the world is built from it. The added object
    // gives the test a second camera to hand the view back to.
    Catalog& c = loadShop([](nlohmann::ordered_json& scene) {
        scene["objects"].push_back({{"name", "MainCamera"},
                                    {"tag", "MainCamera"},
                                    {"position", {-2.5, 2.9, 16.1}},
                                    {"components", {{{"type", "Camera"}}}}});
    });
    GameObject* shopCam = c.myCamera.get();
    ASSERT_NE(shopCam, nullptr) << "the home binds myCamera";
    auto* play = engine().Find("MainCamera")->GetComponent<Camera>();
    auto* lens = shopCam->GetComponent<Camera>();
    ASSERT_NE(lens, nullptr);
    GameObject* player = engine().Find("Player");
    // She is placed once and no step moves her, so a change in the framing can come only from the
    // camera.
    player->transform().setPosition(Vector3(-2.0f, 0.0f, 20.0f));
    // The steps run in order on one shop and each starts from the state the last one left, so they
    // can't be reordered. Opening shifts the camera along z from 23.412 to 23.925 and closing
    // undoes it. The second opening must land on the same spot, which shows that the shift doesn't
    // add up.
    struct Step {
        const char* what;
        std::function<void()> press;
        Vector3 at;
        bool shopView;
    };
    const Step steps[] = {
        {"at start", [] {}, {-1.294f, 1.591f, 23.412f}, false},
        {"opened", [&] { store_->uiButtonShop(); }, {-1.294f, 1.591f, 23.925f}, true},
        {"closed", [&] { c.uiQuitCatalog(); }, {-1.294f, 1.591f, 23.412f}, false},
        {"opened again", [&] { c.showCatalog(); }, {-1.294f, 1.591f, 23.925f}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.press();
        // The camera is read after a full frame, so the expected state is what the player would
        // see and not a value halfway through the switch.
        engine().Frame();
        expectNear(shopCam->transform().position(), s.at);
        EXPECT_EQ(lens->enabled(), s.shopView);
        EXPECT_EQ(play->enabled(), !s.shopView);
        // One of the two cameras is on at each step, and the main camera lookup must give that
        // one. With both on or both off, the checks above fail first.
        EXPECT_EQ(Camera::Main(engine()), s.shopView ? lens : play);
        // While the shop is closed its camera shows nothing, so the framing is not measured.
        if (!s.shopView) continue;
        // She stands left of the panel, head to feet in view.
        const Vector3 feet = lens->WorldToViewportPoint(player->transform().position());
        // Viewport coordinates are fractions of the screen, so the checks don't depend on its
        // resolution. Her head is taken as 1.7 units above her position, which is at her feet.
        const Vector3 top = lens->WorldToViewportPoint(player->transform().position() + Vector3(0, 1.7f, 0));
        EXPECT_NEAR((feet.x + top.x) * 0.5f, 0.09f, 0.02f);
        // She takes up about 0.7 of the height around a middle of 0.5, which puts her feet near
        // 0.15 and her head near 0.85.
        EXPECT_NEAR(top.y - feet.y, 0.7f, 0.03f);
        EXPECT_NEAR((feet.y + top.y) * 0.5f, 0.5f, 0.03f);
    }
}

// The "Videos" button opens the ad-reward group; its rows grant nothing and only write
// their two debug lines; back and quit put the group away.
TEST_F(ShopFixture, TheAdRewardGroupIsReachableAndGrantsNothing) {
    Catalog& c = loadShop();
    store_->uiButtonShop();
    GameObject* group = c.contentcatalogOwnItemAdReward.get();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(On(group));
    // Pressing the real button, found by its path under the panel, also tests that its click is
    // bound to the shop. Calling the method directly would miss a broken binding.
    any(std::string(kPanel) + "/ButtonAdRewards")->GetComponent<Button>()->Press();
    EXPECT_TRUE(On(group));
    EXPECT_FALSE(On(c.catalogParentItemHair.get()));
    const int money = store_->getKirelsMoney(), diamonds = store_->getKirelsDiamonds();
    const int arrows = store_->newJSON->jsonPossession.kirelsArrows;
    // Cleared after the shop has opened, so that the counts below hold only what the three presses
    // write.
    Log::ClearCapture();
    for (const char* row : {"AdRewardDiamonds", "AdRewardMoney", "AdRewardArrows"}) {
        // A missing row gives null here, which On treats as off, so the assertion stops the test
        // before the pointer is used.
        GameObject* b = group->transform().FindChild(row) ? &group->transform().FindChild(row)->gameObject() : nullptr;
        ASSERT_TRUE(On(b)) << row;
        b->GetComponent<Button>()->Press();
    }
    int played = 0, rewarded = 0;
    for (const std::string& line : Log::Captured()) {
        // The comparison adds 1 for a matching line and 0 otherwise. The whole line has to match,
        // so a longer message containing the same word is not counted.
        played += line == "uiPlayRewardedAdd";
        rewarded += line == "ReWard";
    }
    EXPECT_EQ(played, 3);
    EXPECT_EQ(rewarded, 3);
    EXPECT_EQ(store_->getKirelsMoney(), money);
    EXPECT_EQ(store_->getKirelsDiamonds(), diamonds);
    EXPECT_EQ(store_->newJSON->jsonPossession.kirelsArrows, arrows);
    c.uiReturnButton();
    EXPECT_FALSE(On(group));
    EXPECT_TRUE(On(c.catalogParentItemHair.get()));
    // Opens the group again, this time by its tab name, because the return button has already been
    // tested and quitting has to put it away as well.
    c.uiButtonsSummary("uiAdReward");
    c.uiQuitCatalog();
    EXPECT_FALSE(On(group));
}

// The fashion show dresses her at random while the shop is open; ending it (by its
// button or by closing the shop) puts back what she wore and saves that.
TEST_F(ShopFixture, TheFashionShowDressesHerAndGivesHerOutfitBack) {
    Catalog& c = loadShop();
    // This is a reference into the live document, so later reads see what the show has put on. The
    // list below it holds copies and stays at the outfit from before the show.
    const auto& worn = store_->newJSON->jsonKirelOrvoCustomization;
    const std::vector<std::string> before = {worn.kirelsUniform, worn.kirelsEyeColor, worn.kirelsHairColor,
                                             worn.kirelsPantyColor};
    const std::vector<std::function<void()>> endings = {[&] { c.uiFashionShow(); }, [&] { c.uiQuitCatalog(); }};
    // Both endings run on the same shop. The second pass can start from the right outfit only
    // because the first one restored it.
    for (size_t e = 0; e < endings.size(); ++e) {
        SCOPED_TRACE(e == 0 ? "its button" : "closing the shop");
        c.showCatalog();
        any(std::string(kPanel) + "/ButtonFashionShow")->GetComponent<Button>()->Press();
        ASSERT_TRUE(c.fashionShowRunning());
        EXPECT_EQ(textOf(std::string(kPanel) + "/ButtonFashionShow/Label"), "Stop the show");
        // The object that runs the show exists only while the show does, so it must be looked up
        // again after each start.
        auto* show = c.transform().FindChild("FashionShow")->gameObject().GetComponent<GenerateRandomUniforms>();
        // Both entries of each list are equal, so whichever one is drawn at random the result is
        // known.
        show->eyes = {"LENSE_PINK", "LENSE_PINK"};
        show->hair = {"HAIR_VIOLET", "HAIR_VIOLET"};
        show->panties = {"PANTY_GREY", "PANTY_GREY"};
        show->outfits = {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE"};
        // The lists are replaced after the show has started, so time has to pass for a draw from
        // the new ones. Half a second is enough for that.
        engine().RunSeconds(0.5);
        EXPECT_EQ(worn.kirelsUniform, "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE");
        EXPECT_EQ(worn.kirelsHairColor, "HAIR_VIOLET");
        endings[e]();
        engine().Frame();
        EXPECT_FALSE(c.fashionShowRunning());
        EXPECT_EQ(c.transform().FindChild("FashionShow"), nullptr);
        // Compares values, in the same order in which they were copied before the show.
        EXPECT_EQ((std::vector<std::string>{worn.kirelsUniform, worn.kirelsEyeColor, worn.kirelsHairColor,
                                            worn.kirelsPantyColor}),
                  before);
        EXPECT_EQ(textOf(std::string(kPanel) + "/ButtonFashionShow/Label"), "Fashion show");
        // As long as it took to see her dressed above. A show still running in the background
        // would have changed her uniform again by now.
        engine().RunSeconds(0.5);
        EXPECT_EQ(worn.kirelsUniform, before[0]) << "the show has stopped";
    }
    // The live document was checked above. This reads the save file itself, where a random outfit
    // would come back at the next load.
    const auto saved = nlohmann::json::parse(readSaveJson());
    EXPECT_EQ(saved["jsonKirelOrvoCustomization"]["kirelsUniform"], before[0]);
}

// The shop removed while the show runs must not leave the show's last draw in the
// document as her outfit.
TEST_F(ShopFixture, RemovingTheShopDuringTheFashionShowKeepsHerOutfit) {
    Catalog& c = loadShop();
    const auto& worn = store_->newJSON->jsonKirelOrvoCustomization;
    const std::vector<std::string> before = {worn.kirelsUniform, worn.kirelsEyeColor, worn.kirelsHairColor,
                                             worn.kirelsPantyColor};
    c.showCatalog();
    c.uiFashionShow();
    auto* show = c.transform().FindChild("FashionShow")->gameObject().GetComponent<GenerateRandomUniforms>();
    show->outfits = {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE"};
    show->hair = {"HAIR_VIOLET", "HAIR_VIOLET"};
    engine().RunSeconds(0.5);
    // Without this the test could pass for nothing: if the show had never dressed her, the outfit
    // at the end would match anyway.
    ASSERT_EQ(worn.kirelsUniform, "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE");
    // Neither the stop button nor quitting is used, so the outfit has to be put back by the
    // removal itself. The frame after it lets the removal finish before the document is read.
    engine().Destroy(&c.gameObject());
    engine().Frame();
    EXPECT_EQ((std::vector<std::string>{worn.kirelsUniform, worn.kirelsEyeColor, worn.kirelsHairColor,
                                        worn.kirelsPantyColor}),
              before);
    const auto saved = nlohmann::json::parse(readSaveJson());
    EXPECT_EQ(saved["jsonKirelOrvoCustomization"]["kirelsUniform"], before[0]);
}

TEST_F(ShopFixture, OutfitTabsOutsideTheStartScreenOnlyForTheWornCut) {
    // The four flags follow the order of the tabs array below. Outside the start screen one tab is
    // clickable: index 2 for the blazer, index 1 for the sailor uniform. In KirelOrvoIntro all
    // four are.
    const struct {
        const char* scene;
        const char* worn;
        bool clickable[4];
    } cases[] = {
        {"SceneKirelsHome", "UNIFORM_WINTER_BLAZER_CAMOUFLAGE", {false, false, true, false}},
        {"SceneKirelsHome", "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", {false, true, false, false}},
        // An unknown worn outfit leaves the cut she is shown in.
        {"SceneKirelsHome", "NOT_AN_OUTFIT", {false, true, false, false}},
        {"KirelOrvoIntro", "UNIFORM_WINTER_BLAZER_CAMOUFLAGE", {true, true, true, true}},
    };
    // One shop serves all the cases, so their order matters. The unknown outfit expects the sailor
    // tab because the case before it left her in that cut.
    Catalog& c = loadShop();
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.scene) + " " + k.worn);
        // Only the name of the current scene is changed, no scene is loaded. The shop reads the
        // name when it opens, so it has to be set before showCatalog.
        LoadingScene::LoadingSceneName = k.scene;
        store_->newJSON->jsonKirelOrvoCustomization.kirelsUniform = k.worn;
        store_->doCustomizeKirel();  // the tab follows the cut the player is shown in
        c.showCatalog();
        Ref<GameObject>* tabs[] = {&c.catalogParentItemClothes, &c.catalogParentItemClothes2,
                                   &c.catalogParentItemClothes3, &c.catalogParentItemClothes4};
        for (int i = 0; i < 4; ++i) EXPECT_EQ((*tabs[i])->GetComponent<Button>()->interactable, k.clickable[i]) << i;
    }
}

TEST_F(ShopFixture, ChoosingAnItemWearsItAndSavesItOwnedOrNot) {
    Catalog& c = loadShop();
    const struct {
        const char* key;
        const char* field;
    } cases[] = {
        {"LENSE_RED", "kirelsEyeColor"},    {"HAIR_VIOLET", "kirelsHairColor"},
        {"PANTY_GREY", "kirelsPantyColor"}, {"UNIFORM_SUMMER_BLAZER_YELLOW_RED", "kirelsUniform"},
        {"FUR_BLACK_WHITE", "tibusFur"},
    };
    for (const auto& k : cases) {
        // Despite its name this handler takes keys of any kind. The key alone decides which field
        // changes, as the hair, panty, uniform and fur cases show.
        c.uiButtonsLense(k.key);
        EXPECT_EQ(saved()["jsonKirelOrvoCustomization"][k.field], k.key) << "saved at once";
    }
    // Keys without a look change nothing.
    for (const char* none : {"HAIR_BLONDE", "HAIR_STYLE_3", "COLOR_2", "NOT_A_KEY"}) {
        // The hair colour must still be HAIR_VIOLET, which the second case above put on. It is
        // read from the save file, so a wrong key that got saved would show up.
        c.uiButtonsLense(none);
        EXPECT_EQ(saved()["jsonKirelOrvoCustomization"]["kirelsHairColor"], "HAIR_VIOLET") << none;
    }
}

TEST_F(ShopFixture, CheckoutAtThePriceAndOneBelow) {
    // HAIR_CRIMSON costs 150 money and 15 diamonds; both are needed and both are taken.
    const struct {
        int money, diamonds;
        bool bought;
    } cases[] = {{150, 15, true}, {149, 15, false}, {150, 14, false}, {5000, 500, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.money) + "/" + std::to_string(k.diamonds));
        // Each case needs a new document and world. After the first purchase HAIR_CRIMSON would be
        // owned and no longer offered, and the 149 and 14 cases would test nothing.
        TearDown();
        SetUp();
        Catalog& c = loadShop();
        // Set in memory after loading. Choosing the item later saves the document, so the file
        // holds these amounts even when the checkout is refused.
        store_->newJSON->jsonPossession.kirelsMoney = k.money;
        store_->newJSON->jsonPossession.kirelsDiamonds = k.diamonds;
        c.showCatalog();
        c.uiButtonsSummary("uiHair");
        c.uiButtonsLense("HAIR_CRIMSON");
        EXPECT_EQ(c.currentSelectedItemToPurchase, "HAIR_CRIMSON") << "an item not owned is offered";
        EXPECT_TRUE(On(c.buttonCheckout.get()));
        // Choosing and opening may make sounds too, so they are dropped here and the list below
        // belongs to the checkout.
        clearSounds();
        c.uiButtonCheckout();
        // The button goes away after a refusal as well as after a purchase.
        EXPECT_FALSE(On(c.buttonCheckout.get()));
        const auto doc = saved();
        const auto& owned = doc["jsonPossession"]["kirelsPossession"];
        const bool owns = std::find(owned.begin(), owned.end(), "HAIR_CRIMSON") != owned.end();
        EXPECT_EQ(owns, k.bought);
        // With 150 the balance ends at exactly 0, and 5000 money and 500 diamonds become 4850 and
        // 485. A refusal takes neither currency, even when just one of them is short.
        EXPECT_EQ(doc["jsonPossession"]["kirelsMoney"], k.bought ? k.money - 150 : k.money);
        EXPECT_EQ(doc["jsonPossession"]["kirelsDiamonds"], k.bought ? k.diamonds - 15 : k.diamonds);
        EXPECT_EQ(labelOf("ChildHairCrimson"), k.bought ? "Click to Equip" : "150 $  15 diamonds");
        const std::string message = textOf("CatalogUI/NewCatalog/PurchaseMessage");
        if (k.bought) {
            EXPECT_EQ(message, "Bought Hair crimson");
            EXPECT_EQ(textOf("CatalogUI/NewCatalog/BudgetUSD"), std::to_string(k.money - 150));
        } else {
            EXPECT_EQ(message, "Not enough money or diamonds: it costs 150 $ and 15 diamonds");
            const auto s = sounds();
            EXPECT_NE(std::find(s.begin(), s.end(), "playAudioFail"), s.end());
        }
    }
}

TEST_F(ShopFixture, OwnedItemsAreNotOfferedAgain) {
    Catalog& c = loadShop();
    c.uiButtonsLense("HAIR_TEAL");  // owned in a new document
    // An empty string means that nothing is selected. The item is still worn, but there is nothing
    // to check out.
    EXPECT_EQ(c.currentSelectedItemToPurchase, "");
    EXPECT_FALSE(On(c.buttonCheckout.get()));
    c.uiButtonsLense("HAIR_GREEN");  // not sold
    EXPECT_FALSE(On(c.buttonCheckout.get()));
    // Cancel drops the selection; the checkout then buys nothing.
    c.uiButtonsLense("LENSE_BLUE");
    c.uiButtonCancel();
    // Taken after the cancel, so any difference would come from the checkout that follows.
    const int money = store_->getKirelsMoney();
    c.uiButtonCheckout();
    EXPECT_EQ(store_->getKirelsMoney(), money);
}

TEST_F(ShopFixture, ArrowPacksForDiamonds) {
    const struct {
        const char* pack;
        int money, diamonds;
        bool bought;
        int arrowsAdded, diamondsLeft;
    } cases[] = {
        {"ARROWS_20", 0, 10, true, 20, 0},  // the money price is 0
        {"ARROWS_20", 500, 9, false, 0, 9}, {"ARROWS_2", 0, 1, true, 2, 0},
        {"ARROWS_2", 0, 0, false, 0, 0},    {"ARROWS_5", 100, 100, false, 0, 100},  // not a pack
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.pack) + " with " + std::to_string(k.diamonds));
        TearDown();
        SetUp();
        Catalog& c = loadShop();
        store_->newJSON->jsonPossession.kirelsMoney = k.money;
        store_->newJSON->jsonPossession.kirelsDiamonds = k.diamonds;
        // The start amount comes from the new document, so the check below is on the difference
        // and holds whatever that amount is.
        const int arrows = store_->newJSON->jsonPossession.kirelsArrows;
        c.uiButtonConsumeableItems(k.pack);
        c.uiButtonConsumeableCheckout();
        EXPECT_EQ(store_->newJSON->jsonPossession.kirelsArrows, arrows + k.arrowsAdded);
        EXPECT_EQ(store_->getKirelsDiamonds(), k.diamondsLeft);
        EXPECT_EQ(store_->getKirelsMoney(), k.money);
        EXPECT_EQ(textOf("CatalogUI/NewCatalog/BudgetDiamond"), std::to_string(k.diamondsLeft));
        // Searching backwards from position 0 can match only at the very start, so this tests how
        // the message begins. For a key that is not a pack the message is left unchecked.
        if (ArrowPackOf(k.pack)) {
            EXPECT_EQ(textOf("CatalogUI/NewCatalog/PurchaseMessage").rfind(k.bought ? "Bought" : "Not enough", 0), 0u);
        }
    }
    // The selection stays: the same pack can be bought again at once.
    Catalog& c = *catalog_;
    store_->newJSON->jsonPossession.kirelsDiamonds = 3;
    c.uiButtonConsumeableItems("ARROWS_2");
    c.uiButtonConsumeableCheckout();
    // Bought again without choosing the pack a second time: 3 diamonds become 2, then 1. Had the
    // first checkout dropped the selection, 2 would be left.
    c.uiButtonConsumeableCheckout();
    EXPECT_EQ(store_->getKirelsDiamonds(), 1);
    EXPECT_EQ(saved()["jsonPossession"]["kirelsDiamonds"], 1);
}

TEST_F(ShopFixture, OwnedLabelsIncludingOlderSpellingsAndDuplicates) {
    Catalog& c = loadShop();
    // A reference to the live list, so the added keys count as owned at once, though the labels
    // were written before they were there.
    auto& owned = store_->getAllPossesions();
    owned.push_back("GREEN_HAIR");  // an older spelling not yet repaired
    owned.push_back("LENSE_RED");
    owned.push_back("LENSE_RED");
    owned.push_back("HAIR_RESET");
    // Opening one tab has to refresh the labels of the whole shop: the buttons checked below
    // include hair and fur, not just lenses.
    c.uiButtonsSummary("uiLenses");
    for (const char* b : {"ChildHairGreen", "ChildRedEyes", "ChildTealEyes", "ChildHairTeal", "ChildFur1TigerBright"})
        EXPECT_EQ(labelOf(b), "Click to Equip") << b;
    EXPECT_EQ(labelOf("ChildBlueEyes"), "100 $  20 diamonds") << "items not owned keep their price";
    EXPECT_EQ(labelOf("ChildGreenEyes"), "Free");
}

TEST_F(ShopFixture, UnknownOwnedKeysAreKeptShownAndLoggedOnce) {
    // Written into the save file before the shop loads, so the unknown keys take the same way in
    // as those of a real save.
    writeDocument([](nlohmann::ordered_json& j) {
        j["jsonPossession"]["kirelsPossession"].push_back("HAT_SOMBRERO");
        j["jsonPossession"]["kirelsPossession"].push_back("HAT_SOMBRERO");
        j["jsonKirelOrvoCustomization"]["tibusFur"] = "FUR_ZEBRA";
    });
    Catalog& c = loadShop();
    c.showCatalog();
    // Opening, choosing a tab and returning give the shop several chances to report the key again.
    // The log must still have one line for it.
    c.uiButtonsSummary("uiHair");
    c.uiReturnButton();
    // The key owned twice is listed once, and the unknown fur is listed although it is worn and
    // not owned. Owned keys come before worn ones.
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/UnknownItems"), "Unknown items (kept): HAT_SOMBRERO, FUR_ZEBRA");
    int logged = 0;
    for (const auto& l : Log::Captured()) logged += l.find("unknown item key \"HAT_SOMBRERO\"") != std::string::npos;
    EXPECT_EQ(logged, 1);
    // A purchase saves the whole document: the unknown key is still there, twice.
    c.uiButtonsLense("LENSE_BLUE");
    c.uiButtonCheckout();
    const auto owned = saved()["jsonPossession"]["kirelsPossession"];
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "HAT_SOMBRERO"), 2);
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "LENSE_BLUE"), 1);
    EXPECT_EQ(saved()["jsonKirelOrvoCustomization"]["tibusFur"], "FUR_ZEBRA");
}

TEST_F(ShopFixture, AnUnknownKeyInAContentFileIsKeptShownAndLoggedOnce) {
    // A scene that brings its own hair buttons, one of them naming a key the game does not know.
    auto button = [](const char* name, const char* key) {
        return nlohmann::ordered_json{
            {"name", name},
            {"components",
             {{{"type", "Button"},
               {"fields",
                {{"onClick",
                  {{{"target", "Catalog"}, {"component", "Catalog"}, {"method", "uiButtonsLense"}, {"arg", key}}}}}}}}},
            {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}, {"fields", {{"text", "100 $"}}}}}}}}}};
    };
    Catalog& c = loadShop([&](nlohmann::ordered_json& scene) {
        // The index relies on the order of objects in the fixture's scene, and the path is looked
        // up below that object. An object inserted before it would send the buttons to the wrong
        // place.
        scene["objects"][4]["overrides"] = {
            {{"path", "NewCatalog/ScrollViewport/ScrollContent/GroupHair"},
             {"children", {button("ChildHairRainbow", "HAIR_RAINBOW"), button("ChildHairPink", "HAIR_PINK")}}}};
    });
    // The unknown key replaces the label from the scene, while the known one below keeps its own
    // text.
    EXPECT_EQ(labelOf("ChildHairRainbow"), "Unknown item");
    EXPECT_EQ(labelOf("ChildHairPink"), "100 $");
    c.showCatalog();
    c.uiButtonsSummary("uiHair");
    const std::string hair = store_->newJSON->jsonKirelOrvoCustomization.kirelsHairColor;
    // Pressed twice to show that the message appears both times while the log gets no further line
    // for the second press.
    for (int press = 0; press < 2; ++press) {
        c.itemButton("ChildHairRainbow")->GetComponent<Button>()->Press();
        EXPECT_EQ(store_->newJSON->jsonKirelOrvoCustomization.kirelsHairColor, hair) << "nothing is put on";
        EXPECT_EQ(textOf(std::string(kPanel) + "/PurchaseMessage"), "Unknown item: HAIR_RAINBOW");
    }
    int lines = 0;
    for (const std::string& line : Log::Captured())
        lines += line.find("unknown item key \"HAIR_RAINBOW\"") != std::string::npos;
    EXPECT_EQ(lines, 2) << "once for the button, once for pressing it";
    // The known button from the same scene data still works, so the unknown one beside it does no
    // harm to its neighbours.
    c.itemButton("ChildHairPink")->GetComponent<Button>()->Press();
    EXPECT_EQ(store_->newJSON->jsonKirelOrvoCustomization.kirelsHairColor, "HAIR_PINK");
}

TEST_F(ShopFixture, TheListScrollsByButtonsAndByDragAndShowsOnlyWhatFits) {
    Catalog& c = loadShop();
    c.showCatalog();
    c.uiButtonsSummary("uiHair");  // 26 rows: more than the viewport holds
    GameObject* group = c.contentcatalogParentItemHair.get();
    // Rows outside the viewport are switched off one by one, so the visible window can be read
    // from the active children. The indices come out in list order.
    auto shown = [&] {
        std::vector<int> rows;
        for (int i = 0; i < group->transform().childCount(); ++i)
            if (group->transform().GetChild(i)->gameObject().activeSelf()) rows.push_back(i);
        return rows;
    };
    const auto first = shown();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0);
    EXPECT_LT(first.size(), 26u);
    c.uiScrollDown();
    const auto next = shown();
    EXPECT_GT(next.front(), 0);
    // One press moves the window down without changing how many rows it shows.
    EXPECT_EQ(next.size(), first.size());
    // Far more presses than 26 rows need. The offset has to stop at the end, with the last row,
    // index 25, still in view.
    for (int i = 0; i < 20; ++i) c.uiScrollDown();
    EXPECT_EQ(shown().back(), 25) << "the last row can be reached, and no further";
    c.jumpScrollToTop();
    EXPECT_EQ(shown(), first);

    // A finger dragging up inside the list scrolls it; its release on a row chooses nothing.
    Input& input = engine().system<Input>();
    const std::string hair = store_->newJSON->jsonKirelOrvoCustomization.kirelsHairColor;
    // The point lies inside the list. Up is towards smaller y here, so the finger moves from 500
    // to 320.
    input.PointerDown(1, Vector2{700, 500});
    engine().Frame();
    // Six moves of 30 make 180 in total, spread over frames as a real drag would be. The check for
    // more than 100 leaves room for a part of the way that doesn't scroll.
    for (int i = 0; i < 6; ++i) {
        input.PointerMove(1, Vector2{700, 500.0f - 30.0f * (i + 1)});
        engine().Frame();
    }
    EXPECT_GT(c.scrollOffset(), 100.0f);
    // Released where the last move ended, so letting go adds no movement of its own.
    input.PointerUp(1, Vector2{700, 320});
    // Two frames give a click from the release time to arrive. Without them an item chosen late
    // would go unnoticed.
    engine().Frame();
    engine().Frame();
    EXPECT_EQ(store_->newJSON->jsonKirelOrvoCustomization.kirelsHairColor, hair);
}

}  // namespace
}  // namespace vex::test
