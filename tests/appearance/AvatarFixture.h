// The player and the cat as the home scene builds them (the four cuts with
// their material slots, the shared armature, the cat's mesh as its last
// child), without the scene's controls, for tests of the avatar.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Files.h"

namespace vex::test {

inline nlohmann::ordered_json HomeObject(const std::string& name) {
    auto home = Files::Read(VEX_SOURCE_DIR "/assets/scenes/SceneKirelsHome.json");
    if (!home) return {};
    const nlohmann::ordered_json scene = nlohmann::ordered_json::parse(*home);
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    return {};
}

// "Player" (animator, children 0-3 the cuts, then the armature) and "CuCat".
inline nlohmann::ordered_json PlayerAndCat() {
    nlohmann::ordered_json player = HomeObject("Player"), cat = HomeObject("CuCat");
    nlohmann::ordered_json p = {{"name", "Player"}, {"tag", "Player"}, {"components", nlohmann::ordered_json::array()}};
    p["components"].push_back(player["components"][0]);  // the animator
    p["children"] = nlohmann::ordered_json::array();
    for (const auto& c : player["children"])
        if (c.value("name", "").rfind("avatar_", 0) == 0 || c.value("prefab", "") == "PlayerArmature")
            p["children"].push_back(c);
    nlohmann::ordered_json k = {{"name", "CuCat"}, {"children", nlohmann::ordered_json::array()}};
    for (const auto& c : cat["children"])
        if (c.value("name", "") != "SecurityCameraPivot") k["children"].push_back(c);
    return nlohmann::ordered_json::array({p, k});
}

}  // namespace vex::test
