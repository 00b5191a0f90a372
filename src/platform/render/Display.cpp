// Screen requests of the game; see Display.h.
#include "platform/render/Display.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// Off by default: with Mesa's software renderer (what a machine without a graphics
// driver draws with) a crowded map holds 60 frames a second only without shadows.
VEX_SETTING(SHADOW_QUALITY, "off",
            "shadows drawn in the window: off, hard or soft (a light never gets more than its own mode); the options "
            "menu changes it while the game runs");

namespace vex {

std::optional<ShadowQuality> ParseShadowQuality(const std::string& text) {
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "off") return ShadowQuality::Off;
    if (t == "hard") return ShadowQuality::Hard;
    if (t == "soft") return ShadowQuality::Soft;
    return std::nullopt;
}

const char* ShadowQualityName(ShadowQuality quality) {
    switch (quality) {
        case ShadowQuality::Off:
            return "off";
        case ShadowQuality::Hard:
            return "hard";
        case ShadowQuality::Soft:
            return "soft";
    }
    return "hard";
}

Display::Display(Engine&) {
    const std::string text = Settings::Get("SHADOW_QUALITY");
    if (auto q = ParseShadowQuality(text))
        shadowQuality_ = *q;
    else
        Log::Line("SHADOW_QUALITY: '" + text + "' is not off, hard or soft; using off");
}

void Display::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;  // nonsense sizes are ignored, the window keeps its size
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    ++requests_;
}

}  // namespace vex
