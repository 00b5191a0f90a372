/*
 * Builds the subtitle widgets once in Awake() and afterwards copies the engine's view into them.
 * sync() compares the view's version with the last one copied, so an unchanged frame costs one
 * comparison. Presses travel the other way: bindings made in Awake() name uiContinue() and
 * uiChooseResponse(), which only forward to the engine. A press therefore shows on screen once the
 * view's version has moved.
 */
#include "platform/conversation/ConversationPanel.h"

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/WidgetKit.h"

namespace vex {

using namespace widgetkit;

namespace {
constexpr float kResponseHeight = 50.0f;
constexpr float kResponseGap = 8.0f;
}  // namespace

void ConversationPanel::Awake() {
    Engine& e = engine();
    Canvas* canvas = Add<Canvas>(e, "ConversationCanvas", &transform(), Fill());
    canvas->sortingOrder = 40;
    canvas->raycastTarget = false;
    canvas_ = &canvas->gameObject();

    Image* back = Add<Image>(e, "SubtitleBackground", &canvas->transform(),
                             Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-160, 176}});
    back->color = Color{0.05f, 0.06f, 0.10f, 0.86f};
    // A tap anywhere on the subtitle box continues, as the button does.
    auto* backButton = back->gameObject().AddComponent<Button>();
    // The button has a rectangle of its own beside the image's on the same object; copying the
    // placement makes the pressable area match the visible box.
    backButton->anchorMin = back->anchorMin;
    backButton->anchorMax = back->anchorMax;
    backButton->pivot = back->pivot;
    backButton->anchoredPosition = back->anchoredPosition;
    backButton->sizeDelta = back->sizeDelta;
    Binding tapToContinue;
    tapToContinue.target = &gameObject();
    // Component and method are given as text, so both must match the names registered in
    // VEX_COMPONENT below.
    tapToContinue.component = "ConversationPanel";
    tapToContinue.method = "uiContinue";
    tapToContinue.targetPath = gameObject().name();
    backButton->onClick.push_back(tapToContinue);
    speaker_ = AddText(e, "SpeakerName", &back->transform(), Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-48, 34}}, "",
                       24, Color{0.98f, 0.80f, 0.35f, 1}, TextAnchor::UpperLeft);
    subtitle_ =
        AddText(e, "SubtitleText", &back->transform(), Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-90, -18}, {-228, -80}}, "",
                22, Color{1, 1, 1, 1}, TextAnchor::UpperLeft);
    continue_ = AddButton(e, "ContinueButton", &back->transform(), Place{{1, 0}, {1, 0}, {1, 0}, {-16, 14}, {170, 46}},
                          "Continue", gameObject(), "ConversationPanel", "uiContinue");

    // 58 is kResponseHeight plus kResponseGap, giving 6 * 58 = 348 for a full menu; it has to
    // follow when either constant changes.
    Widget* list = Add<Widget>(e, "Responses", &canvas->transform(),
                               Place{{1, 0}, {1, 0}, {1, 0}, {-80, 204}, {560, kMaxResponses * 58.0f}});
    list->raycastTarget = false;
    for (int i = 0; i < kMaxResponses; ++i) {
        // Passes the 0-based index to uiChooseResponse, although names count from 1: Response1
        // sends 0.
        Button* b = AddButton(e, "Response" + std::to_string(i + 1), &list->transform(),
                              Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kResponseHeight}}, "", gameObject(),
                              "ConversationPanel", "uiChooseResponse", Data(i));
        if (Text* label = LabelOf(b)) {
            label->alignment = TextAnchor::MiddleLeft;
            label->sizeDelta = Vector2(-28, 0);
        }
        responses_.emplace_back(b);
    }
    // Hidden until sync() finds an active view, which may be right away if a conversation is
    // already running.
    canvas_->SetActive(false);
    sync();
}

// Finds the box as the subtitle text's parent, so it depends on the text staying directly under
// the background.
Button* ConversationPanel::subtitleBox() const {
    Text* s = subtitle_.get();
    Transform* box = s ? s->transform().parent() : nullptr;
    return box ? box->gameObject().GetComponent<Button>() : nullptr;
}

Button* ConversationPanel::responseButton(int index) const {
    return index >= 0 && index < static_cast<int>(responses_.size()) ? responses_[index].get() : nullptr;
}

int ConversationPanel::shownResponses() const {
    int n = 0;
    for (const auto& r : responses_)
        if (r && r->gameObject().activeSelf()) ++n;
    return n;
}

void ConversationPanel::LateUpdate() { sync(); }

void ConversationPanel::sync() {
    const ConversationView& v = engine().system<ConversationEngine>().view();
    // seenVersion_ starts at -1 and the view's version at 0, so the first call gets past this
    // check.
    if (v.version == seenVersion_) return;
    seenVersion_ = v.version;
    if (GameObject* c = canvas_.get()) c->SetActive(v.active);
    if (!v.active) return;
    if (Text* s = speaker_.get()) s->text = v.speaker;
    if (Text* t = subtitle_.get()) t->text = v.text;
    if (Button* b = continue_.get()) b->gameObject().SetActive(v.continueButton);
    // Responses beyond the buttons built in Awake() are not shown.
    const int n = static_cast<int>(std::min<size_t>(v.responses.size(), responses_.size()));
    // Shown buttons stack upwards from the bottom of the list, with the last response at 0. For n
    // = 3 the offsets are 116, 58 and 0, so a short menu stays close to the subtitle box.
    for (int i = 0; i < static_cast<int>(responses_.size()); ++i) {
        Button* b = responses_[i].get();
        if (!b) continue;
        b->gameObject().SetActive(i < n);
        if (i >= n) continue;
        // The first response on top.
        b->anchoredPosition = Vector2(0, (n - 1 - i) * (kResponseHeight + kResponseGap));
        if (Text* label = LabelOf(b)) label->text = std::to_string(i + 1) + ". " + v.responses[i];
    }
}

void ConversationPanel::uiContinue() { engine().system<ConversationEngine>().Continue(); }

void ConversationPanel::uiChooseResponse(int index) { engine().system<ConversationEngine>().ChooseResponse(index); }

VEX_COMPONENT(ConversationPanel, Component) {
    t.method("uiContinue", &ConversationPanel::uiContinue);
    t.method("uiChooseResponse", &ConversationPanel::uiChooseResponse);
}

}  // namespace vex
