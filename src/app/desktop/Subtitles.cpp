// Voice-line subtitles; see Subtitles.h.
#include "app/desktop/Subtitles.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace vex {

// Looks up the words of a voice clip and paints the latest ones on a dark plate near the bottom of
// the window. Each draw walks the audio system's played sounds from the newest back, stops at
// entries from frames already seen, and keeps the first match with an expiry in real time.
const char* VoiceLineText(const char* clip) {
    // The player's eight voice lines (assets/sounds/README.md).
    static const struct {
        const char* clip;
        const char* text;
    } kLines[] = {
        {"yes", "Yes!"},
        {"no", "No!"},
        {"shit", "Shit!"},
        {"fuck", "Fuck!"},
        {"nice_one", "Nice one!"},
        {"gotcha", "Gotcha!"},
        {"that_was_too_easy", "That was too easy!"},
        {"nice_shot", "Nice shot!"},
    };
    for (const auto& l : kLines)
        if (std::strcmp(clip, l.clip) == 0) return l.text;
    return nullptr;
}

void Subtitles::draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height, bool on) {
    const std::vector<PlayedSound>& played = engine.system<AudioSystem>().played();
    const double now = engine.time().realtimeSinceStartup;
    // The newest voice line since the last frame seen.
    for (auto it = played.rbegin(); it != played.rend() && it->frame > seenFrame_; ++it)
        if (const char* text = VoiceLineText(it->clip.c_str())) {
            text_ = text;
            until_ = now + 2.5;
            break;
        }
    // Moves on even when nothing matched, so the next call does not scan the same entries again.
    if (!played.empty()) seenFrame_ = std::max(seenFrame_, played.back().frame);
    // The scan above runs with subtitles off too, so switching them on 1 s into a line still shows
    // it for the remaining 1.5 s.
    if (!on || !text_ || now >= until_) return;
    if (!font) font = ImGui::GetFont();
    const float s = std::min(width / 1280.0f, height / 720.0f), size = 26 * s;
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, text_);
    const ImVec2 c(width / 2, height - 150 * s);
    list->AddRectFilled(ImVec2(c.x - t.x / 2 - 14 * s, c.y - t.y / 2 - 6 * s),
                        ImVec2(c.x + t.x / 2 + 14 * s, c.y + t.y / 2 + 6 * s), IM_COL32(0, 0, 0, 170), 6 * s);
    list->AddText(font, size, ImVec2(c.x - t.x / 2, c.y - t.y / 2), IM_COL32(255, 255, 255, 255), text_);
}

}  // namespace vex
