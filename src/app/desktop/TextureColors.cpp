// The texture-name table and the colour-word fallback; see TextureColors.h.
#include "app/desktop/TextureColors.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

namespace vex {

namespace {

// Turns a texture name into a role, two colours and a pattern. LookUpTexture first tries the
// exact, case-sensitive name in a map built over kTable. A name that is not there is lowered; its
// prefix then gives the role and the colour words in it give the colours, and a name without such
// a word gets a colour hashed from its characters. The named colours are defined above the tables
// that copy them, and that order must stay, because initialization within a file runs from top to
// bottom.
constexpr Color rgb(uint32_t hex) {
    return Color{((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

// Named colours shared by the table and the colour-word fallback.
const Color kWhite = rgb(0xF2F2F0), kBlack = rgb(0x1E1E24), kRed = rgb(0xC8283A), kDarkRed = rgb(0x7A1822),
            kCrimson = rgb(0xA0142E), kBlue = rgb(0x2F62C8), kDarkBlue = rgb(0x1C2C6E), kGreen = rgb(0x3C9A48),
            kPink = rgb(0xF07AAE), kOrange = rgb(0xF0882A), kPurple = rgb(0x7E44B8), kYellow = rgb(0xF2D23C),
            kTeal = rgb(0x1FA8A0), kLightTeal = rgb(0x7FDCD4), kGrey = rgb(0x8C8C94), kBrown = rgb(0x7A5230),
            kBlonde = rgb(0xE8CC7A), kCamo = rgb(0x5E6B3A), kCamoDark = rgb(0x3A4226), kMidnight = rgb(0x161A2E),
            kFawn = rgb(0xC89A6A), kSkin = rgb(0xF2CDB4), kTigerBright = rgb(0xE09A48), kTigerDark = rgb(0x8A5A2C),
            kSand = rgb(0xB8A878), kUrban = rgb(0x8A8E90), kUrbanDark = rgb(0x3E4246), kDesert = rgb(0xC8A66E),
            kDesertDark = rgb(0x7A5A36);

// The fields are filled by position in kTable, so their order matters. Entries with a single
// colour repeat it as the accent; the blue sailor uniform with a red ribbon has kBlue as color and
// kRed as accent.
struct Entry {
    const char* name;
    TextureRole role;
    Color color;
    Color accent;
};

// Every texture name the content uses for the player, the NPCs and the cat.
const Entry kTable[] = {
    // Contact lenses (eyes); both sets of eye textures.
    {"eyeGreen", TextureRole::Eyes, kGreen, kGreen},
    {"eyeBlue", TextureRole::Eyes, kBlue, kBlue},
    {"eyeRed", TextureRole::Eyes, kRed, kRed},
    {"eyePink", TextureRole::Eyes, kPink, kPink},
    {"eyeOrange", TextureRole::Eyes, kOrange, kOrange},
    {"eyePurple", TextureRole::Eyes, kPurple, kPurple},
    {"eyeYellow", TextureRole::Eyes, kYellow, kYellow},
    {"eyeTeal", TextureRole::Eyes, kTeal, kTeal},
    {"eyeWhite", TextureRole::Eyes, kWhite, kWhite},
    {"eyeBlack", TextureRole::Eyes, kBlack, kBlack},
    {"eyeDarkblue", TextureRole::Eyes, kDarkBlue, kDarkBlue},
    {"eyeDarkerBlue", TextureRole::Eyes, kDarkBlue, kDarkBlue},
    // Hair.
    {"hairGreen", TextureRole::Hair, kGreen, kGreen},
    {"hairBlue", TextureRole::Hair, kBlue, kBlue},
    {"hairTeal", TextureRole::Hair, kTeal, kTeal},
    {"hairCrimson", TextureRole::Hair, kCrimson, kCrimson},
    {"hairOrange", TextureRole::Hair, kOrange, kOrange},
    {"hairBlack", TextureRole::Hair, kBlack, kBlack},
    {"hairWhite", TextureRole::Hair, kWhite, kWhite},
    {"hairPink", TextureRole::Hair, kPink, kPink},
    {"hairPurple", TextureRole::Hair, kPurple, kPurple},
    // Sailor uniforms.
    {"schoolwear_000_m_Color_Blue_Ribbon_Red", TextureRole::Outfit, kBlue, kRed},
    {"schoolwear_000_m_Color_Blue_Ribbon_White", TextureRole::Outfit, kBlue, kWhite},
    {"schoolwear_000_m_Color_Red_Ribbon_Black", TextureRole::Outfit, kCrimson, kBlack},
    {"schoolwear_000_m_Color_Red_Ribbon_White", TextureRole::Outfit, kCrimson, kWhite},
    {"schoolwear_000_m_Color_Black_Ribbon_Red", TextureRole::Outfit, kBlack, kRed},
    {"schoolwear_000_m_Color_Black_Ribbon_White", TextureRole::Outfit, kBlack, kWhite},
    {"schoolwear_000_m_Color_White_Ribbon_Red", TextureRole::Outfit, kWhite, kRed},
    {"schoolwear_000_m_Color_White_Ribbon_Black", TextureRole::Outfit, kWhite, kBlack},
    {"schoolwear_000_m_Color_Camouflage", TextureRole::Outfit, kCamo, kCamoDark},
    {"schoolwear_000_m_Color_Transparent_Surprise_1", TextureRole::Outfit, rgb(0xF4DCE8), kPink},
    // Summer sailor uniforms.
    {"schoolwear_200_m_Color_White_Ribbon_Red", TextureRole::Outfit, kWhite, kRed},
    {"schoolwear_200_m_Color_Green_Ribbon_Black", TextureRole::Outfit, kGreen, kBlack},
    {"schoolwear_200_m_Color_White_Ribbon_Black", TextureRole::Outfit, kWhite, kBlack},
    {"schoolwear_200_m_Color_Black_Ribbon_White", TextureRole::Outfit, kBlack, kWhite},
    {"schoolwear_200_m_Color_Midnight_Black", TextureRole::Outfit, kMidnight, kBlack},
    {"schoolwear_200_m_Color_Camouflage", TextureRole::Outfit, kSand, kCamo},
    // Winter blazers.
    {"blazer_000_m_Color_flawn_red", TextureRole::Outfit, kFawn, kRed},
    {"blazer_000_m_Color_teal_white", TextureRole::Outfit, kTeal, kWhite},
    {"blazer_000_m_Color_purple_black", TextureRole::Outfit, kPurple, kBlack},
    {"blazer_000_m_Color_red_black", TextureRole::Outfit, kRed, kBlack},
    {"blazer_000_m_Color_green_black", TextureRole::Outfit, kGreen, kBlack},
    {"blazer_000_m_Color_blue_black", TextureRole::Outfit, kBlue, kBlack},
    {"blazer_000_m_Color_blue_white", TextureRole::Outfit, kBlue, kWhite},
    {"blazer_000_m_Color_black_red", TextureRole::Outfit, kBlack, kRed},
    {"blazer_000_m_Color_midnight_black", TextureRole::Outfit, kMidnight, kBlack},
    {"blazer_000_m_Color_camouflage", TextureRole::Outfit, kUrban, kUrbanDark},
    // Summer blazers.
    {"blazer_200_m_Color_yellow_red", TextureRole::Outfit, kYellow, kRed},
    {"blazer_200_m_Color_camouflage", TextureRole::Outfit, kDesert, kDesertDark},
    // Underwear (the same names in all three sets).
    {"pantyWhite", TextureRole::Underwear, kWhite, kWhite},
    {"pantyKirelsSpecial", TextureRole::Underwear, kPink, kWhite},
    {"pantyStripeTealWhite", TextureRole::Underwear, kTeal, kWhite},
    {"pantyBlack", TextureRole::Underwear, kBlack, kBlack},
    {"pantyPink", TextureRole::Underwear, kPink, kPink},
    {"pantyGreen", TextureRole::Underwear, kGreen, kGreen},
    {"pantyDarkRed", TextureRole::Underwear, kDarkRed, kDarkRed},
    {"pantyCrimson", TextureRole::Underwear, kCrimson, kCrimson},
    {"pantyYellow", TextureRole::Underwear, kYellow, kYellow},
    {"pantyDarkBlue", TextureRole::Underwear, kDarkBlue, kDarkBlue},
    {"pantyGrey", TextureRole::Underwear, kGrey, kGrey},
    {"pantyBlue", TextureRole::Underwear, kBlue, kBlue},
    // Cat fur.
    {"cu_cat_d_col_low_tiger_bright", TextureRole::Fur, kTigerBright, kBrown},
    {"cu_cat_e_col_low_tiger_dark", TextureRole::Fur, kTigerDark, kBlack},
    {"cu_cat_c_col_low_white", TextureRole::Fur, kWhite, kWhite},
    {"cu_cat_b_col_low_black", TextureRole::Fur, kBlack, kBlack},
    {"cu_cat_f_col_low_black_white", TextureRole::Fur, kBlack, kWhite},
    {"cu_cat_col_low_brown_white", TextureRole::Fur, kBrown, kWhite},
    {"cu_cat_i_col_low_white_grey", TextureRole::Fur, kWhite, kGrey},
    {"cu_cat_h_col_low_white_brown", TextureRole::Fur, kWhite, kBrown},
    // NPC dressing.
    {"transparent", TextureRole::Transparent, Color{1, 1, 1, 0}, Color{1, 1, 1, 0}},
    {"skin", TextureRole::Skin, kSkin, kSkin},
};

// Works on a copy of the same length, so positions found in the result also fit the original. The
// lambda takes unsigned char because tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lower(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Colour words, longest first so "darkblue" wins over "blue".
struct Word {
    // Must be written in lower case, since it is compared with a lowered name.
    const char* word;
    Color color;
};
const Word kWords[] = {
    {"light_teal", kLightTeal},
    {"lightteal", kLightTeal},
    {"dark_blue", kDarkBlue},
    {"darkblue", kDarkBlue},
    {"darkerblue", kDarkBlue},
    {"dark_red", kDarkRed},
    {"darkred", kDarkRed},
    {"camouflage", kCamo},
    {"midnight", kMidnight},
    {"crimson", kCrimson},
    {"orange", kOrange},
    {"purple", kPurple},
    {"violet", kPurple},
    {"yellow", kYellow},
    {"blonde", kBlonde},
    {"tiger", kTigerBright},
    {"brown", kBrown},
    {"black", kBlack},
    {"white", kWhite},
    {"green", kGreen},
    {"grey", kGrey},
    {"gray", kGrey},
    {"pink", kPink},
    {"teal", kTeal},
    {"blue", kBlue},
    {"red", kRed},
    {"wood", rgb(0x9A6B42)},
    {"skin", kSkin},
};

// Finds the colour word that starts earliest in the name, wherever in the name it stands. In
// "darkblue" the entry "darkblue" matches at 0 and "blue" at 4, so the darker one is chosen.
// Without a match it returns false, leaves out as it was and sets at to npos, so callers must test
// the result before using either.
bool findWord(const std::string& lowered, Color& out, size_t& at) {
    size_t best = std::string::npos;
    for (const Word& w : kWords) {
        const size_t p = lowered.find(w.word);
        // The strict comparison keeps the earlier entry of kWords when two words start at the same
        // place.
        if (p != std::string::npos && p < best) {  // the first colour named is the main one
            best = p;
            out = w.color;
        }
    }
    at = best;
    return best != std::string::npos;
}

// Expects a lowered name. No prefix here is the beginning of another, so the order of the tests
// does not affect the result. Transparent needs the whole name to match; a longer name that starts
// with it ends up as Other.
TextureRole roleFromPrefix(const std::string& lowered) {
    // rfind with position 0 can match only at the very start, so it does not scan the rest of the
    // name.
    auto starts = [&](const char* p) { return lowered.rfind(p, 0) == 0; };
    if (starts("eye") || starts("lense")) return TextureRole::Eyes;
    if (starts("hair")) return TextureRole::Hair;
    if (starts("panty")) return TextureRole::Underwear;
    if (starts("uniform") || starts("schoolwear") || starts("blazer")) return TextureRole::Outfit;
    if (starts("fur") || starts("cu_cat")) return TextureRole::Fur;
    if (starts("skin")) return TextureRole::Skin;
    if (lowered == "transparent") return TextureRole::Transparent;
    return TextureRole::Other;
}

}  // namespace

TextureLook LookUpTexture(const std::string& name) {
    if (name.empty()) return TextureLook{};
    // Built once, on the first call that gets here. The map holds pointers into kTable, which
    // lives as long as the program, and if a name were listed twice the later entry would win.
    static const std::unordered_map<std::string, const Entry*> table = [] {
        std::unordered_map<std::string, const Entry*> m;
        for (const Entry& e : kTable) m[e.name] = &e;
        return m;
    }();
    // Only this path sets known. The pattern is asked for with the name as given, and the fallback
    // below does the same, so letter case reaches PatternOfTexture unchanged.
    if (auto it = table.find(name); it != table.end())
        return TextureLook{it->second->role, it->second->color, it->second->accent, true, PatternOfTexture(name)};

    const std::string l = lower(name);
    TextureLook look;
    look.role = roleFromPrefix(l);
    look.pattern = PatternOfTexture(name);
    // The all-lowercase name is already in the table, so this serves other spellings such as
    // "Transparent". It has to leave before the colour search: the name contains no colour word,
    // and the hash below would make it opaque.
    if (look.role == TextureRole::Transparent) {
        look.color = look.accent = Color{1, 1, 1, 0};
        return look;
    }
    size_t at = 0;
    // "HAIR_TEAL" is lowered to "hair_teal" and matches teal at 5, which gives the Hair role with
    // teal for both colours.
    if (findWord(l, look.color, at)) {
        look.accent = look.color;
        // A second colour word after the first ("_RIBBON_WHITE", "_BLACK_WHITE") is the accent.
        Color second;
        size_t at2 = 0;
        // The shortest colour word has three letters, so at + 3 is at most the length of the name
        // and substr cannot throw. For "uniform_red_black", red is found at 8, the rest is
        // "_black", and black becomes the accent.
        const std::string rest = l.substr(at + 3);
        if (findWord(rest, second, at2)) look.accent = second;
        return look;
    }
    // Unknown: a muted colour from the name, stable across runs.
    uint32_t h = 2166136261u;
    // The arithmetic is unsigned, so overflow wraps in a defined way and the same name gives the
    // same value on each run. It reads the original name, so two spellings that differ in case may
    // get different colours.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Each channel takes its own byte of the hash and maps it to 0.45 to 0.80: byte 0 gives 0.45,
    // 128 about 0.63 and 255 gives 0.80. That keeps unknown textures away from both black and
    // white.
    look.color = Color{0.45f + (h & 0xff) / 255.0f * 0.35f, 0.45f + ((h >> 8) & 0xff) / 255.0f * 0.35f,
                       0.45f + ((h >> 16) & 0xff) / 255.0f * 0.35f, 1.0f};
    look.accent = look.color;
    return look;
}

}  // namespace vex
