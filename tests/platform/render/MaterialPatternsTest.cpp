// Texture-name patterns: which names carry which pattern, and that every
// pattern really mixes both colours over a part (and plain never does).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/render/MaterialPatterns.h"

namespace vex {
namespace {

// Both spellings, Camouflage and camouflage, must give the same pattern, and colour words alone
// must not decide: Blue_Ribbon_Red stays plain while White_Ribbon_Red is a pinstripe. An empty
// name falls back to Plain.
TEST(MaterialPatterns, TextureNamesCarryTheirPattern) {
    const struct {
        const char* texture;
        MaterialPattern pattern;
    } cases[] = {
        {"schoolwear_000_m_Color_Camouflage", MaterialPattern::Camouflage},
        {"blazer_200_m_Color_camouflage", MaterialPattern::Camouflage},
        {"schoolwear_000_m_Color_Blue_Ribbon_Red", MaterialPattern::Plain},
        {"schoolwear_200_m_Color_White_Ribbon_Red", MaterialPattern::Pinstripe},
        {"blazer_000_m_Color_black_red", MaterialPattern::Plaid},
        {"pantyStripeTealWhite", MaterialPattern::Stripes},
        {"pantyKirelsSpecial", MaterialPattern::Hearts},
        {"pantyGrey", MaterialPattern::Plain},
        {"cu_cat_e_col_low_tiger_dark", MaterialPattern::Tiger},
        {"cu_cat_f_col_low_black_white", MaterialPattern::Patches},
        {"cu_cat_i_col_low_white_grey", MaterialPattern::Spots},
        {"cu_cat_c_col_low_white", MaterialPattern::Plain},
        {"hairTeal", MaterialPattern::Plain},
        {"", MaterialPattern::Plain},
    };
    for (const auto& k : cases) EXPECT_EQ(PatternOfTexture(k.texture), k.pattern) << k.texture;
}

TEST(MaterialPatterns, EveryPatternMixesBothColoursAndEachLooksItsOwn) {
    std::set<std::vector<int>> looks;
    // The cast needs the enumerators to run without gaps from 0 to kMaterialPatternCount - 1.
    for (int i = 0; i < kMaterialPatternCount; ++i) {
        const auto pattern = static_cast<MaterialPattern>(i);
        std::vector<int> mask;
        int second = 0;
        // Points over the unit primitive, spaced so that no pattern's period lines up with them.
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                for (int z = 0; z < 3; ++z) {
                    // With these factors x runs from -0.45 to about 0.36, y from -0.5 to about
                    // 0.38 and z from -0.45 to about 0.13.
                    const float m =
                        PatternMask(pattern, Vector3(x * 0.0737f - 0.45f, y * 0.0797f - 0.5f, z * 0.291f - 0.45f));
                    EXPECT_TRUE(m >= 0.0f && m <= 1.0f) << PatternName(pattern);
                    // Rounding down to quarters gives 0 to 4, with 4 just for a full 1, so tiny
                    // float differences cannot make two equal patterns count as different.
                    mask.push_back(static_cast<int>(m * 4));
                    second += m > 0;
                }
        const int points = 12 * 12 * 3;
        if (pattern == MaterialPattern::Plain) {
            EXPECT_EQ(second, 0);
        } else {
            // Of 432 points, at least 22 and at most 409 must show some of the second colour; a
            // slight blend counts too.
            EXPECT_GT(second, points / 20) << PatternName(pattern) << " shows its second colour";
            EXPECT_LT(second, points * 19 / 20) << PatternName(pattern) << " keeps its first colour";
        }
        // insert() reports false when an earlier pattern gave the same mask. Plain takes part with
        // its mask of zeros.
        EXPECT_TRUE(looks.insert(mask).second) << PatternName(pattern) << " looks like another pattern";
    }
}

}  // namespace
}  // namespace vex
