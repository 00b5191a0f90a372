// The game's requests to the screen: resolution, full screen, target frame
// rate and shadow quality. Game code sets them (start-up, the options
// menu); the desktop window applies them, headless runs only record them.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Tape.h"
#include "platform/scene/Engine.h"

namespace vex {

// How much of a light's shadows the window draws: none, hard edges, or soft
// (filtered) edges. A light never gets more than it asks for.
enum class ShadowQuality { Off, Hard, Soft };

// "off", "hard", "soft" (any case) to a quality; nothing for other texts.
std::optional<ShadowQuality> ParseShadowQuality(const std::string& text);
// The setting's word for a quality ("off", "hard", "soft").
const char* ShadowQualityName(ShadowQuality quality);

class Display : public EngineSystem {
public:
    // Starts with the shadow quality of the setting SHADOW_QUALITY.
    explicit Display(Engine&);

    // Asks for a screen size; the window follows when one is open.
    void SetResolution(int width, int height, bool fullScreen);
    // Frames per second to aim for; 0 or less means as fast as vsync allows.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    int requestedWidth() const { return width_; }
    int requestedHeight() const { return height_; }
    bool fullScreen() const { return fullScreen_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetShadowQuality(ShadowQuality quality) { shadowQuality_ = quality; }
    ShadowQuality shadowQuality() const { return shadowQuality_; }

    // Grows with every resolution request, so the window sees each one once.
    unsigned resolutionRequests() const { return requests_; }

    // The size the window really has (reported by the front end).
    void setActualSize(int width, int height) {
        if (width == actualWidth_ && height == actualHeight_) return;
        TapeInput tape("window", {width, height});
        if (!tape.accepted()) return;
        actualWidth_ = width;
        actualHeight_ = height;
    }
    int width() const { return actualWidth_; }
    int height() const { return actualHeight_; }

private:
    int width_ = 1280;
    int height_ = 720;
    bool fullScreen_ = false;
    int targetFrameRate_ = -1;
    ShadowQuality shadowQuality_ = ShadowQuality::Off;
    unsigned requests_ = 0;
    int actualWidth_ = 1280;
    int actualHeight_ = 720;
};

}  // namespace vex
