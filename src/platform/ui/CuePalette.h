// The colours of the game's state cues (the kill button's armed red and
// ready green, a soldier's alert, the rifle crosshair over a target) as the
// player's palette shows them. The content keeps its own colours; the
// colour-blind palette (setting UI_PALETTE = "colourblind") draws the red
// ones orange and the green ones blue, a pair that stays apart for every
// common kind of colour blindness. Every such cue also has a second sign
// (a caption, a mark, a ring), so none rests on the colour alone.
#pragma once

#include "platform/scene/Math.h"

namespace vex {

enum class CuePalette { Standard, ColourBlind };

// The palette the UI_PALETTE setting names ("standard" or "colourblind").
CuePalette CurrentCuePalette();

// The colour to draw for a cue authored in `colour`.
Color CueColour(const Color& colour, CuePalette palette);
inline Color CueColour(const Color& colour) { return CueColour(colour, CurrentCuePalette()); }

}  // namespace vex
