/*
 * Maps a cue's authored colour to the one drawn: the setting picks a palette, and for the
 * colour-blind one the leading channel decides the swap.
 */
#include "platform/ui/CuePalette.h"

#include "platform/core/Settings.h"

VEX_SETTING(UI_PALETTE, "standard",
            "colours of the state cues: standard, or colourblind (orange and blue for red and green)");

namespace vex {

namespace {
const Color kOrange{0.902f, 0.624f, 0.0f, 1.0f};  // #e69f00
const Color kBlue{0.0f, 0.447f, 0.698f, 1.0f};    // #0072b2
}  // namespace

CuePalette CurrentCuePalette() {
    // Compared exactly, so a misspelt value falls back to Standard.
    return Settings::Get("UI_PALETTE") == "colourblind" ? CuePalette::ColourBlind : CuePalette::Standard;
}

Color CueColour(const Color& colour, CuePalette palette) {
    if (palette == CuePalette::Standard) return colour;
    // A colour is "red" or "green" when that channel leads the other two clearly.
    const auto leads = [](float a, float b, float c) { return a > 0.5f && a - b > 0.35f && a - c > 0.35f; };
    // Example: (0.9, 0.2, 0.1) turns orange; (0.9, 0.6, 0.1) leads green by only 0.3 and stays.
    Color out = colour;
    if (leads(colour.r, colour.g, colour.b))
        out = kOrange;
    else if (leads(colour.g, colour.r, colour.b))
        out = kBlue;
    else
        return colour;
    // Both replacements are opaque; the cue's own alpha keeps fades working.
    out.a = colour.a;
    return out;
}

}  // namespace vex
