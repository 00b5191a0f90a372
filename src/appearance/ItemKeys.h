// The item-key vocabulary of the shop: every appearance item, consumable and
// shop label the save document may name, with its category, the outfit cut it
// needs, the shop tab and item button that show it, its price and a swatch
// colour. The owned-item list and the worn fields of the save document hold
// these keys; the avatar maps them to textures.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace vex {

enum class ItemCategory { Lense, Hair, Panty, Uniform, Fur, HairStyle, ColorPreset, Consumable };

struct ItemInfo {
    std::string key;         // "UNIFORM_WINTER_BLAZER_CAMOUFLAGE"
    ItemCategory category;   //
    std::string cut;         // outfits: "schoolwear_000", "schoolwear_200", "blazer_000", "blazer_200"
    std::string tab;         // the tab text that lists it ("uiClothesType3"); empty for consumables
    std::string buttonName;  // its item button ("ChildBlazerWinterUniformCamouflage"); empty for consumables
    bool appearance = true;  // has a look: false for the hair styles, colour presets, three hair colours
};

struct ItemPrice {
    int money = 0;
    int diamonds = 0;
};

// Every known key, in the shop's order (tab by tab).
const std::vector<ItemInfo>& AllItems();
// The keys with a look of one category (and, given one, one outfit cut) in
// table order. The avatar's texture fields follow this order.
const std::vector<std::string>& KeysWithALook(ItemCategory category, const std::string& cut = "");
// The entry of a key, or null for an unknown key.
const ItemInfo* FindItem(const std::string& key);
// The entry of an item button name, or null.
const ItemInfo* FindItemByButton(const std::string& buttonName);
// The key an owned-list entry stands for: older spellings ("GREEN_HAIR" ...)
// give today's key; other texts are returned as they are.
std::string CanonicalOwnedKey(const std::string& entry);
// Owned-list entries the shop knows without showing them ("HAIR_RESET", "BLACK_SHOES").
bool IsOwnedListMarker(const std::string& entry);
// The checkout price, or none for keys that are not sold (the starting items).
std::optional<ItemPrice> PriceOf(const std::string& key);
// Arrow packs: "ARROWS_2" (2 arrows for 1 diamond), "ARROWS_20" (20 for 10).
struct ArrowPack {
    int arrows = 0;
    ItemPrice price;
};
std::optional<ArrowPack> ArrowPackOf(const std::string& key);
// The four outfit cuts, in the order of the player's cut models (children 0-3
// of "Player") and of the shop's outfit tabs.
struct OutfitCut {
    const char* cut;      // "schoolwear_000"
    const char* tab;      // "uiClothes"
    const char* caption;  // "Sailor uniform"
};
const std::array<OutfitCut, 4>& OutfitCuts();
// The shop's item tabs in the order of the catalogue's item groups.
const std::array<const char*, 8>& ItemTabs();
// The tab of an outfit cut ("blazer_000" -> "uiClothesType3"); empty for another text.
std::string TabOfCut(const std::string& cut);
// A short caption for an item ("Winter blazer camouflage").
std::string CaptionOf(const ItemInfo& item);
// Swatch colours by the colour words of the key: the main colour and a second
// one (ribbon, stripes, tiger marks); the second equals the first when plain.
struct Swatch {
    Color main;
    Color accent;
};
Swatch SwatchOf(const std::string& key);

}  // namespace vex
