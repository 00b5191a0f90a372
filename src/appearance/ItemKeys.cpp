// The item-key table; see ItemKeys.h.
#include "appearance/ItemKeys.h"

#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace vex {

namespace {

// Holds the shop's fixed data and answers lookups on it: items by key or button, prices, tabs,
// captions and swatch colours. BuildTable lists the items once and the item lookups read that list
// through AllItems, while prices sit in a separate map joined to it only by equal key text. Old
// spellings must pass through CanonicalOwnedKey first, since the other lookups know current keys
// only. The tables are built on first use and then stay unchanged, so references and pointers into
// them remain valid; the cache in KeysWithALook is the one that grows, under its own lock.
struct Row {
    const char* key;
    const char* button;
};

// Appends a block of items that share category, cut and tab. Each is marked as having a look;
// BuildTable takes that mark back for the hair colours that have none.
void Add(std::vector<ItemInfo>& out, ItemCategory category, const char* cut, const char* tab,
         std::initializer_list<Row> rows) {
    for (const Row& r : rows) out.push_back(ItemInfo{r.key, category, cut, tab, r.button, true});
}

// Row order carries over into the lists from KeysWithALook, so moving a row changes what a
// position in such a list means. Cut and tab names are repeated here as plain text and must equal
// those in OutfitCuts, or TabOfCut and the items will disagree.
std::vector<ItemInfo> BuildTable() {
    std::vector<ItemInfo> t;
    using C = ItemCategory;
    Add(t, C::Lense, "", "uiLenses",
        {{"LENSE_GREEN", "ChildGreenEyes"},
         {"LENSE_BLUE", "ChildBlueEyes"},
         {"LENSE_RED", "ChildRedEyes"},
         {"LENSE_PINK", "ChildPinkEyes"},
         {"LENSE_ORANGE", "ChildOrangeEyes"},
         {"LENSE_PURPLE", "ChildPurpleEyes"},
         {"LENSE_YELLOW", "ChildYellowEyes"},
         {"LENSE_TEAL", "ChildTealEyes"},
         {"LENSE_WHITE", "ChildWhiteEyes"},
         {"LENSE_BLACK", "ChildBlackEyes"},
         {"LENSE_DARKBLUE", "ChildDarkblueEyes"}});
    Add(t, C::Hair, "", "uiHair",
        {{"HAIR_GREEN", "ChildHairGreen"},
         {"HAIR_BLUE", "ChildHairBlue"},
         {"HAIR_TEAL", "ChildHairTeal"},
         {"HAIR_CRIMSON", "ChildHairCrimson"},
         {"HAIR_ORANGE", "ChildHairOrange"},
         {"HAIR_BLACK", "ChildHairBlack"},
         {"HAIR_WHITE", "ChildHairWhite"},
         {"HAIR_PINK", "ChildHairPink"},
         {"HAIR_VIOLET", "ChildHairViolet"},
         {"HAIR_BLONDE", "ChildHairBlonde"},
         {"HAIR_RED", "ChildHairRed"},
         {"HAIR_LIGHT_TEAL", "ChildHairLightTeal"}});
    // Must run after the hair rows are in. Clearing the mark keeps these three out of
    // KeysWithALook, which returns 9 of the 12 hair colours, while their buttons and prices can
    // still be looked up.
    for (auto& i : t)
        if (i.key == "HAIR_BLONDE" || i.key == "HAIR_RED" || i.key == "HAIR_LIGHT_TEAL") i.appearance = false;
    Add(t, C::Panty, "", "uiPanties",
        {{"PANTY_WHITE", "ChildPantyWhite"},
         {"PANTY_KIRELS_SPECIAL", "ChildPantyKirelsSpecial"},
         {"PANTY_STRIPE_TEAL_WHITE", "ChildPatternTealWhitePanties"},
         {"PANTY_BLACK", "ChildPantyBlack"},
         {"PANTY_PINK", "ChildPantyPink"},
         {"PANTY_GREEN", "ChildPantyGreen"},
         {"PANTY_DARK_RED", "ChildPantyDarkRed"},
         {"PANTY_CRIMSON", "ChildPantyCrimson"},
         {"PANTY_YELLOW", "ChildPantyYellow"},
         {"PANTY_DARK_BLUE", "ChildPantyDarkBlue"},
         {"PANTY_GREY", "ChildPantyGrey"},
         {"PANTY_BLUE", "ChildPantyBlue"}});
    Add(t, C::Uniform, "schoolwear_000", "uiClothes",
        {{"UNIFORM_BLUE_RIBBON_RED", "ChildSailorUniformBlueRibbonRed"},
         {"UNIFORM_BLUE_RIBBON_WHITE", "ChildSailorUniformBlueRibbonWhite"},
         {"UNIFORM_CRIMSON_RIBBON_BLACK", "ChildSailorUniformCrimsonRibbonBlack"},
         {"UNIFORM_CRIMSON_RIBBON_WHITE", "ChildSailorUniformCrimsonRibbonWhite"},
         {"UNIFORM_BLACK_RIBBON_RED", "ChildSailorUniformBlackRibbonRed"},
         {"UNIFORM_BLACK_RIBBON_WHITE", "ChildSailorUniformBlackRibbonWhite"},
         {"UNIFORM_WHITE_RIBBON_RED", "ChildSailorUniformWhiteRibbonRed"},
         {"UNIFORM_WHITE_RIBBON_BLACK", "ChildSailorUniformWhiteRibbonBlack"},
         {"UNIFORM_CAMOUFLAGE", "ChildSailorUniformCamouflagePattern1"},
         {"UNIFORM_SURPRISE1", "ChildSailorUniformSurprise"}});
    Add(t, C::Uniform, "schoolwear_200", "uiClothesType2",
        {{"UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_RED", "ChildSailorSummerUniformWhiteRibbonRed"},
         {"UNIFORM_SUMMER_SAILOR_GREEN_RIBBON_BLACK", "ChildSailorSummerUniformGreenRibbonBlack"},
         {"UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_BLACK", "ChildSailorSummerUniformWhiteRibbonBlack"},
         {"UNIFORM_SUMMER_SAILOR_BLACK_RIBBON_WHITE", "ChildSailorSummerUniformBlackRibbonWhite"},
         {"UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK", "ChildSailorSummerUniformMidnightBlack"},
         {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "ChildSailorSummerUniformCamouflage"}});
    Add(t, C::Uniform, "blazer_000", "uiClothesType3",
        {{"UNIFORM_WINTER_BLAZER_FLAWN_RED", "ChildBlazerWinterUniformFlawnRed"},
         {"UNIFORM_WINTER_BLAZER_TEAL_WHITE", "ChildBlazerWinterUniformTealWhite"},
         {"UNIFORM_WINTER_BLAZER_PURPLE_BLACK", "ChildBlazerWinterUniformPurpleBlack"},
         {"UNIFORM_WINTER_BLAZER_RED_BLACK", "ChildBlazerWinterUniformRedBlack"},
         {"UNIFORM_WINTER_BLAZER_GREEN_BLACK", "ChildBlazerWinterUniformGreenBlack"},
         {"UNIFORM_WINTER_BLAZER_BLUE_BLACK", "ChildBlazerWinterUniformBlueBlack"},
         {"UNIFORM_WINTER_BLAZER_BLUE_WHITE", "ChildBlazerWinterUniformBlueWhite"},
         {"UNIFORM_WINTER_BLAZER_BLACK_RED", "ChildBlazerWinterUniformBlackRed"},
         {"UNIFORM_WINTER_BLAZER_MIDNIGHT_BLACK", "ChildBlazerWinterUniformMidnightBlack"},
         {"UNIFORM_WINTER_BLAZER_CAMOUFLAGE", "ChildBlazerWinterUniformCamouflage"}});
    Add(t, C::Uniform, "blazer_200", "uiClothesType4",
        {{"UNIFORM_SUMMER_BLAZER_YELLOW_RED", "ChildBlazerSummerUniformYellowRed"},
         {"UNIFORM_SUMMER_BLAZER_CAMOUFLAGE", "ChildBlazerSummerUniformCamouflage"}});
    Add(t, C::Fur, "", "uiFur",
        {{"FUR_TIGER_BRIGHT", "ChildFur1TigerBright"},
         {"FUR_TIGER_DARK", "ChildFur2TigerDark"},
         {"FUR_WHITE", "ChildFur3White"},
         {"FUR_BLACK", "ChildFur4Black"},
         {"FUR_BLACK_WHITE", "ChildFur5BlackWhite"},
         {"FUR_HALF_BROWN", "ChildFur6HalfBrown"},
         {"FUR_WHITE_GREY", "ChildFur7WhiteGrey"},
         {"FUR_WHITE_BROWN", "ChildFur8WhiteBrown"}});
    // Hair styles and colour presets are labels in the hair tab only.
    static const std::string styles[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    for (const std::string& n : styles) {
        // For n = "3" the key is HAIR_STYLE_3 and the button ChildHairStyle3. The closing false
        // keeps styles out of KeysWithALook, as it does for the presets below.
        ItemInfo i{"HAIR_STYLE_" + n, ItemCategory::HairStyle, "", "uiHair", "ChildHairStyle" + n, false};
        t.push_back(i);
    }
    for (int n = 1; n <= 6; ++n) {
        ItemInfo i{"COLOR_" + std::to_string(n),
                   ItemCategory::ColorPreset,
                   "",
                   "uiHair",
                   "ChildHairColor" + std::to_string(n),
                   false};
        t.push_back(i);
    }
    // Arrow packs are listed so that FindItem can return them, but they have no entry in Prices():
    // size and cost come from ArrowPackOf, so a new pack needs a row here and a branch there.
    t.push_back(ItemInfo{"ARROWS_2", ItemCategory::Consumable, "", "", "", false});
    t.push_back(ItemInfo{"ARROWS_20", ItemCategory::Consumable, "", "", "", false});
    return t;
}

// Looked up by exact key. Four wearable items have no entry: LENSE_GREEN, HAIR_GREEN, PANTY_WHITE
// and UNIFORM_BLUE_RIBBON_RED, the same four that CanonicalOwnedKey maps old names to. Hair
// styles, colour presets and arrow packs have none either, so PriceOf returns nullopt for all of
// these.
const std::map<std::string, ItemPrice>& Prices() {
    static const std::map<std::string, ItemPrice> prices = [] {
        std::map<std::string, ItemPrice> p = {
            {"LENSE_BLUE", {100, 20}},
            {"LENSE_RED", {400, 40}},
            {"LENSE_PINK", {200, 20}},
            {"LENSE_ORANGE", {150, 20}},
            {"LENSE_PURPLE", {150, 20}},
            {"LENSE_YELLOW", {300, 30}},
            {"LENSE_TEAL", {300, 30}},
            {"LENSE_WHITE", {400, 40}},
            {"LENSE_BLACK", {600, 60}},
            {"LENSE_DARKBLUE", {400, 40}},
            {"HAIR_BLUE", {120, 10}},
            {"HAIR_TEAL", {120, 10}},
            {"HAIR_CRIMSON", {150, 15}},
            {"HAIR_ORANGE", {150, 15}},
            {"HAIR_BLACK", {500, 50}},
            {"HAIR_WHITE", {500, 50}},
            {"HAIR_PINK", {400, 40}},
            {"HAIR_VIOLET", {400, 40}},
            {"HAIR_BLONDE", {750, 75}},
            {"HAIR_RED", {500, 50}},
            {"HAIR_LIGHT_TEAL", {500, 50}},
            {"PANTY_KIRELS_SPECIAL", {2000, 250}},
            {"PANTY_STRIPE_TEAL_WHITE", {1000, 100}},
            {"PANTY_BLACK", {850, 85}},
            {"PANTY_PINK", {700, 70}},
            {"PANTY_GREEN", {500, 50}},
            {"PANTY_DARK_RED", {700, 70}},
            {"PANTY_CRIMSON", {500, 50}},
            {"PANTY_YELLOW", {50, 10}},
            {"PANTY_DARK_BLUE", {200, 20}},
            {"PANTY_GREY", {50, 10}},
            {"PANTY_BLUE", {200, 20}},
            {"UNIFORM_BLUE_RIBBON_WHITE", {100, 10}},
            {"UNIFORM_CRIMSON_RIBBON_BLACK", {500, 50}},
            {"UNIFORM_CRIMSON_RIBBON_WHITE", {500, 50}},
            {"UNIFORM_BLACK_RIBBON_RED", {1000, 100}},
            {"UNIFORM_BLACK_RIBBON_WHITE", {1000, 100}},
            {"UNIFORM_WHITE_RIBBON_RED", {1250, 125}},
            {"UNIFORM_WHITE_RIBBON_BLACK", {1250, 125}},
            {"UNIFORM_CAMOUFLAGE", {2000, 200}},
            {"UNIFORM_SURPRISE1", {2500, 250}},
            {"UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_RED", {1500, 150}},
            {"UNIFORM_SUMMER_SAILOR_GREEN_RIBBON_BLACK", {1500, 150}},
            {"UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_BLACK", {2000, 200}},
            {"UNIFORM_SUMMER_SAILOR_BLACK_RIBBON_WHITE", {2500, 250}},
            {"UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK", {2500, 250}},
            {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", {3000, 300}},
            {"UNIFORM_WINTER_BLAZER_FLAWN_RED", {1000, 100}},
            {"UNIFORM_WINTER_BLAZER_TEAL_WHITE", {1000, 100}},
            {"UNIFORM_WINTER_BLAZER_PURPLE_BLACK", {1250, 125}},
            {"UNIFORM_WINTER_BLAZER_RED_BLACK", {1250, 125}},
            {"UNIFORM_WINTER_BLAZER_GREEN_BLACK", {1500, 150}},
            {"UNIFORM_WINTER_BLAZER_BLUE_BLACK", {1500, 150}},
            {"UNIFORM_WINTER_BLAZER_BLUE_WHITE", {1500, 150}},
            {"UNIFORM_WINTER_BLAZER_BLACK_RED", {2000, 200}},
            {"UNIFORM_WINTER_BLAZER_MIDNIGHT_BLACK", {2500, 250}},
            {"UNIFORM_WINTER_BLAZER_CAMOUFLAGE", {3000, 300}},
            {"UNIFORM_SUMMER_BLAZER_YELLOW_RED", {1500, 150}},
            {"UNIFORM_SUMMER_BLAZER_CAMOUFLAGE", {2500, 250}},
        };
        // All furs cost the same. Their keys are repeated here, so a fur added to BuildTable alone
        // would have no price.
        for (const char* fur : {"FUR_TIGER_BRIGHT", "FUR_TIGER_DARK", "FUR_WHITE", "FUR_BLACK", "FUR_BLACK_WHITE",
                                "FUR_HALF_BROWN", "FUR_WHITE_GREY", "FUR_WHITE_BROWN"})
            p[fur] = {80, 20};
        return p;
    }();
    return prices;
}

// Takes 0xRRGGBB and scales each byte to 0..1 with full alpha: 0xf08a24 gives 240/255, 138/255 and
// 36/255, about 0.94, 0.54 and 0.14.
Color Hex(unsigned rgb) {
    return Color{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

// Colour words as they appear in keys, longest first so "DARK_BLUE" wins over "BLUE".
const std::vector<std::pair<std::string, unsigned>>& ColourWords() {
    // SwatchOf compares position and length itself, so a new word may go anywhere in this list.
    // Words are matched as plain text, so a short one can also hit the middle of a longer,
    // unrelated word in a key.
    static const std::vector<std::pair<std::string, unsigned>> words = {
        {"LIGHT_TEAL", 0x7fe0d8}, {"DARK_BLUE", 0x1a2a6c},      {"DARKBLUE", 0x1a2a6c},     {"DARK_RED", 0x7a1020},
        {"MIDNIGHT", 0x141833},   {"CAMOUFLAGE", 0x5b6b3a},     {"TIGER_BRIGHT", 0xe09a3e}, {"TIGER_DARK", 0x8a5a2b},
        {"HALF_BROWN", 0x9a6a3a}, {"KIRELS_SPECIAL", 0xd94f9c}, {"SURPRISE1", 0xe8e8f0},    {"FLAWN", 0xd8b48a},
        {"CRIMSON", 0xb0122e},    {"VIOLET", 0x7d3cb5},         {"PURPLE", 0x7a3aa8},       {"ORANGE", 0xf08a24},
        {"YELLOW", 0xf2d13a},     {"BLONDE", 0xf0d890},         {"GREEN", 0x3a9a4a},        {"BLUE", 0x2f6fd6},
        {"TEAL", 0x1aa6a0},       {"PINK", 0xf28bb8},           {"WHITE", 0xf2f2f2},        {"BLACK", 0x1c1c1c},
        {"GREY", 0x8a8a8a},       {"BROWN", 0x7a4e2a},          {"RED", 0xd23030},
    };
    return words;
}

}  // namespace

const std::vector<ItemInfo>& AllItems() {
    // Built on the first call, so the other static tables can draw on it without depending on
    // start-up order. C++ runs this initialiser once even when several threads arrive together.
    static const std::vector<ItemInfo> table = BuildTable();
    return table;
}

// An empty cut means every cut: Uniform with "" gives all 28 outfits, with "blazer_200" only 2. A
// cut that no item has gives an empty list, so a caller must check before picking from it.
const std::vector<std::string>& KeysWithALook(ItemCategory category, const std::string& cut) {
    // One list is kept for each pair of category and cut. The returned reference outlives the lock
    // because std::map does not move its elements when others are added, and a list is not touched
    // again once filled.
    static std::map<std::pair<ItemCategory, std::string>, std::vector<std::string>> lists;
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    // made is true only for the call that inserts the pair, so the list is filled once. The lock
    // is held until then, which keeps another thread from seeing it half filled.
    auto [it, made] = lists.try_emplace({category, cut});
    if (made)
        for (const ItemInfo& i : AllItems())
            if (i.category == category && i.appearance && (cut.empty() || i.cut == cut)) it->second.push_back(i.key);
    return it->second;
}

const ItemInfo* FindItem(const std::string& key) {
    // The pointers lead into the vector of AllItems. That vector must not change once built, since
    // growing it could move the items and leave this index dangling.
    static const std::map<std::string, const ItemInfo*> index = [] {
        std::map<std::string, const ItemInfo*> m;
        for (const ItemInfo& i : AllItems()) m[i.key] = &i;
        return m;
    }();
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Items without a button name are passed over, so an empty search string finds nothing instead of
// the first such item.
const ItemInfo* FindItemByButton(const std::string& buttonName) {
    for (const ItemInfo& i : AllItems())
        if (!i.buttonName.empty() && i.buttonName == buttonName) return &i;
    return nullptr;
}

// Anything that is not an old name comes back unchanged, unknown keys and markers included, so the
// result still needs a FindItem check. "GREEN_HAIR" and "HAIR_GREEN" both give "HAIR_GREEN";
// compare or remove duplicates after this step, not before.
std::string CanonicalOwnedKey(const std::string& entry) {
    static const std::map<std::string, std::string> legacy = {{"GREEN_HAIR", "HAIR_GREEN"},
                                                              {"GREEN_EYES", "LENSE_GREEN"},
                                                              {"BLACK_STOCKING", "PANTY_WHITE"},
                                                              {"SAILOR_SCHOOL_UNIFORM", "UNIFORM_BLUE_RIBBON_RED"}};
    const auto it = legacy.find(entry);
    return it == legacy.end() ? entry : it->second;
}

// Neither marker has a row in the item table, so FindItem returns null for both, just as for an
// unknown key. This test tells the two cases apart.
bool IsOwnedListMarker(const std::string& entry) {
    // "BLACK_SHOES" is in every new document's owned list and has no shop item.
    return entry == "HAIR_RESET" || entry == "BLACK_SHOES";
}

// nullopt means there is no price entry, which is not the same as a price of zero; a caller must
// test the result before reading it.
std::optional<ItemPrice> PriceOf(const std::string& key) {
    const auto it = Prices().find(key);
    if (it == Prices().end()) return std::nullopt;
    return it->second;
}

// The first number is the arrow count, the braces hold the price. Both packs cost diamonds only,
// at the same rate: 2 arrows for 1, 20 for 10. The count is written out and not read from the key.
std::optional<ArrowPack> ArrowPackOf(const std::string& key) {
    if (key == "ARROWS_2") return ArrowPack{2, {0, 1}};
    if (key == "ARROWS_20") return ArrowPack{20, {0, 10}};
    return std::nullopt;
}

const std::array<OutfitCut, 4>& OutfitCuts() {
    static const std::array<OutfitCut, 4> cuts = {{{"schoolwear_000", "uiClothes", "Sailor uniform"},
                                                   {"schoolwear_200", "uiClothesType2", "Summer sailor uniform"},
                                                   {"blazer_000", "uiClothesType3", "Winter blazer"},
                                                   {"blazer_200", "uiClothesType4", "Summer blazer"}}};
    return cuts;
}

const std::array<const char*, 8>& ItemTabs() {
    // The outfit tabs are taken from OutfitCuts, so renaming one there carries over to this list,
    // though not to the rows in BuildTable.
    static const std::array<const char*, 8> tabs = {
        "uiLenses", "uiPanties", OutfitCuts()[0].tab, OutfitCuts()[1].tab, OutfitCuts()[2].tab, OutfitCuts()[3].tab,
        "uiHair",   "uiFur"};
    return tabs;
}

// An unknown cut gives an empty string, not a default tab.
std::string TabOfCut(const std::string& cut) {
    for (const OutfitCut& c : OutfitCuts())
        if (cut == c.cut) return c.tab;
    return "";
}

// The first matching prefix wins, so longer ones must stand before the shorter ones they begin
// with. "UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK" becomes "Summer sailor midnight black"; with
// "UNIFORM_" first it would read "Sailor summer sailor midnight black". "ARROWS_20" becomes
// "Arrows x20".
std::string CaptionOf(const ItemInfo& item) {
    static const std::pair<const char*, const char*> prefixes[] = {{"UNIFORM_SUMMER_SAILOR_", "Summer sailor "},
                                                                   {"UNIFORM_WINTER_BLAZER_", "Winter blazer "},
                                                                   {"UNIFORM_SUMMER_BLAZER_", "Summer blazer "},
                                                                   {"UNIFORM_", "Sailor "},
                                                                   {"LENSE_", "Lenses "},
                                                                   {"HAIR_STYLE_", "Hair style "},
                                                                   {"HAIR_", "Hair "},
                                                                   {"PANTY_", "Underwear "},
                                                                   {"FUR_", "Fur "},
                                                                   {"COLOR_", "Colour preset "},
                                                                   {"ARROWS_", "Arrows x"}};
    std::string rest = item.key, head;
    for (auto [prefix, words] : prefixes)
        if (rest.rfind(prefix, 0) == 0) {
            head = words;
            rest = rest.substr(std::string(prefix).size());
            break;
        }
    // With no matching prefix, head stays empty and the whole key is lowercased. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : rest) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head + rest;
}

// Derives two colours from the words in a key. "UNIFORM_BLUE_RIBBON_RED" is cut to
// "BLUE_RIBBON_RED"; BLUE is found at 0 and blanked, then RED at 12, giving blue as the first
// colour and red as the second.
Swatch SwatchOf(const std::string& key) {
    std::vector<Color> found;
    std::string rest = key;
    // Strip the category prefix so "HAIR_" or "LENSE_" add no colour of their own.
    for (const char* prefix : {"UNIFORM_SUMMER_SAILOR_", "UNIFORM_WINTER_BLAZER_", "UNIFORM_SUMMER_BLAZER_", "UNIFORM_",
                               "LENSE_", "HAIR_", "PANTY_", "FUR_"})
        if (rest.rfind(prefix, 0) == 0) {
            rest = rest.substr(std::string(prefix).size());
            break;
        }
    // Colour words left to right; each found word is blanked so a shorter one inside it is not found again.
    while (true) {
        size_t best = std::string::npos, bestLen = 0;
        unsigned bestColour = 0;
        for (const auto& [word, rgb] : ColourWords()) {
            const size_t at = rest.find(word);
            // The earliest word wins, and length decides only between words starting at the same
            // place. In "DARK_BLUE" the full word starts at 0 and BLUE at 5, so the dark shade is
            // taken.
            if (at != std::string::npos && (at < best || (at == best && word.size() > bestLen))) {
                best = at;
                bestLen = word.size();
                bestColour = rgb;
            }
        }
        if (best == std::string::npos) break;
        found.push_back(Hex(bestColour));
        // The dots keep the length, so later words stay at their positions. They also end the
        // loop: no colour word contains a dot, so each round leaves one match fewer.
        rest.replace(best, bestLen, std::string(bestLen, '.'));
    }
    if (found.empty()) {
        // Keys without colour words (styles, presets, unknown keys) get a muted colour from the name.
        unsigned h = 2166136261u;
        // This is the 32-bit FNV-1a hash over the whole key, prefix included. Unsigned overflow
        // wraps by definition, so a key gets the same colour on every run.
        for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // Each channel takes one byte of the hash and lies between 0.35 and 0.35 + 255/600 =
        // 0.775, so it is neither very dark nor very bright.
        const Color c{0.35f + (h & 0xff) / 600.0f, 0.35f + ((h >> 8) & 0xff) / 600.0f,
                      0.35f + ((h >> 16) & 0xff) / 600.0f, 1.0f};
        return {c, c};
    }
    // Patterned keys get a fixed dark second colour in place of a second colour word. found[0]
    // exists here, because the empty case has already returned.
    if (key.find("CAMOUFLAGE") != std::string::npos) return {found[0], Hex(0x3a2e1f)};
    if (key.find("TIGER") != std::string::npos) return {found[0], Hex(0x2a1a0a)};
    // A single colour fills both halves, as for "LENSE_RED"; a third colour word or later would be
    // ignored.
    return {found[0], found.size() > 1 ? found[1] : found[0]};
}

}  // namespace vex
