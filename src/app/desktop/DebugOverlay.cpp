// The F3 debug overlay; see DebugOverlay.h.
#include "app/desktop/DebugOverlay.h"

#include <imgui.h>

#include "app/desktop/SceneRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Projects the physics system's debug lines onto the window and prints the frame's figures in a
// small ImGui window. The renderer supplies the view-projection matrix and the drawing statistics,
// so it must have rendered the scene first for both to match the picture. Nothing is kept between
// calls; the caller passes in the timings and the last shortcut.
const char* shadowName(LightShadows s) {
    switch (s) {
        case LightShadows::None:
            return "none";
        case LightShadows::Hard:
            return "hard";
        case LightShadows::Soft:
            return "soft";
    }
    return "?";
}

// Clips a world segment against the near plane and draws it in window pixels.
void line3d(ImDrawList* list, const Matrix4& viewProj, const Vector3& a, const Vector3& b, ImU32 colour, float w,
            float h) {
    // The clip is done before the divide by w: a point behind the camera has a negative w and
    // would come out mirrored on the screen.
    Vector4 pa = viewProj * Vector4(a, 1), pb = viewProj * Vector4(b, 1);
    const float eps = 0.01f;
    if (pa.w < eps && pb.w < eps) return;
    // The factor is how far along the segment w reaches eps. From w = -1 to w = 1 it is 1.01 / 2 =
    // 0.505, which puts the new end at w = 0.01.
    if (pa.w < eps) pa = glm::mix(pa, pb, (eps - pa.w) / (pb.w - pa.w));
    if (pb.w < eps) pb = glm::mix(pb, pa, (eps - pb.w) / (pa.w - pb.w));
    // Clip space has y pointing up and the window has it pointing down, hence the 1 - ...: a y of
    // 1 after the divide lands on row 0.
    auto screen = [&](const Vector4& p) {
        return ImVec2((p.x / p.w * 0.5f + 0.5f) * w, (1 - (p.y / p.w * 0.5f + 0.5f)) * h);
    };
    list->AddLine(screen(pa), screen(pb), colour, 1.5f);
}

}  // namespace

void DrawDebugOverlay(Engine& engine, const SceneRenderer& renderer, ImDrawList* list, float width, float height,
                      const FrameTimes& times, const std::string& lastAction) {
    size_t lines = 0;
    // Without a physics system the scene lines are left out and the count below reads 0.
    if (PhysicsWorld* world = engine.findSystem<PhysicsWorld>()) {
        const DebugLines debug = world->debugLines();
        lines = debug.size();
        for (const DebugLine& l : debug) {
            const Color& c = l.color;
            // Colour channels are taken as 0 to 1 and scaled to bytes; the alpha is fixed, so the
            // line's own alpha has no effect.
            line3d(list, renderer.viewProjection(), l.from, l.to,
                   IM_COL32(static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255), 230),
                   width, height);
        }
    }
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.7f);
    ImGui::Begin("Debug (F3)", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::Text("scene %s", engine.scenes().activeSceneName().c_str());
    ImGui::Text("frame %.2f ms  (game %.2f ms, drawing %.2f ms)", times.frameMs, times.updateMs, times.drawMs);
    const auto& st = renderer.stats();
    ImGui::Text("meshes drawn %d, hidden %d; primitives %d, culled %d, draw calls %d, triangles %ld; shadows %s%s",
                st.drawn, st.skipped, st.items, st.culled, st.drawCalls, st.triangles, shadowName(st.shadows),
                st.hasCamera ? "" : "; no main camera");
    ImGui::Text("camera (%.2f, %.2f, %.2f) looking (%.2f, %.2f, %.2f), field of view %.1f", st.cameraPosition.x,
                st.cameraPosition.y, st.cameraPosition.z, st.cameraForward.x, st.cameraForward.y, st.cameraForward.z,
                st.fieldOfView);
    ImGui::Text("time %.2f s  scale %.2f  frame %ld", engine.time().time, engine.time().timeScale,
                static_cast<long>(engine.time().frameCount));
    ImGui::Text("debug lines %zu", lines);
    if (!lastAction.empty()) ImGui::Text("last shortcut: %s", lastAction.c_str());
    // Begin must be matched by End before the ImGui frame is rendered.
    ImGui::End();
}

}  // namespace vex
