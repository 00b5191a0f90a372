// Touches on widgets: which widget is on top, what each control does with a
// tap or drag, and which touches are left to the game.
#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"
#include "platform/input/UiInput.h"

namespace vex {
namespace {

class UiTestListener : public Component {
public:
    int clicks = 0;
    std::string edited;
    void hit() { ++clicks; }
    void endEdit(std::string s) { edited = s; }
};
VEX_COMPONENT(UiTestListener, Component) {
    t.method("hit", &UiTestListener::hit);
    t.method("endEdit", &UiTestListener::endEdit);
}

class UiInputTest : public ::testing::Test {
protected:
    Engine engine;
    Input& in = engine.system<Input>();
    UiInput& ui = engine.system<UiInput>();
    UiTestListener* listener = engine.CreateGameObject("Listener")->AddComponent<UiTestListener>();

    Canvas& canvas(const std::string& name, int sortingOrder) {
        auto* c = engine.CreateGameObject(name)->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return *c;
    }
    // A widget centred at `centre` (reference pixels, top-left origin) of a root canvas.
    template <class W>
    W& widget(Component& parent, const std::string& name, Vector2 centre, Vector2 size = Vector2(100, 100)) {
        GameObject* o = engine.CreateGameObject(name, &parent.transform());
        W* w = o->AddComponent<W>();
        const ScreenRect pr = static_cast<Widget&>(*parent.gameObject().GetComponent<Widget>()).screenRect();
        w->anchorMin = w->anchorMax = Vector2(0, 0);
        w->anchoredPosition = Vector2(centre.x - pr.x, (pr.y + pr.height) - centre.y);
        w->sizeDelta = size;
        return *w;
    }
    Binding call(const std::string& method) {
        Binding b;
        b.target = &listener->gameObject();
        b.component = "UiTestListener";
        b.method = method;
        return b;
    }
    void tap(int finger, Vector2 down, Vector2 up) {
        in.PointerDown(finger, down);
        engine.Frame();
        in.PointerUp(finger, up);
        engine.Frame();
    }
    std::string hitName(Vector2 p) {
        Widget* w = ui.HitTest(p);
        return w ? w->gameObject().name() : "";
    }
};

TEST_F(UiInputTest, TopMostWidgetWinsTheHit) {
    Canvas& front = canvas("Front", 5);  // created first, drawn last
    Canvas& back = canvas("Back", 0);
    auto& panel = widget<Image>(back, "Panel", Vector2(300, 300), Vector2(400, 400));
    widget<Image>(panel, "Child", Vector2(200, 200));
    widget<Image>(back, "LaterSibling", Vector2(450, 450));
    widget<Image>(front, "FrontImage", Vector2(450, 200));
    widget<Image>(back, "Hidden", Vector2(150, 450)).gameObject().SetActive(false);
    widget<Image>(back, "NoRays", Vector2(450, 300)).raycastTarget = false;
    Canvas& off = canvas("Off", 9);
    widget<Image>(off, "OffImage", Vector2(300, 300));
    off.setEnabled(false);

    const struct {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{300, 300}, "Panel"},         // only the panel
        {{200, 200}, "Child"},         // a child is drawn over its parent
        {{450, 450}, "LaterSibling"},  // a later sibling over the earlier one
        {{450, 200}, "FrontImage"},    // a higher sorting order over anything
        {{150, 450}, "Panel"},         // inactive widgets take no touches
        {{450, 300}, "Panel"},         // nor those that do not take rays
        {{900, 600}, ""},              // nothing there; disabled canvas hides its widgets
    };
    for (const auto& c : cases) EXPECT_EQ(hitName(c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST_F(UiInputTest, TapPressesTheButtonItBeganAndEndedOn) {
    Canvas& c = canvas("Canvas", 0);
    auto& button = widget<Button>(c, "Button", Vector2(200, 200));
    button.onClick.push_back(call("hit"));
    widget<Text>(button, "Label", Vector2(200, 200), Vector2(60, 20));  // the label passes the touch to the button
    widget<Button>(c, "Other", Vector2(400, 200));

    in.PointerDown(0, Vector2(200, 200));
    engine.Frame();
    EXPECT_TRUE(ui.held(&button));
    EXPECT_EQ(listener->clicks, 0);  // pressed on lifting, not on touching
    in.PointerUp(0, Vector2(210, 205));
    engine.Frame();
    EXPECT_FALSE(ui.held(&button));
    EXPECT_EQ(listener->clicks, 1);
    EXPECT_EQ(in.touchCount(), 0);  // the button's touch is not the game's

    tap(0, Vector2(200, 200), Vector2(400, 200));  // lifted over another button
    tap(0, Vector2(400, 200), Vector2(200, 200));  // began elsewhere
    EXPECT_EQ(listener->clicks, 1);

    in.PointerDown(1, Vector2(200, 200));
    engine.Frame();
    in.PointerCancel(1);
    engine.Frame();
    EXPECT_EQ(listener->clicks, 1);

    button.interactable = false;  // not clickable: swallows the touch, does nothing
    in.PointerDown(0, Vector2(200, 200));
    engine.Frame();
    EXPECT_EQ(in.touchCount(), 0);
    in.PointerUp(0, Vector2(200, 200));
    engine.Frame();
    EXPECT_EQ(listener->clicks, 1);

    in.PointerDown(2, Vector2(900, 500));  // off every widget: the game's
    engine.Frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
}

TEST_F(UiInputTest, SliderFollowsTheDragAndToggleFlipsOnTap) {
    Canvas& c = canvas("Canvas", 0);
    auto& slider = widget<Slider>(c, "Slider", Vector2(300, 100), Vector2(200, 20));  // x 200..400
    slider.minValue = 0;
    slider.maxValue = 10;
    in.PointerDown(0, Vector2(250, 100));
    engine.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    in.PointerMove(0, Vector2(600, 300));  // beyond the end: clamped, still dragging
    engine.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    in.PointerUp(0, Vector2(200, 300));
    engine.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);

    auto& toggle = widget<Toggle>(c, "Toggle", Vector2(300, 300));
    tap(0, Vector2(300, 300), Vector2(300, 300));
    EXPECT_TRUE(toggle.isOn());
    tap(0, Vector2(300, 300), Vector2(300, 300));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(UiInputTest, InputFieldTakesTypedTextUntilEditingEnds) {
    Canvas& c = canvas("Canvas", 0);
    auto& field = widget<InputField>(c, "Field", Vector2(300, 300), Vector2(200, 40));
    field.onEndEdit.push_back(call("endEdit"));
    in.TypeText("lost");  // nothing focused yet
    tap(0, Vector2(300, 300), Vector2(300, 300));
    ASSERT_EQ(ui.focused(), &field);
    in.TypeText("Kir\xC3\xA9l\n");  // control characters are dropped
    EXPECT_EQ(field.text, "Kir\xC3\xA9l");
    in.Backspace();
    in.Backspace();  // one whole two-byte character
    EXPECT_EQ(field.text, "Kir");
    in.SubmitText();
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_EQ(listener->edited, "Kir");

    tap(0, Vector2(300, 300), Vector2(300, 300));
    in.TypeText("o");
    tap(1, Vector2(900, 600), Vector2(900, 600));  // a touch elsewhere ends the editing
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_EQ(listener->edited, "Kiro");
}

TEST_F(UiInputTest, StickFollowsItsFingerUntilReleased) {
    Canvas& c = canvas("Canvas", 0);
    auto& stick = widget<TouchStick>(c, "MobileJoystick", Vector2(200, 500), Vector2(200, 200));
    stick.radius = 100;
    EXPECT_EQ(TouchStick::Find(engine, "Movement"), &stick);
    EXPECT_EQ(TouchStick::Find(engine, "Camera"), nullptr);

    in.PointerDown(4, Vector2(250, 500));
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(0.5f, 0));
    EXPECT_EQ(in.touchCount(), 0);
    in.PointerMove(4, Vector2(200, 100));  // far above, off the widget: still followed, at most length 1
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(0, 1));
    EXPECT_FLOAT_EQ(stick.GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(stick.GetAxis(0), 0.0f);

    stick.Release();  // the game lets go of it: later drags of that finger do nothing
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    in.PointerMove(4, Vector2(300, 500));
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    in.PointerUp(4, Vector2(300, 500));
    engine.Frame();

    in.PointerDown(5, Vector2(150, 500));
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(-0.5f, 0));
    in.PointerUp(5, Vector2(150, 500));  // lifting centres it
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(0, 0));

    in.PointerDown(6, Vector2(250, 500));
    engine.Frame();
    stick.setEnabled(false);  // a switched-off stick reads nothing
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    stick.setEnabled(true);
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
}

TEST_F(UiInputTest, OverrideMovesTheStickAndAReleaseHoldsItBackAStep) {
    Canvas& c = canvas("Canvas", 0);
    auto& stick = widget<TouchStick>(c, "MobileJoystick", Vector2(200, 500), Vector2(200, 200));
    in.SetStickOverride("Movement", Vector2(0, 1));
    EXPECT_EQ(stick.axes(), Vector2(0, 1));

    // Released (as the game does every physics step while the player sits):
    // the override reads zero through the next step, then counts again.
    stick.Release();
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    engine.Frame(0.02f);
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    in.SetStickOverride("Movement", Vector2(0, 1));  // the same value does not end the release
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
    engine.Frame(0.02f);
    EXPECT_EQ(stick.axes(), Vector2(0, 1));
    stick.Release();
    in.SetStickOverride("Movement", Vector2(1, 0));  // a new value does
    EXPECT_EQ(stick.axes(), Vector2(1, 0));

    in.PointerDown(0, Vector2(200, 450));  // a finger on the stick beats the override
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(0, 0.5f));
    in.PointerUp(0, Vector2(200, 450));
    engine.Frame();
    EXPECT_EQ(stick.axes(), Vector2(1, 0));
    in.ClearStickOverride("Movement");
    EXPECT_EQ(stick.axes(), Vector2(0, 0));
}

}  // namespace
}  // namespace vex
