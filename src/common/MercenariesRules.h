// The rules of one Mercenaries level in one record: how many soldiers stand
// between the player and the tower, what their blows take and what hers do,
// which soldier entries and optional pieces the map drops at this level. The
// selection screen shows them, the map set-up, the soldiers and the player's
// blows apply them. The badge key is built here too.
#pragma once

#include <string>

namespace vex::mercenaries {

constexpr int kLevelsPerMap = 30;

struct LevelRules {
    int level = 0;
    // The soldiers-left counter at the start: level + 21.
    int soldiers = 21;
    // As the selection screen shows them: damage 2 + 0.4 x level, life 1 + level / 5.
    double shownDamage = 2.0;
    float shownLife = 1.0f;
    // A soldier's strike takes 0.02 + 0.004 x level of the player's full life bar.
    float strike = 0.02f;
    // The soldier entries 1 .. removedEntries of the map's soldier list are removed (30 - level).
    int removedEntries = kLevelsPerMap;
    // The optional pieces that stay on the map: "LevelProfessional" from level 10,
    // "LevelKiller" from 19, "LevelAssassin" from 28.
    bool professional = false, killer = false, assassin = false;

    // What one of the player's blows takes off a soldier with the damage stat
    // `damageStat`: stat x 0.04 / level x 5 (level 0: every blow kills).
    float playerBlow(int damageStat) const;
};

LevelRules RulesFor(int level);

// The badge of `grade` ("_GOLD", "_SILVER", "_BRONCE") for `level` of map 1..3:
// "BADGE_MAP_<map>_LEVEL_<level><grade>".
std::string BadgeKey(int map, int level, const std::string& grade = "");

}  // namespace vex::mercenaries
