// The controls overlay and the first-start hint; see ControlsOverlay.h.
#include "app/desktop/ControlsOverlay.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "app/desktop/KeyBindings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

VEX_SETTING(DESKTOP_CONTROLS_HINT, "true",
            "on the first start in a data folder, show a one-line hint that F1 shows the controls");
// Read once, in the ControlsOverlay constructor; after that F1 and the mouse decide.
VEX_SETTING(DESKTOP_CONTROLS, "false", "start with the controls (F1) shown");

namespace vex {

namespace {

constexpr double kHintFadeSeconds = 0.5;  // the first-start hint fades out over this

// The "?" on the reference screen (1280 x 720): at the top right, left of the time buttons, clear
// of the Menu, Stats, quest-log, start-point and Mercenaries widgets along the top.
constexpr float kHelpX = 1097, kHelpY = 22, kHelpSize = 46;

// Upper-cases the first letter, so "w" gives "W" and "space" gives "Space". The cast to unsigned
// char is needed because toupper is undefined for negative char values.
std::string KeyLabel(const std::string& key) {
    if (key == "escape") return "Esc";
    std::string s = key;
    if (s.size() == 1) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    } else if (!s.empty()) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    }
    return s;
}

// Names not listed here are upper-cased whole, so "a" becomes "A".
std::string PadLabel(const std::string& button) {
    if (button == "leftshoulder") return "Left shoulder";
    if (button == "rightshoulder") return "Right shoulder";
    if (button == "start") return "Start";
    if (button == "dpup") return "D-pad up";
    if (button == "dpdown") return "D-pad down";
    if (button == "dpleft") return "D-pad left";
    if (button == "dpright") return "D-pad right";
    std::string s = button;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ActionLabel(const std::string& action) {
    struct Name {
        const char* action;
        const char* label;
    };
    static const Name kNames[] = {
        {"kill", "stealth kill / strike"},
        {"jump", "jump"},
        {"crawl", "crawl / stand up"},
        {"aim", "aim the crossbow or rifle"},
        {"shoot", "shoot"},
        {"reload", "reload the crossbow"},
        {"heal", "heal"},
        {"drag", "drag a body"},
        {"cat", "call the cat"},
        {"double tap", "use, take, open, talk (double tap)"},
        {"options menu", "options menu (pauses the game)"},
        {"move forward", "walk forward"},
        {"move left", "walk left"},
        {"move back", "walk back"},
        {"move right", "walk right"},
    };
    for (const Name& n : kNames)
        if (action == n.action) return n.label;
    // An action without an entry shows its own name, so a new binding still gets a line in the
    // panel.
    return action;
}

}  // namespace

// The returned reference points to one static list that the next call overwrites, so callers
// should use it at once and not keep it.
const std::vector<ControlLine>& ControlLines() {
    // Built from the bindings in use each time, so the player's own keys show.
    static std::vector<ControlLine> lines;
    lines = [] {
        // Lines of one section must stay next to each other within their column, because draw
        // writes a heading whenever the section changes.
        std::vector<ControlLine> l = {
            {"Mouse", "Left button", "press buttons; drag on the right half to turn the camera"},
            {"Mouse", "Right button held", "look around (aims in the aiming views)"},
            {"Mouse", "Ctrl + left", "pinch: drag low on the screen to zoom"},
            {"Keys", "W A S D, arrows", "walk and run (hold Left shift to walk slowly)"},
        };
        const std::vector<KeyBinding>& defaults = DefaultKeyBindings();
        // Bindings are compared with the defaults by position, so both lists must keep the same
        // order; an entry beyond the end of the defaults is listed. With its default keys "move
        // forward" is skipped, and after a change of keys it appears as "walk forward".
        for (size_t i = 0; i < KeyBindings().size(); ++i) {
            const KeyBinding& b = KeyBindings()[i];
            // The walking keys have their line above unless the player moved them.
            if (b.action.rfind("move ", 0) == 0 && i < defaults.size() && defaults[i].keys == b.keys) continue;
            std::string keys;
            // Joins the keys with commas, so "w" and "up" read "W, Up". An action with no keys
            // gets no line.
            for (const std::string& k : b.keys) keys += (keys.empty() ? "" : ", ") + KeyLabel(k);
            if (!keys.empty()) l.push_back({"Keys", keys, ActionLabel(b.action)});
        }
        l.push_back({"Keys", "F1", "these controls"});
        l.push_back({"Keys", "F3", "debug overlay"});
        l.push_back({"Keys", "F10", "settings (window, sound, look, keys)"});
        l.push_back({"Keys", "F11", "full screen"});
        l.push_back({"Gamepad", "Left stick", "walk and run"});
        l.push_back({"Gamepad", "Right stick", "turn the camera"});
        // A second pass over the bindings, so that the gamepad buttons follow the two stick lines.
        for (const KeyBinding& b : KeyBindings())
            if (!b.gamepadButton.empty()) l.push_back({"Gamepad", PadLabel(b.gamepadButton), ActionLabel(b.action)});
        return l;
    }();
    return lines;
}

bool TakeFirstStartHint(const std::string& dataDir) {
    const std::string marker = Files::Join(dataDir, kHintMarkerFile);
    if (Files::Exists(marker)) return false;
    std::string error;
    // A failed write is only logged and the hint still shows. With no marker on disk it will show
    // again on the next start.
    if (!Files::WriteAtomic(marker, "The first-start controls hint has been shown.\n", &error))
        Log::Line("controls hint: cannot remember it was shown (" + error + ")");
    return true;
}

// The hint's time does not start here but in advance, at the first drawn frame.
ControlsOverlay::ControlsOverlay(bool hint, double hintSeconds)
    : shown_(Settings::GetBool("DESKTOP_CONTROLS")), hint_(hint), hintSeconds_(hintSeconds) {}

// The setting is tested first, so while it is off no marker is written and the hint stays due for
// a later start.
bool FirstStartHintDue() { return Settings::GetBool("DESKTOP_CONTROLS_HINT") && TakeFirstStartHint(Files::DataDir()); }

void ControlsOverlay::setShown(bool s) {
    shown_ = s;
    // Ends the hint at the current time, with no fade. Closing the panel leaves the hint's end as
    // it was.
    if (s) hintUntil_ = now_;  // the hint has done its job
}

// Uses the scale and HUD state stored by the last draw, so before the first one there is nothing
// to hit. At 1920 x 1080 both scales are 1.5 and the button covers x from 1645.5 up to 1714.5 and
// y from 33 up to 102, with the far edges excluded.
bool ControlsOverlay::helpButtonAt(float x, float y) const {
    if (!playHud_) return false;
    const float x0 = kHelpX * scaleX_, y0 = kHelpY * scaleY_;
    return x >= x0 && y >= y0 && x < x0 + kHelpSize * scaleX_ && y < y0 + kHelpSize * scaleY_;
}

void ControlsOverlay::advance(double now) {
    now_ = now;
    // Zero means that the hint has not started. Starting it at the first draw keeps loading time
    // from using it up: a first frame at 2.0 with 8 seconds to show gives an end at 10.0.
    if (hint_ && hintUntil_ == 0.0) hintUntil_ = now_ + hintSeconds_;
}

// True means that the event was used here and should not reach the game. Even with the panel open,
// keys other than F1 return false.
bool ControlsOverlay::handle(const SDL_Event& e) {
    // The first input: the hint has been seen, it fades out.
    const bool input = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                       e.type == SDL_CONTROLLERBUTTONDOWN;
    // The minimum can only bring the end closer. With the end at 10.0, a key at 4.0 moves it to
    // 4.5, and another at 4.2 leaves it there instead of prolonging the fade.
    if (input && hintUntil_ != 0.0) hintUntil_ = std::min(hintUntil_, now_ + kHintFadeSeconds);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // Repeats of a held F1 are swallowed without toggling, otherwise the panel would flicker.
        if (!e.key.repeat) setShown(!shown_);
        return true;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
        if (shown_) {  // any click closes the panel, and none reaches the game meanwhile
            // Acts on the release and swallows the press as well. Closing on the press would let
            // the matching release through to the game.
            if (e.type == SDL_MOUSEBUTTONUP) setShown(false);
            return true;
        }
        if (helpButtonAt(x, y)) {
            if (e.type == SDL_MOUSEBUTTONUP) setShown(true);
            return true;
        }
    }
    return false;
}

void ControlsOverlay::draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height) {
    // Unscaled time lets the hint run out even while the game's time scale is 0.
    advance(engine.time().unscaledTime);
    scaleX_ = width / 1280.0f;
    scaleY_ = height / 720.0f;
    // Positions stretch with each axis, while text and corners use the smaller scale to keep their
    // shape. At 1600 x 720 the scales are 1.25 and 1, so text stays at scale 1.
    const float s = std::min(scaleX_, scaleY_);
    if (!font) font = ImGui::GetFont();
    // The play HUD is up when its joystick group is shown.
    playHud_ = engine.Find("MobileSingleStickControl") != nullptr;

    // Later shapes cover earlier ones in the draw list, so the order is button, hint, then the
    // panel on top.
    if (playHud_) {
        const ImVec2 p0(kHelpX * scaleX_, kHelpY * scaleY_), p1(p0.x + kHelpSize * scaleX_, p0.y + kHelpSize * scaleY_);
        list->AddRectFilled(ImVec2(p0.x, p0.y + 2 * s), ImVec2(p1.x, p1.y + 2 * s), IM_COL32(0, 0, 0, 70), 6 * s);
        list->AddRectFilled(p0, p1, shown_ ? IM_COL32(46, 120, 190, 235) : IM_COL32(42, 52, 66, 235), 6 * s);
        list->AddRect(p0, p1, IM_COL32(20, 26, 34, 220), 6 * s, 0, std::max(1.0f, s));
        const float size = 26 * s;
        const ImVec2 q = font->CalcTextSizeA(size, FLT_MAX, 0, "?");
        list->AddText(font, size, ImVec2((p0.x + p1.x - q.x) / 2, (p0.y + p1.y - q.y) / 2),
                      IM_COL32(255, 255, 255, 255), "?");
    }

    if (hintVisible() && !shown_) {
        const float size = 20 * s;
        const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, kFirstStartHint);
        // At the top, right of the start screen's title and left of the play HUD's "?" and time buttons.
        const ImVec2 c(440 * scaleX_ + 16 * s + t.x / 2, 34 * scaleY_);
        // The text width cancels out on the left side, so the box starts at 440 reference units
        // however long the hint is, and grows to the right.
        const ImVec2 p0(c.x - t.x / 2 - 16 * s, c.y - t.y / 2 - 8 * s),
            p1(c.x + t.x / 2 + 16 * s, c.y + t.y / 2 + 8 * s);
        // Its last half second fades.
        const float a = static_cast<float>(std::clamp((hintUntil_ - now_) / kHintFadeSeconds, 0.0, 1.0));
        // Scales each colour's own opacity by the fade. With 0.25 seconds left `a` is 0.5, and
        // alpha(215) gives 107.
        auto alpha = [a](int v) { return static_cast<int>(static_cast<float>(v) * a); };
        list->AddRectFilled(p0, p1, IM_COL32(12, 16, 24, alpha(215)), 8 * s);
        list->AddRect(p0, p1, IM_COL32(240, 190, 60, alpha(230)), 8 * s, 0, std::max(1.0f, 1.5f * s));
        list->AddText(font, size, ImVec2(c.x - t.x / 2, c.y - t.y / 2), IM_COL32(255, 236, 180, alpha(255)),
                      kFirstStartHint);
    }

    if (!shown_) return;
    // The panel: three sections in two columns (mouse and keys left, gamepad right).
    list->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 120));
    const float w = 1040 * scaleX_, h = 600 * scaleY_;
    const ImVec2 p0((width - w) / 2, (height - h) / 2), p1(p0.x + w, p0.y + h);
    list->AddRectFilled(p0, p1, IM_COL32(18, 22, 30, 240), 10 * s);
    list->AddRect(p0, p1, IM_COL32(240, 190, 60, 220), 10 * s, 0, std::max(1.0f, 2 * s));
    const float title = 30 * s, text = 17 * s, line = 24 * s;
    list->AddText(font, title, ImVec2(p0.x + 28 * s, p0.y + 18 * s), IM_COL32(240, 190, 60, 255), "Controls");
    const char* closeHint = "F1 or a click closes this";
    const ImVec2 ch = font->CalcTextSizeA(text, FLT_MAX, 0, closeHint);
    list->AddText(font, text, ImVec2(p1.x - ch.x - 28 * s, p0.y + 28 * s), IM_COL32(170, 176, 186, 255), closeHint);

    const float top = p0.y + 70 * s;
    float y[2] = {top, top};
    std::string section[2];
    // The left column takes 60 percent of the panel. At scale 1 the panel starts at x 120, the
    // columns at 148 and 744, and the action texts have 362 and 242 units to wrap in.
    const float colX[2] = {p0.x + 28 * s, p0.x + w * 0.6f};
    const float colRight[2] = {p0.x + w * 0.6f - 24 * s, p1.x - 24 * s};
    const float inputW[2] = {210 * s, 150 * s};
    // The list is rebuilt on every draw with the panel open, so changed keys show up at once.
    for (const ControlLine& c : ControlLines()) {
        const int col = c.section == "Gamepad" ? 1 : 0;
        if (section[col] != c.section) {
            // Adds the half-line gap only between two sections of a column, so the first heading
            // stays at the top.
            if (!section[col].empty()) y[col] += line * 0.5f;
            section[col] = c.section;
            list->AddText(font, text * 1.1f, ImVec2(colX[col], y[col]), IM_COL32(120, 190, 255, 255),
                          c.section.c_str());
            y[col] += line * 1.1f;
        }
        list->AddText(font, text, ImVec2(colX[col], y[col]), IM_COL32(255, 255, 255, 255), c.input.c_str());
        const float wrap = colRight[col] - colX[col] - inputW[col];
        list->AddText(font, text, ImVec2(colX[col] + inputW[col], y[col]), IM_COL32(200, 205, 214, 255),
                      c.action.c_str(), nullptr, wrap);
        const float used = font->CalcTextSizeA(text, FLT_MAX, wrap, c.action.c_str()).y;
        // Moves down by the wrapped height plus the normal gap between lines. At scale 1 one row
        // of 17 gives 24, and two rows of 34 give 41, so a wrapped action does not run into the
        // next line.
        y[col] += std::max(line, used + line - text);
    }
}

}  // namespace vex
