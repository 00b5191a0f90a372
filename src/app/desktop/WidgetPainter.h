// Draws the widget tree over the scene with ImGui's draw lists, scaled from
// the 1280 x 720 reference screen to the window: texts, images with their
// fill amounts, buttons with their clickable state, sliders, toggles, input
// fields; then the current alert and, while an ad plays, its placeholder.
// Remembers the drawing order so a point can be hit-tested top-most first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;

class WidgetPainter {
public:
    // `font` is the UI font (nullptr: ImGui's default).
    explicit WidgetPainter(ImFont* font) : font_(font) {}
    // Frees the pictures' textures (the GL context must still be current).
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Draws everything for a window of `width` x `height` pixels. `mouseX/Y`
    // (window pixels) lights up the button under the pointer.
    void draw(Engine& engine, ImDrawList* list, float width, float height, float mouseX, float mouseY);

    // The top-most drawn widget at a reference-screen point that takes
    // touches (raycastTarget), as drawn last frame; nullptr when none.
    Widget* hit(float refX, float refY) const;
    // The control a touch on `w` acts on: w or the nearest parent that is a
    // Button, Toggle, Slider or InputField; nullptr when none.
    static Widget* controlFor(Widget* w);

    // The input field taking keyboard entry (set by a click), or null.
    Ref<InputField> focused;
    // The control held down by the pointer (drawn pressed).
    Ref<Widget> pressed;

private:
    void drawTree(Transform& t, ImDrawList* list);
    void drawWidget(Widget& w, ImDrawList* list, Button* tintedBy);
    void drawText(ImDrawList* list, const std::string& text, const ScreenRect& r, float size, const Color& color,
                  TextAnchor align, bool shadow);
    void drawAlert(Engine& engine, ImDrawList* list);
    void drawAd(Engine& engine, ImDrawList* list);
    // The texture of a picture sprite (a PNG under the assets folder, "ui/icons/heart.png"),
    // read on first use; 0 when it cannot be read (reported once).
    unsigned picture(const std::string& sprite);

    ImFont* font_;
    float sx_ = 1, sy_ = 1, width_ = 1280, height_ = 720;
    float mouseRefX_ = -1, mouseRefY_ = -1;
    double time_ = 0;
    std::vector<Ref<Widget>> order_;
    std::map<std::string, unsigned> pictures_;
};

// Text as shown: rich-text tags (<b>, <color=...>, <size=...> ...) removed.
std::string StripRichText(const std::string& text);

}  // namespace vex
