// SaveGame: the Mercenaries counter label of the play screen.
#include "common/AllStaticMemberVariable.h"
#include "platform/ui/Widgets.h"
#include "state/SaveGame.h"

namespace vex {

std::string SaveGame::RemainingAndTreasureText() {
    using S = AllStaticMemberVariable;
    return "# " + std::to_string(S::getRemainingNumberOfNPCs) +
           " Remaining   Open Treasure without alert: " + S::treasureState;
}

void SaveGame::updateRemainingAndTreasureChestNumberOfNPCS() {
    if (Text* label = remainingNumberOfNPCS.get()) label->text = RemainingAndTreasureText();
}

}  // namespace vex
