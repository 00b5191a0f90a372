// MercenariesSelection: the Mercenaries selection screen. When the screen
// starts, the level buttons up to each map's unlocked level become clickable
// and show the best badge won on that level; choosing a level names the map
// to load and fills the info text; start goes there through the loading
// scene once the connectivity probe answers.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Button;
class Text;

class MercenariesSelection : public Component {
public:
    Ref<Text> textSelectedLevel;
    Ref<Text> textSelectedMap;
    Ref<Text> info;
    Ref<Button> playMerc;  // the start button; clickable once a level is chosen

    void Start() override;

    void uiSelectedLevel(int n);
    void uiSelectedLevelMap2(int n);
    void uiSelectedLevelMap3(int n);
    // Through the connectivity probe to the loading scene (the target is the chosen map).
    void uiStartKilling();
    // Back to the start screen through the loading scene, without its interstitial.
    void uiReturn();
    void uiCheckboxToggleRemoveOutOfTheGame(bool on);
    // Loads a new interstitial; it grants nothing.
    void uiButtonWatchAdGetAdditionalShells();

    // The info text for level n.
    static std::string InfoText(int n);
    // The badge shown on level `level` of map `map`: 0 gold, 1 silver, 2 bronze, -1 none.
    static int BestBadge(const std::vector<std::string>& badges, int map, int level);

private:
    void select(int map, int n, const std::string& scene);
    // Makes the first `unlocked` level buttons of "SurvivorMap<map>" clickable with their badge.
    void unlockButtons(int map, int unlocked, const std::vector<std::string>& badges);
};

}  // namespace vex
