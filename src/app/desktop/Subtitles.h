// Subtitles of the player's voice lines: when one of them plays, its words
// show at the bottom of the window for a moment (the accessibility setting
// "subtitles"). The same table says which clips the voices volume governs.
#pragma once

struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;

// The words of a voice-line clip ("nice_one" -> "Nice one!"), or null for every other clip.
const char* VoiceLineText(const char* clip);

class Subtitles {
public:
    // Shows the voice lines played since the last call (`on`), for 2.5 s of real time each.
    void draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height, bool on);
    const char* current() const { return text_; }

private:
    long seenFrame_ = -1;
    const char* text_ = nullptr;
    double until_ = 0.0;
};

}  // namespace vex
