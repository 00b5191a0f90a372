/*
 * Runs a two-button modal prompt as a small state machine, fed with SDL events and painted through
 * an ImGui draw list. ask() opens it, handle() turns keys, clicks and pad buttons into a call of
 * answer(), which closes it, and takeQuit() hands the result over once. draw() also lays out the
 * buttons and stores their rectangles, which the hit tests in handle() read, so clicks can only
 * land after a first draw.
 */
#include "app/desktop/QuitQuestion.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

namespace vex {

namespace {
const char* const kQuitCaption = "Quit without saving";
const char* const kStayCaption = "Stay";
}  // namespace

// Starts afresh even if a question is already open: focus returns to Stay, a half-finished click
// and an untaken quit are dropped, and the delay in closedAgain() counts from `now`.
void QuitQuestion::ask(const std::string& text, double now) {
    text_ = text;
    askedAt_ = now;
    shown_ = true;
    quit_ = false;
    focus_ = Button::Stay;
    pressing_ = false;
}

// Reading clears the flag, so one choice cannot end the game twice.
bool QuitQuestion::takeQuit() {
    const bool q = quit_;
    quit_ = false;
    return q;
}

void QuitQuestion::answer(Button b) {
    shown_ = false;
    pressing_ = false;
    quit_ = b == Button::Quit;
}

// A width of 0 means the button has not been drawn yet; without that test the point 0, 0 would hit
// it. All four edges count as inside.
bool QuitQuestion::at(Button b, float x, float y) const {
    const float* r = rects_[static_cast<int>(b)];
    return r[2] > 0 && x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3];
}

// `out` needs room for four floats; they are zeros until the first draw.
void QuitQuestion::buttonRect(Button b, float out[4]) const {
    std::copy(rects_[static_cast<int>(b)], rects_[static_cast<int>(b)] + 4, out);
}

bool QuitQuestion::handle(const SDL_Event& e) {
    // The result tells the caller whether the event was consumed, not whether it answered the
    // question.
    if (!shown_) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                    answer(Button::Stay);
                    break;
                case SDLK_LEFT:
                case SDLK_RIGHT:
                case SDLK_TAB:
                    // With two buttons, either direction and Tab come to the same toggle.
                    focus_ = focus_ == Button::Stay ? Button::Quit : Button::Stay;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    answer(focus_);
                    break;
                default:
                    break;
            }
            return true;
        case SDL_MOUSEBUTTONDOWN: {
            // A button is pressed where the click started and answers where it ends on the same button.
            const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            // A press outside both buttons, or with another mouse button, cancels a click in
            // progress but is still consumed.
            pressing_ = e.button.button == SDL_BUTTON_LEFT && (at(Button::Quit, x, y) || at(Button::Stay, x, y));
            if (pressing_) pressed_ = at(Button::Quit, x, y) ? Button::Quit : Button::Stay;
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            // Releasing away from the pressed button answers nothing, so the player can drag off
            // to change their mind.
            if (pressing_ && e.button.button == SDL_BUTTON_LEFT && at(pressed_, x, y)) answer(pressed_);
            pressing_ = false;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            // The pad as in the game's menus: the D-pad moves the focus, A presses, B stays.
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    focus_ = focus_ == Button::Stay ? Button::Quit : Button::Stay;
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    answer(focus_);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    answer(Button::Stay);
                    break;
                default:
                    break;
            }
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return true;  // nothing reaches the game while asked
        default:
            return false;  // mouse moves and window events go on
    }
}

void QuitQuestion::draw(ImDrawList* list, ImFont* font, float width, float height, float mouseX, float mouseY) {
    if (!shown_) return;
    if (!font) font = ImGui::GetFont();
    // The layout is made for 1280 x 720 and follows the tighter side: 1920 x 1080 gives 1.5, while
    // 1280 x 1440 stays at 1.
    const float s = std::min(width / 1280.0f, height / 720.0f);
    const float title = 28 * s, text = 18 * s, pad = 28 * s;
    list->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 130));
    // The first line is the heading, the rest the explanation (wrapped to the box).
    const size_t cut = text_.find('\n');
    // Without a line break `cut` is npos, so the whole text becomes the heading and the body stays
    // empty.
    const std::string head = text_.substr(0, cut), body = cut == std::string::npos ? "" : text_.substr(cut + 1);
    const float w = std::min(width - 40 * s, 820 * s), wrap = w - 2 * pad;
    const ImVec2 headSize = font->CalcTextSizeA(title, FLT_MAX, wrap, head.c_str());
    const ImVec2 bodySize = font->CalcTextSizeA(text, FLT_MAX, wrap, body.c_str());
    const float buttonH = 48 * s, buttonGap = 20 * s;
    // These are the same heights and gaps that `y` steps through below; change both together or
    // the buttons leave the box.
    const float h = pad + headSize.y + 14 * s + bodySize.y + 28 * s + buttonH + pad;
    const ImVec2 p0((width - w) / 2, (height - h) / 2), p1(p0.x + w, p0.y + h);
    list->AddRectFilled(p0, p1, IM_COL32(18, 22, 30, 245), 10 * s);
    list->AddRect(p0, p1, IM_COL32(230, 80, 60, 230), 10 * s, 0, std::max(1.0f, 2 * s));
    float y = p0.y + pad;
    list->AddText(font, title, ImVec2(p0.x + pad, y), IM_COL32(255, 120, 96, 255), head.c_str(), nullptr, wrap);
    y += headSize.y + 14 * s;
    list->AddText(font, text, ImVec2(p0.x + pad, y), IM_COL32(225, 228, 235, 255), body.c_str(), nullptr, wrap);
    y += bodySize.y + 28 * s;

    // Stay on the right, where the eye ends; both the same size.
    const float buttonW = std::min((w - 2 * pad - buttonGap) / 2, 300 * s);
    // Buttons are placed from the right edge inwards. In a 1280 x 720 window the box spans x 230
    // to 1050, so `right` is 1022, Stay starts at 722 and Quit at 402, each 300 wide.
    const float right = p1.x - pad;
    const float stayX = right - buttonW, quitX = stayX - buttonGap - buttonW;
    const float places[2][4] = {{quitX, y, buttonW, buttonH}, {stayX, y, buttonW, buttonH}};
    // Rows follow the order of the Button enum, Quit then Stay. They are stored before the loop so
    // that the hover test uses this frame's layout.
    std::copy(&places[0][0], &places[0][0] + 8, &rects_[0][0]);
    for (Button b : {Button::Quit, Button::Stay}) {
        const float* r = rects_[static_cast<int>(b)];
        const ImVec2 b0(r[0], r[1]), b1(r[0] + r[2], r[1] + r[3]);
        const bool hot = at(b, mouseX, mouseY);
        const bool quit = b == Button::Quit;
        const ImU32 fill = quit ? (hot ? IM_COL32(190, 60, 48, 255) : IM_COL32(140, 44, 36, 255))
                                : (hot ? IM_COL32(60, 130, 200, 255) : IM_COL32(46, 100, 160, 255));
        list->AddRectFilled(b0, b1, fill, 6 * s);
        if (focus_ == b)
            list->AddRect(ImVec2(b0.x - 3, b0.y - 3), ImVec2(b1.x + 3, b1.y + 3), IM_COL32(255, 210, 60, 255), 8 * s, 0,
                          2);
        const char* caption = quit ? kQuitCaption : kStayCaption;
        const ImVec2 c = font->CalcTextSizeA(text, FLT_MAX, 0, caption);
        list->AddText(font, text, ImVec2((b0.x + b1.x - c.x) / 2, (b0.y + b1.y - c.y) / 2),
                      IM_COL32(255, 255, 255, 255), caption);
    }
}

}  // namespace vex
