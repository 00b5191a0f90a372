// The one process-wide static of the game that the save reader's sources
// touch (the tamper code's treatment of privileged install ids), defined here
// so the fuzz targets need not link the whole game.
#include "common/AllStaticMemberVariable.h"

namespace vex {
bool AllStaticMemberVariable::globalShowAds = true;
}  // namespace vex
