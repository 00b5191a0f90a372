// The settings screen; see SettingsScreen.h.
#include "app/desktop/SettingsScreen.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "app/desktop/KeyBindings.h"
#include "app/desktop/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

using Kind = SettingsScreen::Row::Kind;

// The "Settings" button on the reference screen: on the start screen at the top right, left of
// where the play HUD's "?" goes; in the in-game menu below its last button.
constexpr float kButtonX = 988, kButtonY = 22, kButtonW = 102, kButtonH = 46;
constexpr float kMenuButtonX = 460, kMenuButtonY = 592, kMenuButtonW = 360, kMenuButtonH = 55;
constexpr float kPanelW = 940, kPanelH = 650;
// Kept as text because change() compares these with the current size written the same way, then
// cuts the chosen one at the "x" to get its two numbers. A new entry needs that exact form,
// without spaces.
const char* const kSizes[] = {"1280x720", "1600x900", "1920x1080", "2560x1440", "3840x2160"};

// The cast to unsigned char matters: toupper is undefined for negative char values, which bytes
// outside ASCII can be. An empty string comes back unchanged.
std::string cap(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Turns the comma-joined form of a key list into display text: "w,up" becomes "W, Up".
std::string keyList(const std::string& joined) {
    if (joined.empty()) return "(none)";
    std::string out, k;
    std::stringstream in(joined);
    while (std::getline(in, k, ',')) out += (out.empty() ? "" : ", ") + cap(k);
    return out;
}

// Rounds to two decimals and lets the stream drop trailing zeros, so 0.30000000000000004 gives
// "0.3" and 1.0 gives "1". change() stores this text as well as valueText() showing it, so a
// slider step finer than 0.01 would be lost.
std::string number(double v) {
    std::ostringstream out;
    out << std::round(v * 100.0) / 100.0;
    return out.str();
}

}  // namespace

// Builds the rows in the order they are shown. The second string of a row is the field name handed
// to GetField and SetField; rows that are handled by their kind alone leave it empty. `changed`
// may be empty, so it is tested before each call.
SettingsScreen::SettingsScreen(PlayerSettingsFile& file, std::function<void()> changed)
    : file_(file), changed_(std::move(changed)) {
    auto header = [&](const char* l) { rows_.push_back({Kind::Header, l, ""}); };
    auto slider = [&](const char* l, const char* f, double lo, double hi, double step) {
        Row r{Kind::Slider, l, f};
        r.lo = lo;
        r.hi = hi;
        r.step = step;
        rows_.push_back(r);
    };
    auto toggle = [&](const char* l, const char* f) { rows_.push_back({Kind::Toggle, l, f}); };
    auto choice = [&](const char* l, const char* f, std::vector<std::string> c) {
        rows_.push_back({Kind::Choice, l, f, std::move(c)});
    };
    header("Display");
    rows_.push_back({Kind::Size, "Window size", "window.size"});
    toggle("Full screen", "window.fullscreen");
    slider("Screen", "window.display", 0, 15, 1);
    // The choices are the stored values themselves, not labels: change() looks the current value
    // up in this list and writes an entry back. valueText() just capitalises the first letter.
    choice("Shadows", "video.shadowQuality", {"off", "hard", "soft"});
    header("Sound");
    slider("Master volume", "audio.master", 0, 1, 0.05);
    slider("Music", "audio.music", 0, 1, 0.05);
    slider("Effects", "audio.effects", 0, 1, 0.05);
    slider("Voices", "audio.voices", 0, 1, 0.05);
    header("Looking around");
    slider("Mouse speed", "controls.mouseSensitivity", 0.1, 5, 0.1);
    slider("Stick speed", "controls.stickSensitivity", 0.1, 5, 0.1);
    toggle("Invert left and right", "controls.invertX");
    toggle("Invert up and down", "controls.invertY");
    toggle("Click captures the mouse", "controls.captureMouse");
    header("Accessibility");
    slider("Interface size", "accessibility.uiScale", 0.75, 2, 0.05);
    toggle("Subtitles", "accessibility.subtitles");
    choice("Colours", "accessibility.palette", {"standard", "colour-blind"});
    header("Keys");
    // What follows the first dot must be the action's exact name, since conflicts() and bind() cut
    // it out again to look it up in the key map.
    for (const KeyBinding& b : DefaultKeyBindings()) rows_.push_back({Kind::Key, cap(b.action), "keys." + b.action});
    header("Gamepad");
    // rfind at position 0 is a "starts with" test, so actions beginning with "move " get a key row
    // but no gamepad row.
    for (const KeyBinding& b : DefaultKeyBindings())
        if (b.action.rfind("move ", 0) != 0) rows_.push_back({Kind::Pad, cap(b.action), "gamepad." + b.action});
    rows_.push_back({Kind::Reset, "Reset everything to the defaults", ""});
    rows_.push_back({Kind::Back, "Back", ""});
}

// Opening and closing both drop a pending binding, so the screen never reappears still waiting for
// a key.
void SettingsScreen::setShown(bool s) {
    shown_ = s;
    binding_ = false;
}

std::string SettingsScreen::valueText(const Row& row) const {
    // Compares addresses, so `row` has to be the element of rows_ itself; a copy would never show
    // the prompt.
    if (binding_ && &row == &rows_[focus_])
        return row.kind == Kind::Pad ? "press a gamepad button (B: cancel)"
                                     : "press a key (Esc: cancel, Backspace: none)";
    switch (row.kind) {
        case Kind::Size:
            return std::to_string(file_.values.windowWidth) + " x " + std::to_string(file_.values.windowHeight);
        case Kind::Toggle:
            return file_.GetField(row.field) == "true" ? "On" : "Off";
        case Kind::Choice:
            return cap(file_.GetField(row.field));
        case Kind::Slider:
            // stod throws on text that is not a number, so a slider row must name a numeric field.
            return number(std::stod(file_.GetField(row.field)));
        case Kind::Key:
            return keyList(file_.GetField(row.field));
        case Kind::Pad: {
            const std::string b = file_.GetField(row.field);
            return b.empty() ? "(none)" : cap(b);
        }
        default:
            return "";
    }
}

// Names the other actions that share a key or button with this row, for the red note in draw().
// Keys are compared with keys and buttons with buttons, and rows of other kinds give an empty
// list.
std::vector<std::string> SettingsScreen::conflicts(const Row& row) const {
    std::vector<std::string> out;
    if (row.kind != Kind::Key && row.kind != Kind::Pad) return out;
    // "keys.jump" gives "jump". The at() lookups below throw when the map has no such action.
    const std::string action = row.field.substr(row.field.find('.') + 1);
    if (row.kind == Kind::Key) {
        const std::vector<std::string>& mine = file_.values.keys.at(action);
        for (const auto& [other, keys] : file_.values.keys) {
            if (other == action) continue;
            for (const std::string& k : keys)
                if (std::find(mine.begin(), mine.end(), k) != mine.end()) {
                    out.push_back(other);
                    // One shared key is enough; going on would list an action twice when two of
                    // its keys match.
                    break;
                }
        }
    } else {
        const std::string& mine = file_.values.gamepad.at(action);
        // Without this, all actions with no button would be reported as clashing with each other.
        if (mine.empty()) return out;
        for (const auto& [other, button] : file_.values.gamepad)
            if (other != action && button == mine) out.push_back(other);
    }
    return out;
}

// Moves the focus by `by` selectable rows, stepping over headers and stopping at the ends. `by`
// must not be 0, which would count as a step up. Nothing moves while a binding waits, because
// bind() writes to the focused row.
void SettingsScreen::moveFocus(int by) {
    if (binding_) return;
    const int n = static_cast<int>(rows_.size());
    int f = focus_;
    for (int i = 0; i < n; ++i) {
        f = std::clamp(f + (by > 0 ? 1 : -1), 0, n - 1);
        if (rows_[f].kind != Kind::Header) break;
    }
    // The search can end on a header: going up from row 1, f stays clamped at 0, the "Display"
    // header, until the loop runs out. The focus then stays where it was.
    if (rows_[f].kind != Kind::Header) focus_ = f;
    // Repeats for the remaining steps, so Page Down (8) passes eight selectable rows however many
    // headers lie between them.
    if (std::abs(by) > 1) moveFocus(by > 0 ? by - 1 : by + 1);
}

// Steps the focused row's value by `by`. The window size is two numbers and is written straight to
// file_.values; the other kinds produce a text that goes through SetField at the end.
void SettingsScreen::change(int by) {
    if (binding_) return;
    const Row& r = rows_[focus_];
    std::string text;
    switch (r.kind) {
        case Kind::Size: {
            const std::string now =
                std::to_string(file_.values.windowWidth) + "x" + std::to_string(file_.values.windowHeight);
            const int n = static_cast<int>(std::size(kSizes));
            int i = 0;
            while (i < n && now != kSizes[i]) ++i;
            // A size not in the list goes to the first entry in either direction. Otherwise the
            // index wraps; adding n keeps it from going negative: from 0 with by = -1 and n = 5 it
            // becomes 4, the largest size.
            i = i == n ? 0 : (i + by + n) % n;
            const std::string next = kSizes[i];
            file_.values.windowWidth = std::stoi(next.substr(0, next.find('x')));
            file_.values.windowHeight = std::stoi(next.substr(next.find('x') + 1));
            if (changed_) changed_();
            return;
        }
        case Kind::Toggle:
            text = file_.GetField(r.field) == "true" ? "false" : "true";
            break;
        case Kind::Choice: {
            const std::string now = file_.GetField(r.field);
            const int n = static_cast<int>(r.choices.size());
            auto it = std::find(r.choices.begin(), r.choices.end(), now);
            // An unknown value counts as the first choice and the step is still applied, so going
            // right from it lands on the second.
            const int i = it == r.choices.end() ? 0 : static_cast<int>(it - r.choices.begin());
            text = r.choices[(i + by + n) % n];
            break;
        }
        case Kind::Slider: {
            const double v = std::stod(file_.GetField(r.field));
            // Snaps to a multiple of the step before clamping. With step 0.05, a stored 0.52 going
            // right gives 0.57 / 0.05 = 11.4, rounded to 11, hence 0.55. Clamping last keeps the
            // result within lo and hi.
            text = number(std::clamp(std::round((v + by * r.step) / r.step) * r.step, r.lo, r.hi));
            break;
        }
        default:
            return;
    }
    // A value that SetField refuses is not announced through changed_.
    if (file_.SetField(r.field, text, nullptr) && changed_) changed_();
}

void SettingsScreen::activate() {
    const Row& r = rows_[focus_];
    switch (r.kind) {
        case Kind::Key:
        case Kind::Pad:
            // Just starts the wait; the next suitable key or button press reaching handle() calls
            // bind() or cancels.
            binding_ = true;
            break;
        case Kind::Toggle:
        case Kind::Choice:
        case Kind::Size:
            change(1);
            break;
        case Kind::Reset: {
            // Replaces the whole set of values at once, key and gamepad bindings and window size
            // included.
            file_.values = PlayerSettings();
            if (changed_) changed_();
            break;
        }
        case Kind::Back:
            setShown(false);
            break;
        default:
            break;
    }
}

// Goes back one level at a time: a waiting binding is cancelled first, and the screen closes on
// the next call.
void SettingsScreen::back() {
    if (binding_)
        binding_ = false;
    else
        setShown(false);
}

// Gives the focused row the key or button `name`; an empty name clears the row. The waiting state
// ends first, so it is over even when SetField refuses the name.
void SettingsScreen::bind(const std::string& name) {
    const Row& r = rows_[focus_];
    binding_ = false;
    std::string value = name;
    if (r.kind == Kind::Key && !name.empty()) {
        // The new key takes the first key's place; a second one (the arrows beside W A S D) stays.
        const std::vector<std::string>& keys = file_.values.keys.at(r.field.substr(r.field.find('.') + 1));
        // Starts at 1 to leave out the replaced first key. With "w,up" bound, pressing E gives
        // "e,up"; pressing Up gives just "up", as the duplicate is skipped.
        for (size_t i = 1; i < keys.size(); ++i)
            if (keys[i] != name) value += "," + keys[i];
    }
    if (!file_.SetField(r.field, value, nullptr)) return;  // no such key: nothing bound
    if (changed_) changed_();
}

// Works from the rectangle and scales that draw() last stored. The rectangle is in 1280x720 units:
// in a window 1920 wide the start screen's button spans x from 988 * 1.5 = 1482 up to, but not
// including, 1635.
bool SettingsScreen::buttonAt(float x, float y) const {
    if (!buttonShown_) return false;
    const float x0 = button_[0] * scaleX_, y0 = button_[1] * scaleY_;
    return x >= x0 && y >= y0 && x < x0 + button_[2] * scaleX_ && y < y0 + button_[3] * scaleY_;
}

// Returns true when the screen has used up the event and the game should not see it. The shortcuts
// to open and close come first but are held off during a binding, so that F10 and the pad's Back
// button can be bound too.
bool SettingsScreen::handle(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F10 && !binding_) {
        // Auto-repeat is swallowed without acting; otherwise holding F10 would make the screen
        // flicker open and shut.
        if (!e.key.repeat) setShown(!shown_);
        return true;
    }
    // The pad's Back (Select) button opens and closes the screen, as F10 does.
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && !binding_) {
        setShown(!shown_);
        return true;
    }
    if (!shown_) {
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
            buttonAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) {
            // Opens on release, not on press: once the screen is open a release counts as a click
            // on a row, so the second half of the same click could change a setting.
            if (e.type == SDL_MOUSEBUTTONUP) setShown(true);
            return true;
        }
        return false;
    }
    switch (e.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            // Escape and Backspace have meanings of their own here and cannot be bound. Repeats
            // are ignored because the Enter or Space that started the binding may still be held
            // down and would otherwise bind itself.
            if (binding_ && focused().kind == Kind::Key) {
                if (k == SDLK_ESCAPE)
                    binding_ = false;
                else if (k == SDLK_BACKSPACE)
                    bind("");
                else if (!e.key.repeat) {
                    std::string name = SDL_GetKeyName(k);
                    // Names are kept in lower case, so "Left Shift" is stored as "left shift";
                    // conflicts() compares them letter for letter.
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    bind(name);
                }
                return true;
            }
            if (binding_) {  // waiting for a pad button: Escape still cancels
                if (k == SDLK_ESCAPE) binding_ = false;
                return true;
            }
            if (k == SDLK_UP) moveFocus(-1);
            if (k == SDLK_DOWN) moveFocus(1);
            if (k == SDLK_PAGEUP) moveFocus(-8);
            if (k == SDLK_PAGEDOWN) moveFocus(8);
            if (k == SDLK_LEFT) change(-1);
            if (k == SDLK_RIGHT) change(1);
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) activate();
            if (k == SDLK_ESCAPE) back();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (binding_ && focused().kind == Kind::Pad) {
                // B cancels, so it cannot be bound from this screen.
                if (b == SDL_CONTROLLER_BUTTON_B)
                    binding_ = false;
                else
                    bind(SDL_GameControllerGetStringForButton(b));
                return true;
            }
            // A key row is waiting: pad buttons are swallowed, and B does not cancel it.
            if (binding_) return true;
            if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) moveFocus(-1);
            if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) moveFocus(1);
            if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) change(-1);
            if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) change(1);
            if (b == SDL_CONTROLLER_BUTTON_A) activate();
            if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_START) back();
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
            // The axis runs to about 32767 each way, so the stick has to be pushed some 60% of its
            // travel before it counts.
            const int dir = e.caxis.value > 20000 ? 1 : e.caxis.value < -20000 ? -1 : 0;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // One push gives one step: readings of 21000 and then 30000 move once, and the
                // stick must fall back below the threshold, or swing to the other side, before it
                // moves again.
                if (dir != 0 && dir != stickDir_) moveFocus(dir);
                stickDir_ = dir;
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            // The wheel moves the focus, not scroll_; draw() then scrolls to keep the focused row
            // in sight.
            moveFocus(e.wheel.y > 0 ? -1 : 1);
            return true;
        case SDL_MOUSEBUTTONUP: {
            const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            if (binding_) return true;
            // Uses the layout left by the last draw(). The test against listY0_ must come before
            // the division, since the cast truncates towards zero and a click just above the list
            // would otherwise hit its first row.
            if (x < listX0_ || x > listX1_ || y < listY0_) return true;
            // With scroll_ = 3, rows 27 high and a click 60 below the list's top, 60 / 27
            // truncates to 2 and the row is 5.
            const int i = scroll_ + static_cast<int>((y - listY0_) / rowH_);
            if (i < 0 || i >= static_cast<int>(rows_.size()) || i >= scroll_ + visibleRows_ ||
                rows_[i].kind == Kind::Header)
                return true;
            focus_ = i;
            if (x >= valueX_) {
                // In the value column the left half steps down and the right half steps up for
                // sliders and the size; other kinds act as if Enter were pressed.
                if (rows_[i].kind == Kind::Slider || rows_[i].kind == Kind::Size)
                    change(x < valueX_ + (listX1_ - valueX_) / 2 ? -1 : 1);
                else
                    activate();
            } else if (rows_[i].kind == Kind::Reset || rows_[i].kind == Kind::Back) {
                // These two rows have no value to aim at, so their label reacts as well. On other
                // rows a click on the label just moves the focus.
                activate();
            }
            return true;
        }
        case SDL_TEXTINPUT:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;  // the game does not see them while the screen is open
        default:
            // Other events, such as window and quit events, stay available to the caller.
            return false;
    }
}

// Besides drawing, this stores the scales, button rectangle and row layout that handle() and
// buttonAt() use for the mouse, so clicks are judged against the last frame drawn.
void SettingsScreen::draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height, float uiScale) {
    scaleX_ = width / 1280.0f;
    scaleY_ = height / 720.0f;
    // Positions stretch with each axis, but text and corners use the smaller scale, so they keep
    // their proportions in windows that are not 16:9.
    const float s = std::min(scaleX_, scaleY_);
    if (!font) font = ImGui::GetFont();
    const GameObject* menu = engine.Find("MenuSet2MenuParent");
    const bool inMenu = menu && menu->activeInHierarchy();
    buttonShown_ = !shown_ && (inMenu || engine.scenes().activeSceneName() == "KirelOrvoIntro");
    const float button[4] = {inMenu ? kMenuButtonX : kButtonX, inMenu ? kMenuButtonY : kButtonY,
                             inMenu ? kMenuButtonW : kButtonW, inMenu ? kMenuButtonH : kButtonH};
    std::copy_n(button, 4, button_);
    if (buttonShown_) {
        const ImVec2 p0(button_[0] * scaleX_, button_[1] * scaleY_),
            p1(p0.x + button_[2] * scaleX_, p0.y + button_[3] * scaleY_);
        list->AddRectFilled(ImVec2(p0.x, p0.y + 2 * s), ImVec2(p1.x, p1.y + 2 * s), IM_COL32(0, 0, 0, 70), 6 * s);
        list->AddRectFilled(p0, p1, IM_COL32(42, 52, 66, 235), 6 * s);
        list->AddRect(p0, p1, IM_COL32(20, 26, 34, 220), 6 * s, 0, std::max(1.0f, s));
        const float size = (inMenu ? 22 : 20) * s;
        const ImVec2 q = font->CalcTextSizeA(size, FLT_MAX, 0, "Settings");
        list->AddText(font, size, ImVec2((p0.x + p1.x - q.x) / 2, (p0.y + p1.y - q.y) / 2),
                      IM_COL32(255, 255, 255, 255), "Settings");
    }
    if (!shown_) return;

    // The player's interface size enlarges the panel and its text, not the Settings button above.
    const float u = s * uiScale;
    list->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 140));
    // Keeps 10 pixels free on each side: at 1280x720 with uiScale 2, the wanted 1880 x 1300 is cut
    // to 1260 x 700. The rows keep their size, so fewer fit and the list scrolls.
    const float w = std::min(kPanelW * u, width - 20), h = std::min(kPanelH * u, height - 20);
    const ImVec2 p0((width - w) / 2, (height - h) / 2), p1(p0.x + w, p0.y + h);
    list->AddRectFilled(p0, p1, IM_COL32(18, 22, 30, 245), 10 * s);
    list->AddRect(p0, p1, IM_COL32(240, 190, 60, 220), 10 * s, 0, std::max(1.0f, 2 * s));
    const float title = 30 * u, text = 18 * u;
    list->AddText(font, title, ImVec2(p0.x + 28 * u, p0.y + 16 * u), IM_COL32(240, 190, 60, 255), "Settings");
    const char* help = "Up/Down choose   Left/Right change   Enter/A toggle or bind   Esc/B back";
    list->AddText(font, 15 * u, ImVec2(p0.x + 28 * u, p1.y - 30 * u), IM_COL32(170, 176, 186, 255), help);

    rowH_ = 27 * u;
    listX0_ = p0.x + 20 * u;
    listX1_ = p1.x - 20 * u;
    listY0_ = p0.y + 62 * u;
    valueX_ = p0.x + w * 0.45f;
    // The 40 * u leaves room for the help line. At 1280x720 and uiScale 1 this is (685 - 40 - 97)
    // / 27, so 20 rows. At least one row is kept, however small the window.
    visibleRows_ = std::max(1, static_cast<int>((p1.y - 40 * u - listY0_) / rowH_));
    // Keeps one row visible above the focus, so that a section's header shows when its first row
    // is focused.
    if (focus_ < scroll_ + 1) scroll_ = std::max(0, focus_ - 1);
    // Scrolls down just far enough: with 20 visible rows and the focus on row 20, scroll_ goes
    // from 0 to 1.
    if (focus_ >= scroll_ + visibleRows_) scroll_ = focus_ - visibleRows_ + 1;
    for (int i = scroll_; i < static_cast<int>(rows_.size()) && i < scroll_ + visibleRows_; ++i) {
        const Row& r = rows_[i];
        const float y = listY0_ + (i - scroll_) * rowH_;
        if (r.kind == Kind::Header) {
            list->AddText(font, text * 1.05f, ImVec2(listX0_ + 4 * u, y + 4 * u), IM_COL32(120, 190, 255, 255),
                          r.label.c_str());
            continue;
        }
        if (i == focus_)
            list->AddRectFilled(ImVec2(listX0_, y), ImVec2(listX1_, y + rowH_ - 2 * u),
                                binding_ ? IM_COL32(120, 80, 20, 230) : IM_COL32(46, 90, 150, 220), 4 * u);
        list->AddText(font, text, ImVec2(listX0_ + 20 * u, y + 4 * u), IM_COL32(255, 255, 255, 255), r.label.c_str());
        std::string value = valueText(r);
        const std::vector<std::string> clash = conflicts(r);
        if (r.kind == Kind::Slider || r.kind == Kind::Size || r.kind == Kind::Choice) value = "< " + value + " >";
        list->AddText(font, text, ImVec2(valueX_, y + 4 * u), IM_COL32(230, 232, 236, 255), value.c_str());
        if (!clash.empty()) {
            std::string note = "also " + clash.front();
            for (size_t c = 1; c < clash.size(); ++c) note += ", " + clash[c];
            // Measured first so that the note can be right-aligned, ending 8 units before the
            // row's edge.
            const ImVec2 t = font->CalcTextSizeA(15 * u, FLT_MAX, 0, note.c_str());
            list->AddText(font, 15 * u, ImVec2(listX1_ - t.x - 8 * u, y + 6 * u), IM_COL32(255, 110, 90, 255),
                          note.c_str());
        }
    }
}

}  // namespace vex
