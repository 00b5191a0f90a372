// World texts; see WorldText.h.
#include "app/desktop/WorldText.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Window pixels of a world point; false behind the camera.
bool project(const Matrix4& vp, const Vector3& p, float w, float h, ImVec2& out) {
    const Vector4 c = vp * Vector4(p, 1);
    // Dividing by a w near zero or below would blow the point up or mirror it onto the screen.
    if (c.w <= 0.01f) return false;
    // After the divide x and y run from -1 to 1 across the view. Window y grows downward, so it is
    // flipped: y = 1 lands on row 0.
    out = ImVec2((c.x / c.w * 0.5f + 0.5f) * w, (1 - (c.y / c.w * 0.5f + 0.5f)) * h);
    return true;
}

}  // namespace

void DrawWorldTexts(Engine& engine, const Matrix4& viewProjection, ImDrawList* list, ImFont* font, float width,
                    float height) {
    if (!font) font = ImGui::GetFont();
    for (TextMesh* t : engine.FindObjectsOfType<TextMesh>()) {
        if (!t->enabled() || t->text.empty()) continue;
        const Transform& tr = t->transform();
        const Vector3 at = tr.position();
        // World height of a line: characterSize 1, fontSize 40 and scale 2 give 8 units.
        const float lineHeight = t->characterSize * static_cast<float>(t->fontSize) / 10.0f * tr.lossyScale().y;
        ImVec2 p0, p1;
        if (!project(viewProjection, at, width, height, p0) ||
            !project(viewProjection, at + tr.up() * lineHeight, width, height, p1))
            continue;
        // The pixel distance between the projected foot and top of one line becomes the font size,
        // so far texts shrink.
        const float size = std::hypot(p1.x - p0.x, p1.y - p0.y);
        if (size < 4.0f || size > height) continue;
        const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, t->text.c_str());
        const int a = static_cast<int>(t->anchor);
        // The anchor counts row by row, three to a row: 4 gives column 1, row 1, which shifts by
        // half the width and half the height.
        const float x = p0.x - ts.x * (a % 3) * 0.5f, y = p0.y - ts.y * (a / 3) * 0.5f;
        auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
        // Drawn before the text so that the text covers it.
        list->AddText(font, size, ImVec2(x + size / 14, y + size / 14), IM_COL32(0, 0, 0, b(t->color.a) / 2),
                      t->text.c_str());
        list->AddText(font, size, ImVec2(x, y), IM_COL32(b(t->color.r), b(t->color.g), b(t->color.b), b(t->color.a)),
                      t->text.c_str());
    }
}

}  // namespace vex
