/*
 * Works out a level's numbers with plain formulas, keeping no state, and joins badge keys from
 * their parts.
 */
#include "common/MercenariesRules.h"

#include <limits>

namespace vex::mercenaries {

// Level 10, for example, gives 31 soldiers, a strike of 0.06, 20 removed entries, and professional
// as the only true flag.
LevelRules RulesFor(int level) {
    LevelRules r;
    r.level = level;
    r.soldiers = level + 21;
    r.shownDamage = 2.0 + 0.4 * level;
    r.shownLife = 1.0f + static_cast<float>(level) / 5.0f;
    r.strike = 0.02f + 0.004f * static_cast<float>(level);
    r.removedEntries = kLevelsPerMap - level;
    r.professional = level > 9;
    r.killer = level > 18;
    r.assassin = level > 27;
    return r;
}

float LevelRules::playerBlow(int damageStat) const {
    // Returned early because the formula divides by the level. At level 2 a stat of 3 takes 3 x
    // 0.04 / 2 x 5 = 0.3.
    if (level == 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(damageStat) * 0.04f / static_cast<float>(level) * 5.0f;
}

std::string BadgeKey(int map, int level, const std::string& grade) {
    return "BADGE_MAP_" + std::to_string(map) + "_LEVEL_" + std::to_string(level) + grade;
}

}  // namespace vex::mercenaries
