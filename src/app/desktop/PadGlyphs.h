// While the player uses a gamepad, each on-screen button that a pad button
// presses (through the shortcut table) gets that button's glyph at its
// corner: A, B, X, Y in their usual colours, LB/RB, the D-pad directions,
// Start.
#pragma once

#include <string>

struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;

// The glyph's text for an SDL gamepad button name ("a" -> "A", "dpup" -> "Up", "leftshoulder" -> "LB").
std::string PadGlyphLabel(const std::string& button);
void DrawPadGlyphs(Engine& engine, ImDrawList* list, ImFont* font, float width, float height);

}  // namespace vex
