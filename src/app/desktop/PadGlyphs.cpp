// Gamepad glyphs next to the buttons they press; see PadGlyphs.h.
#include "app/desktop/PadGlyphs.h"

#include <imgui.h>

#include <algorithm>

#include "app/desktop/KeyBindings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

namespace {

// Draws a coloured label over each on-screen button that a pad button would press now. For each
// binding with a pad button, the same search that a press uses finds the target, so a glyph
// appears only where a press would land. Button rectangles are in reference units and are scaled
// to the window before drawing.
ImU32 glyphColour(const std::string& button) {
    if (button == "a") return IM_COL32(60, 170, 70, 255);
    if (button == "b") return IM_COL32(200, 60, 50, 255);
    if (button == "x") return IM_COL32(50, 110, 210, 255);
    if (button == "y") return IM_COL32(220, 180, 40, 255);
    return IM_COL32(70, 76, 88, 255);
}

}  // namespace

std::string PadGlyphLabel(const std::string& button) {
    if (button == "leftshoulder") return "LB";
    if (button == "rightshoulder") return "RB";
    if (button == "dpup") return "Up";
    if (button == "dpdown") return "Dn";
    if (button == "dpleft") return "Lt";
    if (button == "dpright") return "Rt";
    if (button == "start") return "Start";
    if (button == "back") return "Back";
    std::string s = button;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void DrawPadGlyphs(Engine& engine, ImDrawList* list, ImFont* font, float width, float height) {
    // Positions stretch with each axis, but glyph sizes use the smaller factor, so text and badge
    // keep their proportions in a window of another shape.
    const float sx = width / kReferenceWidth, sy = height / kReferenceHeight, s = std::min(sx, sy);
    if (!font) font = ImGui::GetFont();
    for (const KeyBinding& b : KeyBindings()) {
        if (b.gamepadButton.empty()) continue;
        Button* button = FindBoundButton(engine, b);
        if (!button) continue;
        const ScreenRect r = button->screenRect();
        const std::string label = PadGlyphLabel(b.gamepadButton);
        const float size = 15 * s;
        const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
        // At scale 1 a label up to 14 wide gets a 24 by 24 badge, round because the corner radius
        // is 12; a 30 wide label gets a 40 wide pill.
        const float w = std::max(t.x + 10 * s, 24 * s), h = 24 * s;
        // At the button's top-right corner, half outside it.
        const ImVec2 c((r.x + r.width) * sx - 2 * s, r.y * sy + 2 * s);
        const ImVec2 p0(c.x - w / 2, c.y - h / 2), p1(c.x + w / 2, c.y + h / 2);
        list->AddRectFilled(p0, p1, glyphColour(b.gamepadButton), h / 2);
        list->AddRect(p0, p1, IM_COL32(255, 255, 255, 200), h / 2, 0, std::max(1.0f, s));
        list->AddText(font, size, ImVec2(c.x - t.x / 2, c.y - t.y / 2), IM_COL32(255, 255, 255, 255), label.c_str());
    }
}

}  // namespace vex
