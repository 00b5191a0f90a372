// Reading and writing the game's process-wide statics by name
// ("AllStaticMemberVariable.stealhKillEnabled", "LoadingScene.LoadingSceneName").
// The flow folder owns and registers them; where it is not linked (tests of
// this folder alone) a read gives false or "" and a write is dropped.
#pragma once

#include <string>

#include "platform/content/Statics.h"

namespace vex::player {

inline bool StaticBool(const std::string& name) {
    Data d;
    return Statics::Get(name, d) && d.asBool();
}

inline void SetStaticBool(const std::string& name, bool value) { Statics::Set(name, Data(value)); }

inline std::string StaticText(const std::string& name, const std::string& fallback = "") {
    Data d;
    if (Statics::Get(name, d) && d.isString()) return d.asString();
    return fallback;
}

}  // namespace vex::player
