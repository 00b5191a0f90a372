// The item-key vocabulary: what each key is, where the shop lists it, the
// older spellings, the price list and the swatches.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "appearance/ItemKeys.h"

namespace vex {
namespace {

// Pins down the table of item keys and the lookups built on it. FindItem() and FindItemByButton()
// reach the same entry from a key or from a shop button, while KeysWithALook() lists a category's
// keys in the order of the avatar's texture fields. The other tests cover older owned spellings,
// prices, arrow packs, swatch colours and the tab of each cut. They need no scene and share no
// fixture. Counts are written out by hand, so a new item means updating them.
TEST(ItemKeys, KeysMapToCategoryCutTabAndButton) {
    const struct {
        const char* key;
        ItemCategory category;
        const char* cut;
        const char* tab;
        const char* button;
        bool appearance;
    } cases[] = {
        {"LENSE_DARKBLUE", ItemCategory::Lense, "", "uiLenses", "ChildDarkblueEyes", true},
        {"HAIR_LIGHT_TEAL", ItemCategory::Hair, "", "uiHair", "ChildHairLightTeal", false},
        {"HAIR_BLONDE", ItemCategory::Hair, "", "uiHair", "ChildHairBlonde", false},
        {"HAIR_VIOLET", ItemCategory::Hair, "", "uiHair", "ChildHairViolet", true},
        {"PANTY_KIRELS_SPECIAL", ItemCategory::Panty, "", "uiPanties", "ChildPantyKirelsSpecial", true},
        {"PANTY_STRIPE_TEAL_WHITE", ItemCategory::Panty, "", "uiPanties", "ChildPatternTealWhitePanties", true},
        {"UNIFORM_CAMOUFLAGE", ItemCategory::Uniform, "schoolwear_000", "uiClothes",
         "ChildSailorUniformCamouflagePattern1", true},
        {"UNIFORM_SURPRISE1", ItemCategory::Uniform, "schoolwear_000", "uiClothes", "ChildSailorUniformSurprise", true},
        {"UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK", ItemCategory::Uniform, "schoolwear_200", "uiClothesType2",
         "ChildSailorSummerUniformMidnightBlack", true},
        {"UNIFORM_WINTER_BLAZER_CAMOUFLAGE", ItemCategory::Uniform, "blazer_000", "uiClothesType3",
         "ChildBlazerWinterUniformCamouflage", true},
        {"UNIFORM_SUMMER_BLAZER_YELLOW_RED", ItemCategory::Uniform, "blazer_200", "uiClothesType4",
         "ChildBlazerSummerUniformYellowRed", true},
        {"FUR_HALF_BROWN", ItemCategory::Fur, "", "uiFur", "ChildFur6HalfBrown", true},
        {"HAIR_STYLE_8", ItemCategory::HairStyle, "", "uiHair", "ChildHairStyle8", false},
        {"COLOR_6", ItemCategory::ColorPreset, "", "uiHair", "ChildHairColor6", false},
        {"ARROWS_20", ItemCategory::Consumable, "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ItemInfo* i = FindItem(c.key);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->category, c.category);
        EXPECT_EQ(i->cut, c.cut);
        EXPECT_EQ(i->tab, c.tab);
        EXPECT_EQ(i->buttonName, c.button);
        EXPECT_EQ(i->appearance, c.appearance);
        if (*c.button) {
            // Pointers are compared, so the button must lead to the very same entry, not an equal
            // copy. ARROWS_20 has no button and skips this.
            EXPECT_EQ(FindItemByButton(c.button), i);
        }
    }
    // Keys are exact: other cases or near spellings are unknown.
    for (const char* unknown : {"hair_teal", "HAIR_TEAL ", "UNIFORM_SURPRISE", "LENSE_DARK_BLUE", ""})
        EXPECT_EQ(FindItem(unknown), nullptr) << unknown;
}

// The avatar takes the n-th texture field of a category for its n-th key with a look.
TEST(ItemKeys, KeysWithALookMatchTheAvatarsTextureFields) {
    using C = ItemCategory;
    // A key's place in its list selects the texture field, so a missing or extra key would shift
    // the later ones to wrong textures. Hair has 9 here although the shop lists 12 colours,
    // because some, such as HAIR_BLONDE, have no look.
    const struct {
        C category;
        const char* cut;
        size_t fields;
    } cases[] = {{C::Lense, "", 11},
                 {C::Hair, "", 9},
                 {C::Panty, "", 12},
                 {C::Uniform, "schoolwear_000", 10},
                 {C::Uniform, "schoolwear_200", 6},
                 {C::Uniform, "blazer_000", 10},
                 {C::Uniform, "blazer_200", 2},
                 {C::Fur, "", 8}};
    for (const auto& c : cases) EXPECT_EQ(KeysWithALook(c.category, c.cut).size(), c.fields) << c.cut;
    // A count would not reveal a changed order, so one list is also checked at its front and
    // another at its end.
    EXPECT_EQ(KeysWithALook(C::Hair).front(), "HAIR_GREEN");
    EXPECT_EQ(KeysWithALook(C::Uniform, "blazer_200").back(), "UNIFORM_SUMMER_BLAZER_CAMOUFLAGE");
}

TEST(ItemKeys, VocabularyIsCompleteAndButtonsAreUnique) {
    std::map<std::string, int> perTab;
    std::set<std::string> buttons, keys;
    for (const ItemInfo& i : AllItems()) {
        EXPECT_TRUE(keys.insert(i.key).second) << "key listed twice: " << i.key;
        // The key was checked before this skip, so items without a button need unique keys too.
        if (i.buttonName.empty()) continue;
        EXPECT_TRUE(buttons.insert(i.buttonName).second) << "button named twice: " << i.buttonName;
        ++perTab[i.tab];
    }
    // Lenses 11, underwear 12, the four cuts 10/6/10/2, hair 12 colours + 8 styles + 6 presets, fur 8.
    const std::map<std::string, int> expected = {
        {"uiLenses", 11},       {"uiPanties", 12},     {"uiClothes", 10}, {"uiClothesType2", 6},
        {"uiClothesType3", 10}, {"uiClothesType4", 2}, {"uiHair", 26},    {"uiFur", 8}};
    EXPECT_EQ(perTab, expected);
}

// A current or unknown text comes back unchanged, so a caller can pass any of these entries
// without first checking which kind it is.
TEST(ItemKeys, OlderOwnedSpellingsStandForTodaysKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"GREEN_HAIR", "HAIR_GREEN"},      {"GREEN_EYES", "LENSE_GREEN"},
        {"BLACK_STOCKING", "PANTY_WHITE"}, {"SAILOR_SCHOOL_UNIFORM", "UNIFORM_BLUE_RIBBON_RED"},
        {"HAIR_TEAL", "HAIR_TEAL"},        // today's keys stay
        {"HAT_SOMBRERO", "HAT_SOMBRERO"},  // unknown texts are kept as they are
    };
    for (auto [entry, key] : cases) EXPECT_EQ(CanonicalOwnedKey(entry), key) << entry;
    EXPECT_EQ(FindItem(CanonicalOwnedKey("GREEN_HAIR"))->buttonName, "ChildHairGreen");
    EXPECT_TRUE(IsOwnedListMarker("HAIR_RESET"));
    EXPECT_TRUE(IsOwnedListMarker("BLACK_SHOES"));
    EXPECT_FALSE(IsOwnedListMarker("HAT_SOMBRERO"));
}

// PriceOf() returns nothing for an item that is not sold, rather than a price of zero. A price
// does not imply a look: HAIR_BLONDE is priced at 750 money and 75 diamonds but has none.
TEST(ItemKeys, PriceListAndArrowPacks) {
    const struct {
        const char* key;
        bool priced;
        int money, diamonds;
    } cases[] = {
        {"LENSE_BLACK", true, 600, 60},
        {"HAIR_BLONDE", true, 750, 75},
        {"PANTY_KIRELS_SPECIAL", true, 2000, 250},
        {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", true, 3000, 300},
        {"UNIFORM_SUMMER_BLAZER_CAMOUFLAGE", true, 2500, 250},
        {"FUR_WHITE_BROWN", true, 80, 20},
        // The starting items are not sold.
        {"LENSE_GREEN", false, 0, 0},
        {"HAIR_GREEN", false, 0, 0},
        {"PANTY_WHITE", false, 0, 0},
        {"UNIFORM_BLUE_RIBBON_RED", false, 0, 0},
        {"HAIR_STYLE_1", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto p = PriceOf(c.key);
        ASSERT_EQ(p.has_value(), c.priced) << c.key;
        if (p) {
            EXPECT_EQ(std::make_pair(p->money, p->diamonds), std::make_pair(c.money, c.diamonds)) << c.key;
        }
    }
    // Every item with a look is either priced or one of the four starting items.
    int unpriced = 0;
    // HAIR_STYLE_1 has no price either, but only items with a look are counted here.
    for (const ItemInfo& i : AllItems())
        if (i.appearance && !PriceOf(i.key)) ++unpriced;
    EXPECT_EQ(unpriced, 4);

    ASSERT_TRUE(ArrowPackOf("ARROWS_2"));
    EXPECT_EQ(ArrowPackOf("ARROWS_2")->arrows, 2);
    EXPECT_EQ(ArrowPackOf("ARROWS_2")->price.diamonds, 1);
    EXPECT_EQ(ArrowPackOf("ARROWS_20")->arrows, 20);
    EXPECT_EQ(ArrowPackOf("ARROWS_20")->price.diamonds, 10);
    EXPECT_EQ(ArrowPackOf("ARROWS_20")->price.money, 0);
    // ARROWS_200 begins with ARROWS_20, so matching just the start of the key would accept it.
    EXPECT_FALSE(ArrowPackOf("ARROWS_200"));
}

TEST(ItemKeys, EverySwatchOfATabLooksDifferent) {
    // Channels are floats, so colours count as equal when each differs by less than 0.01.
    auto same = [](const Color& a, const Color& b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    };
    // The pointers are used after the loop that collects them, so AllItems() has to hand out a
    // lasting list, not a temporary.
    std::map<std::string, std::vector<const ItemInfo*>> tabs;
    for (const ItemInfo& i : AllItems())
        if (!i.tab.empty()) tabs[i.tab].push_back(&i);
    for (auto& [tab, items] : tabs)
        for (size_t a = 0; a < items.size(); ++a)
            for (size_t b = a + 1; b < items.size(); ++b) {
                // b starts at a + 1, so each pair is compared once; the 26 hair entries make 26 *
                // 25 / 2 = 325 pairs. Two swatches may share one colour as long as the other
                // differs.
                const Swatch x = SwatchOf(items[a]->key), y = SwatchOf(items[b]->key);
                EXPECT_FALSE(same(x.main, y.main) && same(x.accent, y.accent))
                    << items[a]->key << " and " << items[b]->key << " share a swatch";
            }
    // Colour words decide the colour: teal hair and teal lenses match, the ribbon is the accent.
    EXPECT_TRUE(same(SwatchOf("HAIR_TEAL").main, SwatchOf("LENSE_TEAL").main));
    EXPECT_TRUE(same(SwatchOf("UNIFORM_BLUE_RIBBON_RED").accent, SwatchOf("HAIR_RED").main));
    // DARK_BLUE contains BLUE, so the longer colour word has to win over the shorter one.
    EXPECT_FALSE(same(SwatchOf("PANTY_DARK_BLUE").main, SwatchOf("PANTY_BLUE").main));
}

// These must agree with the tabs in the key table, where UNIFORM_SUMMER_BLAZER_YELLOW_RED has cut
// blazer_200 and tab uiClothesType4. A name that is no cut gives an empty text.
TEST(ItemKeys, TabOfEachCut) {
    EXPECT_EQ(TabOfCut("schoolwear_000"), "uiClothes");
    EXPECT_EQ(TabOfCut("schoolwear_200"), "uiClothesType2");
    EXPECT_EQ(TabOfCut("blazer_000"), "uiClothesType3");
    EXPECT_EQ(TabOfCut("blazer_200"), "uiClothesType4");
    EXPECT_EQ(TabOfCut("hoodie"), "");
}

}  // namespace
}  // namespace vex
