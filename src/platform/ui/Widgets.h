// UI widgets as components in the object tree, laid out on a 1280 x 720
// reference screen. Each widget object carries one Widget-derived component
// with its rectangle (anchors, pivot, position, size), like a rect transform.
// Drawing and touch hit-testing are done by the front ends and the UI system.
#pragma once

#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/content/TextAnchor.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

// Reference screen the content is authored for.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

// The interface size: widgets are laid out on a screen of the reference size divided by it and
// then scaled up by it, so they are drawn that much bigger while those anchored to an edge or a
// corner stay there. Rectangles stay in reference pixels, so drawing and touch hit-testing agree.
// 1 unless a front end sets it (the window, from the player's interface size; 0.5 to 3).
float UiLayoutScale();
void SetUiLayoutScale(float scale);

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // reference pixels, origin top-left
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// A rectangle within its parent widget (or the screen): anchors and pivot in
// 0..1 of the parent (0,0 = bottom-left, as authored), position of the pivot
// relative to the anchors, size added to the anchor span.
class Widget : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 30};
    bool raycastTarget = true;  // takes part in touch hit-testing

    // Rectangle on the reference screen, top-left origin (parents included).
    // On an object with several widgets all share the first one's rectangle.
    ScreenRect screenRect() const;
    // The same rectangle on the layout screen (reference size / UiLayoutScale()).
    ScreenRect layoutRect() const;
    // Shown: active, enabled and every Canvas above enabled.
    bool visible() const;
};

// Root of a widget tree; disabling it hides everything below.
class Canvas : public Widget {
public:
    int sortingOrder = 0;
};

class Text : public Widget {
public:
    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1.0f};
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <>
struct EnumNames<ImageType> {
    static std::vector<std::string> names() { return {"Simple", "Sliced", "Tiled", "Filled"}; }
};
template <>
struct EnumNames<FillMethod> {
    static std::vector<std::string> names() { return {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}; }
};

class Image : public Widget {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // sprite or texture name; the front end maps it to a colour or picture
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1, used when type is Filled
    void setFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

class Button : public Widget {
public:
    bool interactable = true;  // the game's "clickable" flag
    Event onClick;
    Color normalColor{1, 1, 1, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Presses the button as a tap would: calls onClick when interactable and shown.
    void Press();
};

class Slider : public Widget {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Event onValueChanged;  // called with the new value
    float value() const { return value_; }
    // Sets the value (clamped); calls onValueChanged when it changed and notify is set.
    void setValue(float v, bool notify = true);
    float value_ = 0.0f;
};

class Toggle : public Widget {
public:
    bool interactable = true;
    Event onValueChanged;  // called with the new state
    bool isOn() const { return isOn_; }
    void setIsOn(bool on, bool notify = true);
    bool isOn_ = false;
};

class InputField : public Widget {
public:
    std::string text;
    std::string placeholder;
    bool interactable = true;
    bool password = false;  // shown as stars
    Event onEndEdit;
};

}  // namespace vex
