// Reads and writes the game's shared statics by name (they belong to other
// folders: AllStaticMemberVariable, LoadingScene). When a name is not
// registered in this program, a value kept here stands in for it, so the
// state library behaves the same with or without those folders.
#pragma once

#include <string>

namespace vex {

bool GetStaticBool(const std::string& name, bool fallback);
void SetStaticBool(const std::string& name, bool value);
std::string GetStaticText(const std::string& name, const std::string& fallback);

}  // namespace vex

namespace vex {
// Sets a shared float static; false when no such static is registered.
bool SetStaticFloat(const std::string& name, float value);
}  // namespace vex
