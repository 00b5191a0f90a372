// The widget painter; see WidgetPainter.h.
#include "app/desktop/WidgetPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/desktop/GlHeaders.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/Spinner.h"
#include "platform/ads/AdServices.h"
#include "platform/core/Files.h"
#include "platform/core/LogOnce.h"
#include "platform/dialogue/Alerts.h"
#include "platform/input/TouchStick.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Paints the widget tree into an ImGui draw list and remembers what it painted for hit tests. A
// draw call first sets the scale, pointer and time that the other methods read, then walks the
// root canvases through drawTree and drawWidget, and puts the alert and the ad on top. Widget
// rectangles are in reference units and become window pixels through sx_ and sy_. The order
// recorded during the walk stays until the next draw, so hit answers for the last frame painted.
// Picture textures are loaded on first use and kept until the painter is destroyed.
constexpr float kPi = 3.14159265358979f;

// Each channel is clamped and then rounded by the added half: 0.5 becomes 127.5 + 0.5 = 128.
// Callers may therefore pass colours brightened past 1.
ImU32 col(const Color& c, float alphaScale = 1.0f) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// Only red, green and blue are scaled; alpha stays, so a darker state is not a more transparent
// one.
Color shade(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

// The weights add up to 1, so white gives 1 and black 0. drawText compares the result with 0.5 to
// pick a shadow colour.
float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A sprite that names a picture file (the HUD's icons) rather than a plate colour.
bool IsPicture(const std::string& sprite) {
    // The length test keeps the subtraction from wrapping below zero and asks for at least one
    // character before the extension.
    return sprite.size() > 4 && sprite.compare(sprite.size() - 4, 4, ".png") == 0;
}

// A pie slice of `sweep` radians clockwise from `start`, split so every piece is convex.
void pie(ImDrawList* list, ImVec2 centre, float radius, float start, float sweep, ImU32 colour) {
    // PathFillConvex needs a convex outline, and a slice of more than half a turn is not. Pieces
    // of at most a quarter turn are: a sweep of 1.5 pi gives three. The minimum of 1 avoids
    // dividing by zero for an empty sweep.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2))));
    for (int i = 0; i < pieces; ++i) {
        const float a0 = start + sweep * i / pieces, a1 = start + sweep * (i + 1) / pieces;
        list->PathLineTo(centre);
        list->PathArcTo(centre, radius, a0, a1, 16);
        list->PathFillConvex(colour);
    }
}

}  // namespace

// Drops only the tags listed here, matched with their case. Any other '<' is ordinary text, so "a
// < b" comes through whole, as does a '<' that is never closed.
std::string StripRichText(const std::string& text) {
    static const char* kTags[] = {"b", "/b", "i", "/i", "color", "/color", "size", "/size", "u", "/u"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                const size_t eq = tag.find('=');
                // Cuts off the value, so "color=red" is compared as "color".
                if (eq != std::string::npos) tag.resize(eq);
                bool known = false;
                for (const char* k : kTags) known = known || tag == k;
                if (known) {
                    // Lands on the '>', and the loop's own increment steps past it.
                    i = close;
                    continue;
                }
            }
        }
        // For an unknown tag only its '<' is copied here and the scan goes on inside it, so
        // "<x<b>" still loses its "<b>" and gives "<x".
        out += text[i];
    }
    return out;
}

// The rectangle is in reference units and is scaled here, but `size` must already be in window
// pixels.
void WidgetPainter::drawText(ImDrawList* list, const std::string& raw, const ScreenRect& r, float size,
                             const Color& color, TextAnchor align, bool shadow) {
    if (raw.empty() || size <= 0.5f) return;
    const std::string text = StripRichText(raw);
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    const float scale = size / font->FontSize;
    const float x0 = r.x * sx_, y0 = r.y * sy_, w = r.width * sx_, h = r.height * sy_;
    // A box narrower than the font size still wraps at one font size, so there is room for about a
    // letter on a line.
    const float wrap = std::max(w, size);
    // Break into lines that fit the width (explicit newlines kept).
    std::vector<std::pair<const char*, const char*>> lines;
    // The line list holds pointers into `text`, which must stay unchanged until the lines are
    // painted.
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = font->CalcWordWrapPositionA(scale, s, nl, wrap);
        // When not even one character fits, one byte is taken anyway so the loop advances. On a
        // blank line `s` equals `nl`, and the minimum keeps the line empty.
        if (lineEnd == s) lineEnd = std::min(nl, s + 1);
        lines.push_back({s, lineEnd});
        s = lineEnd;
        while (s < nl && *s == ' ') ++s;
        // Steps over the newline itself: "A", two newlines and "B" give three lines, the middle
        // one empty. A newline at the very end adds no line.
        if (s == nl && nl < end) ++s;
    }
    const float lineH = size * 1.1f;
    const float total = lineH * static_cast<float>(lines.size());
    // Relies on the anchors being numbered row by row, three to a row from the top left: value 4
    // gives column 1 and row 1, centred both ways.
    const int a = static_cast<int>(align);
    const int col3 = a % 3, row3 = a / 3;
    // Text taller than its box is not cut. Centred, it spills evenly: 60 px of lines in a 40 px
    // box start 10 px above it.
    float y = row3 == 0 ? y0 : (row3 == 1 ? y0 + (h - total) * 0.5f : y0 + h - total);
    const ImU32 c = col(color);
    // Light text gets a dark shadow and dark text a fainter white one, both following the text's
    // own alpha.
    const ImU32 back = luminance(color) > 0.5f ? IM_COL32(0, 0, 0, static_cast<int>(140 * color.a))
                                               : IM_COL32(255, 255, 255, static_cast<int>(60 * color.a));
    for (auto& [ls, le] : lines) {
        const float lw = font->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x;
        const float x = col3 == 0 ? x0 : (col3 == 1 ? x0 + (w - lw) * 0.5f : x0 + w - lw);
        if (shadow)
            list->AddText(font, size, ImVec2(x + std::max(1.0f, size / 16), y + std::max(1.0f, size / 16)), back, ls,
                          le);
        list->AddText(font, size, ImVec2(x, y), c, ls, le);
        y += lineH;
    }
}

// Picks the look by the widget's dynamic type; a widget of none of these kinds paints nothing.
// `tintedBy` is the button this image serves as a plate for, or null.
void WidgetPainter::drawWidget(Widget& w, ImDrawList* list, Button* tintedBy) {
    const ScreenRect r = w.screenRect();
    const ImVec2 p0(r.x * sx_, r.y * sy_), p1((r.x + r.width) * sx_, (r.y + r.height) * sy_);
    // The smaller of the two scales keeps text and round shapes in proportion when the window is
    // stretched: at 1920 x 720 rectangles widen by 1.5 while this stays at 1 times the layout
    // scale.
    const float s = std::min(sx_, sy_) * UiLayoutScale();  // texts and edges grow with the widgets
    const bool hover = r.contains(mouseRefX_, mouseRefY_);
    // `pressed` holds the control, not its image, so a button's plate must be compared through
    // `tintedBy` as well.
    const bool down = pressed.get() == &w || (tintedBy && pressed.get() == tintedBy);

    if (auto* t = dynamic_cast<Text*>(&w)) {
        drawText(list, t->text, r, static_cast<float>(t->fontSize) * s, t->color, t->alignment, true);
    } else if (auto* img = dynamic_cast<Image*>(&w)) {
        // The special sprites apply only to free-standing images; a button's plate goes on to the
        // tinted rectangle below.
        if (img->sprite == kSpinnerSprite && !tintedBy) {
            DrawSpinner(list, p0, p1, col(img->color), SpinnerAngle(w.transform().localRotation()));
            return;
        }
        if (img->sprite == "ring" && !tintedBy) {  // an outline circle (the crosshair's target ring)
            const ImVec2 c((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
            const float thick = std::max(1.5f, 3.0f * s);
            // Half the stroke comes off the radius so that the ring stays inside its rectangle:
            // 100 px with a 3 px stroke gives 48.5.
            list->AddCircle(c, std::min(p1.x - p0.x, p1.y - p0.y) * 0.5f - thick * 0.5f, col(img->color), 40, thick);
            return;
        }
        if (IsPicture(img->sprite) && !tintedBy) {
            // A texture of 0 means the file could not be loaded; the image is then left out, with
            // no coloured plate in its place.
            if (const unsigned tex = picture(img->sprite))
                list->AddImage((ImTextureID)(intptr_t)tex, p0, p1, ImVec2(0, 0), ImVec2(1, 1), col(img->color));
            return;
        }
        Color tint = img->color;
        float rounding = img->sprite.empty() ? 0.0f : 4.0f * s;
        if (tintedBy) {
            // A disabled button takes its disabled colour and ignores the pointer. Otherwise a
            // press wins over hovering.
            Color state = tintedBy->interactable ? tintedBy->normalColor : tintedBy->disabledColor;
            if (tintedBy->interactable && down)
                state = shade(state, 0.78f);
            else if (tintedBy->interactable && hover)
                state = shade(state, 1.0f / 0.85f);
            // Brightening can pass 1: a state of 0.9 becomes about 1.06. The cap is needed here
            // because the outline further down darkens `tint` before it is packed.
            tint = Color{std::min(1.0f, tint.r * state.r), std::min(1.0f, tint.g * state.g),
                         std::min(1.0f, tint.b * state.b), tint.a * state.a};
            rounding = 6.0f * s;
            // The shadow goes in first, two units lower, so the plate covers all but its lower
            // edge.
            list->AddRectFilled(ImVec2(p0.x, p0.y + 2 * s), ImVec2(p1.x, p1.y + 2 * s),
                                IM_COL32(0, 0, 0, static_cast<int>(70 * tint.a)), rounding);
        }
        const ImU32 c = col(tint);
        if (img->type != ImageType::Filled) {
            list->AddRectFilled(p0, p1, c, rounding);
        } else {
            const float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
            // Leaves the method, so an empty fill gets no outline either.
            if (f <= 0) return;
            switch (img->fillMethod) {
                case FillMethod::Horizontal:
                    list->AddRectFilled(p0, ImVec2(p0.x + (p1.x - p0.x) * f, p1.y), c, rounding);
                    break;
                case FillMethod::Vertical:
                    // Grows upwards from the bottom edge: a fill of 0.25 in a 100 px box covers
                    // the lowest 25 px.
                    list->AddRectFilled(ImVec2(p0.x, p1.y - (p1.y - p0.y) * f), p1, c, rounding);
                    break;
                default: {
                    // Radial fills: clockwise from the top (360), over the top from the left (180),
                    // from the top edge around the bottom-left corner (90).
                    list->PushClipRect(p0, p1, true);
                    // The full diagonal as radius reaches past every corner from any of the three
                    // centres, and the clip rectangle trims the slice to the box. Screen y points
                    // down, so angles grow clockwise and -pi/2 is the top: a Radial360 fill of
                    // 0.25 covers the top right quarter.
                    const float diag = std::hypot(p1.x - p0.x, p1.y - p0.y);
                    if (img->fillMethod == FillMethod::Radial360)
                        pie(list, ImVec2((p0.x + p1.x) / 2, (p0.y + p1.y) / 2), diag, -kPi / 2, 2 * kPi * f, c);
                    else if (img->fillMethod == FillMethod::Radial180)
                        pie(list, ImVec2((p0.x + p1.x) / 2, p1.y), diag, -kPi, kPi * f, c);
                    else
                        pie(list, ImVec2(p0.x, p1.y), diag, -kPi / 2, kPi / 2 * f, c);
                    list->PopClipRect();
                }
            }
        }
        if (tintedBy) list->AddRect(p0, p1, col(shade(tint, 0.55f), 0.8f), rounding, 0, std::max(1.0f, s));
    } else if (auto* b = dynamic_cast<Button*>(&w)) {
        // A button gets here only when its object has no enabled image; otherwise drawTree passes
        // it over.
        Color fill = b->interactable ? b->normalColor : b->disabledColor;
        if (b->interactable && down)
            fill = shade(fill, 0.78f);
        else if (b->interactable && hover)
            fill = shade(fill, 0.92f);
        const float rounding = 6.0f * s;
        list->AddRectFilled(ImVec2(p0.x, p0.y + 2 * s), ImVec2(p1.x, p1.y + 2 * s),
                            IM_COL32(0, 0, 0, static_cast<int>(70 * fill.a)), rounding);
        list->AddRectFilled(p0, p1, col(fill), rounding);
        list->AddRect(p0, p1, col(shade(fill, 0.6f), b->interactable ? 0.9f : 0.4f), rounding, 0, std::max(1.0f, s));
    } else if (auto* sl = dynamic_cast<Slider*>(&w)) {
        const float span = sl->maxValue - sl->minValue;
        // An empty or reversed range puts the handle at the left end instead of dividing by zero.
        // From 0 to 10, a value of 2.5 gives 0.25.
        const float f = span > 0 ? std::clamp((sl->value() - sl->minValue) / span, 0.0f, 1.0f) : 0.0f;
        const float cy = (p0.y + p1.y) / 2, th = std::max(3.0f, (p1.y - p0.y) * 0.28f);
        const float alpha = sl->interactable ? 1.0f : 0.5f;
        list->AddRectFilled(ImVec2(p0.x, cy - th / 2), ImVec2(p1.x, cy + th / 2),
                            IM_COL32(60, 64, 72, static_cast<int>(200 * alpha)), th / 2);
        const float hx = p0.x + (p1.x - p0.x) * f;
        list->AddRectFilled(ImVec2(p0.x, cy - th / 2), ImVec2(hx, cy + th / 2),
                            IM_COL32(70, 160, 230, static_cast<int>(255 * alpha)), th / 2);
        const float radius = std::max(5.0f, (p1.y - p0.y) * 0.45f);
        list->AddCircleFilled(ImVec2(hx, cy), radius, IM_COL32(245, 245, 245, static_cast<int>(255 * alpha)), 24);
        list->AddCircle(ImVec2(hx, cy), radius, IM_COL32(40, 40, 48, static_cast<int>(200 * alpha)), 24,
                        std::max(1.0f, s));
    } else if (auto* tg = dynamic_cast<Toggle*>(&w)) {
        // The box is as tall as the widget up to 26 scaled units, sits at the left edge and is
        // centred vertically.
        const float box = std::min(p1.y - p0.y, 26.0f * s);
        const ImVec2 b0(p0.x, (p0.y + p1.y - box) / 2), b1(p0.x + box, (p0.y + p1.y + box) / 2);
        const float alpha = tg->interactable ? 1.0f : 0.5f;
        list->AddRectFilled(b0, b1, IM_COL32(250, 250, 250, static_cast<int>(255 * alpha)), 3 * s);
        list->AddRect(b0, b1, IM_COL32(50, 50, 60, static_cast<int>(255 * alpha)), 3 * s, 0, std::max(1.0f, 1.5f * s));
        if (tg->isOn()) {
            // The corners of the tick are fractions of the box, so it grows with it.
            const ImVec2 pts[3] = {ImVec2(b0.x + box * 0.2f, b0.y + box * 0.52f),
                                   ImVec2(b0.x + box * 0.42f, b0.y + box * 0.75f),
                                   ImVec2(b0.x + box * 0.8f, b0.y + box * 0.25f)};
            list->AddPolyline(pts, 3, IM_COL32(30, 140, 70, static_cast<int>(255 * alpha)), 0,
                              std::max(2.0f, box * 0.14f));
        }
    } else if (auto* stick = dynamic_cast<TouchStick*>(&w)) {
        // A ring for the stick's reach and a knob where it points (keys and pads move it too).
        const ImVec2 c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
        const Vector2 axes = TouchStick::Read(stick->engine(), stick->axesName);
        const float reach = stick->radius * s;
        list->AddCircleFilled(c, reach, IM_COL32(20, 24, 32, 70), 48);
        list->AddCircle(c, reach, IM_COL32(255, 255, 255, 110), 48, std::max(1.5f, 2 * s));
        // Stick axes point up and screen y points down, hence the minus: axes (0, 1) put the knob
        // at the top of the ring.
        const ImVec2 knob(c.x + axes.x * reach, c.y - axes.y * reach);
        list->AddCircleFilled(knob, reach * 0.38f, IM_COL32(245, 245, 250, stick->held() ? 220 : 160), 32);
    } else if (auto* in = dynamic_cast<InputField*>(&w)) {
        const bool focus = focused.get() == in;
        list->AddRectFilled(p0, p1, IM_COL32(252, 252, 252, in->interactable ? 235 : 150), 4 * s);
        list->AddRect(p0, p1, focus ? IM_COL32(60, 140, 230, 255) : IM_COL32(90, 90, 100, 200), 4 * s, 0,
                      std::max(1.0f, (focus ? 2.0f : 1.0f) * s));
        // The margins are in reference units because drawText scales the rectangle, while the font
        // size below is already in pixels.
        const ScreenRect inner{r.x + 8, r.y, r.width - 16, r.height};
        const float size = std::min(r.height * 0.55f, 24.0f) * s;
        std::string shown = in->password ? std::string(in->text.size(), '*') : in->text;
        // The cursor shows for the first 0.55 s of each second. In an empty field with the focus
        // it therefore takes turns with the placeholder.
        if (focus && std::fmod(time_, 1.0) < 0.55) shown += "|";
        if (shown.empty())
            drawText(list, in->placeholder, inner, size, Color{0.5f, 0.5f, 0.55f, 1}, TextAnchor::MiddleLeft, false);
        else
            drawText(list, shown, inner, size, Color{0.1f, 0.1f, 0.12f, 1}, TextAnchor::MiddleLeft, false);
    }
}

WidgetPainter::~WidgetPainter() {
    // An entry of 0 is a picture that failed to load and has no texture to free.
    for (const auto& [name, tex] : pictures_)
        if (tex) glDeleteTextures(1, &tex);
}

unsigned WidgetPainter::picture(const std::string& sprite) {
    if (auto it = pictures_.find(sprite); it != pictures_.end()) return it->second;
    // The entry exists, as 0, before loading starts, so a failed picture is found by the lookup
    // above and not read again each frame. The reference stays valid because map nodes do not
    // move.
    unsigned& tex = pictures_[sprite];
    std::string error = "the file cannot be read";
    RgbImage image;
    // Such names are refused before a file is opened. front() needs a non-empty name, which
    // IsPicture has checked for the caller.
    if (sprite.find("..") != std::string::npos || sprite.front() == '/') {
        error = "a picture is named by a path inside the assets folder";
    } else if (auto bytes = Files::Read(Files::Join(Files::AssetsDir(), sprite))) {
        if (DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), image, &error)) {
            const size_t n = static_cast<size_t>(image.width) * image.height;
            std::vector<uint8_t> rgba(n * 4);
            for (size_t i = 0; i < n; ++i) {
                // Colour and alpha arrive as separate arrays and are interleaved here: pixel 2
                // takes colour bytes 6 to 8 and writes bytes 8 to 11. Without an alpha array the
                // picture is opaque.
                std::memcpy(&rgba[i * 4], &image.pixels[i * 3], 3);
                rgba[i * 4 + 3] = image.alpha.empty() ? 255 : image.alpha[i];
            }
            // The current binding is put back after the upload, so loading in the middle of a
            // frame does not change the texture that other GL code has bound.
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            // This filter needs the full mipmap chain generated below; without it the texture
            // would be incomplete and would not sample properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        }
    }
    if (!tex) LogOnce("UI: picture " + sprite + ": " + error + "; it is not drawn");
    return tex;
}

// Goes depth first and paints an object before its children, so children lie on top and later
// siblings cover earlier ones. An inactive object or a disabled canvas hides its whole subtree.
void WidgetPainter::drawTree(Transform& t, ImDrawList* list) {
    GameObject& o = t.gameObject();
    if (!o.activeSelf()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    const std::vector<Widget*> widgets = o.GetComponents<Widget>();
    // One entry per object, its first widget, recorded whether or not it is enabled; hit checks
    // visibility itself.
    if (!widgets.empty()) order_.emplace_back(widgets.front());
    // A button drawn through its image tints that image by its state instead of drawing its own plate.
    Button* button = nullptr;
    Image* image = nullptr;
    for (Widget* w : widgets) {
        if (!button) button = dynamic_cast<Button*>(w);
        // Only an enabled image can stand in for the button. With the image disabled, the button
        // paints its own plate.
        if (!image && w->enabled()) image = dynamic_cast<Image*>(w);
    }
    for (Widget* w : widgets) {
        if (!w->enabled()) continue;
        if (image && w == button) continue;
        // Only the first enabled image carries the button's state; other images on the object keep
        // their own look.
        drawWidget(*w, list, image && w == image ? button : nullptr);
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* child = t.GetChild(i)) drawTree(*child, list);
}

// Paints the current alert as a framed box centred across the window, 96 reference units from the
// top.
void WidgetPainter::drawAlert(Engine& engine, ImDrawList* list) {
    Alerts* alerts = engine.findSystem<Alerts>();
    if (!alerts || alerts->current().empty()) return;
    const float s = std::min(sx_, sy_);
    const float size = 26.0f * s;
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    const std::string text = StripRichText(alerts->current());
    const float wrap = 760.0f * sx_;
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
    const float pad = 18 * s;
    // The box is the wrapped text plus padding on both sides: at scale 1, text of 300 x 30 gives
    // 336 x 66.
    const float w = std::min(wrap, ts.x) + 2 * pad, h = ts.y + 2 * pad;
    const float x = (width_ - w) / 2, y = 96 * sy_;
    // Fades out over its last half second.
    const float fade = std::clamp(alerts->remaining() / 0.5f, 0.0f, 1.0f);
    list->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(16, 18, 26, static_cast<int>(215 * fade)), 10 * s);
    list->AddRect(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(240, 200, 90, static_cast<int>(230 * fade)), 10 * s, 0,
                  2 * s);
    list->AddText(font, size, ImVec2(x + pad, y + pad), IM_COL32(255, 255, 255, static_cast<int>(255 * fade)),
                  text.c_str(), nullptr, wrap);
}

// Covers the whole window while an ad is showing. It must be painted last to hide the widgets and
// the alert.
void WidgetPainter::drawAd(Engine& engine, ImDrawList* list) {
    AdServices* ads = engine.findSystem<AdServices>();
    if (!ads || !ads->screen().showing) return;
    const AdScreen& ad = ads->screen();
    const float s = std::min(sx_, sy_);
    list->AddRectFilled(ImVec2(0, 0), ImVec2(width_, height_), IM_COL32(10, 12, 20, 240));
    const ScreenRect whole{0, 0, kReferenceWidth, kReferenceHeight};
    drawText(list, ad.kind == "video" ? "Video advertisement" : "Advertisement", ScreenRect{0, 250, 1280, 80}, 54 * s,
             Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    drawText(list, "Placeholder for " + ad.id, ScreenRect{0, 340, 1280, 40}, 22 * s, Color{0.7f, 0.75f, 0.85f, 1},
             TextAnchor::MiddleCenter, false);
    // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is up.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.secondsLeft)));
    drawText(list, "Closes in " + std::to_string(left) + " s", ScreenRect{0, 400, 1280, 40}, 24 * s,
             Color{0.95f, 0.8f, 0.35f, 1}, TextAnchor::MiddleCenter, false);
    (void)whole;
}

// Sets the per-frame state before anything is painted, as the methods it calls read the scales,
// the pointer and the clock from members.
void WidgetPainter::draw(Engine& engine, ImDrawList* list, float width, float height, float mouseX, float mouseY) {
    width_ = width;
    height_ = height;
    sx_ = width / kReferenceWidth;
    sy_ = height / kReferenceHeight;
    // Widget rectangles are in reference units, so the pointer is converted once here: x 960 in a
    // 1920 px window becomes 640.
    mouseRefX_ = mouseX / sx_;
    mouseRefY_ = mouseY / sy_;
    time_ = engine.time().unscaledTime;
    order_.clear();

    // Root canvases in sorting order (stable: scene order breaks ties).
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        bool nested = false;
        // A canvas below another one is painted during its ancestor's walk; listing it here too
        // would paint it twice.
        for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
            nested = p->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) drawTree(c->transform(), list);

    // Neither of these adds to order_, so hit can return only widgets of the tree.
    drawAlert(engine, list);
    drawAd(engine, list);
}

// Walks the recorded order backwards, so what was painted last is found first. Empty handles are
// skipped, and so are canvases, which would otherwise catch points that no real widget covers.
Widget* WidgetPainter::hit(float refX, float refY) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Widget* w = it->get();
        if (!w || !w->raycastTarget || !w->visible() || dynamic_cast<Canvas*>(w)) continue;
        if (w->screenRect().contains(refX, refY)) return w;
    }
    return nullptr;
}

// Climbs from the widget's own object, so a touch on a label inside a button finds the button.
// Null gives null. Whether the control is interactable is not checked here; that is left to the
// caller.
Widget* WidgetPainter::controlFor(Widget* w) {
    for (Transform* t = w ? &w->transform() : nullptr; t; t = t->parent()) {
        Widget* c = t->gameObject().GetComponent<Widget>();
        if (dynamic_cast<Button*>(c) || dynamic_cast<Toggle*>(c) || dynamic_cast<Slider*>(c) ||
            dynamic_cast<InputField*>(c))
            return c;
    }
    return nullptr;
}

}  // namespace vex
