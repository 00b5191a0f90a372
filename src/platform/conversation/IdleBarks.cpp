/*
 * Keeps a wait-then-speak loop going while the component is enabled and writes its lines into a
 * child text object. Enabling starts the loop, which calls BarkNow after each random pause;
 * BarkNow asks the conversation engine for a line, shows it and starts a routine that clears it.
 * Two counters tell a routine waking from its wait whether something newer has replaced it.
 */
#include "platform/conversation/IdleBarks.h"

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Random.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace vex {

void IdleBarks::Awake() {
    // A copy of a barking object brings its text along.
    if (Transform* existing = transform().Find("BarkText")) {
        textObject_ = &existing->gameObject();
        return;
    }
    GameObject* o = engine().CreateGameObject("BarkText", &transform());
    o->transform().setLocalPosition(Vector3(0, height, 0));
    auto* t = o->AddComponent<TextMesh>();
    t->characterSize = 0.18f;
    t->fontSize = 10;
    t->color = Color{1.0f, 0.95f, 0.75f, 1.0f};
    t->anchor = TextAnchor::LowerCenter;
    textObject_ = o;
}

// Null when there is no text object or it carries no TextMesh, so callers check before use.
TextMesh* IdleBarks::text() const {
    GameObject* o = textObject_.get();
    return o ? o->GetComponent<TextMesh>() : nullptr;
}

void IdleBarks::OnEnable() {
    // Disabling does not stop routines, so an older loop ends by its generation.
    StartCoroutine(barkLoop(++generation_));
}

void IdleBarks::OnDisable() {
    // Makes a loop still waiting stale, so it ends at its next check.
    ++generation_;
    if (TextMesh* t = text()) t->text.clear();
}

Routine IdleBarks::barkLoop(int generation) {
    while (generation == generation_) {
        // Ordering the two fields keeps the range valid when they are set the wrong way round: 12
        // and 6 still draw from 6 to 12.
        const float lo = std::min(minSeconds, maxSeconds), hi = std::max(minSeconds, maxSeconds);
        co_await WaitSeconds(Random::Range(lo, hi));
        if (generation != generation_ || !isActiveAndEnabled()) co_return;
        BarkNow();
    }
}

bool IdleBarks::BarkNow() {
    ConversationEngine& c = engine().system<ConversationEngine>();
    if (c.isConversationActive()) return false;
    std::string speaker, line;
    if (!c.Bark(conversation, speaker, line)) return false;
    if (TextMesh* t = text()) t->text = line;
    StartCoroutine(hideAfter(showSeconds, ++lines_));
    return true;
}

Routine IdleBarks::hideAfter(float seconds, int line) {
    co_await WaitSeconds(seconds);
    // With two barks 2 seconds apart and showSeconds at 3.5, the first routine wakes holding 1
    // while lines_ is 2, and leaves the newer line alone.
    if (line == lines_)
        if (TextMesh* t = text()) t->text.clear();
}

std::string IdleBarks::currentLine() const {
    TextMesh* t = text();
    return t ? t->text : std::string();
}

VEX_COMPONENT(IdleBarks, Component) {
    t.field("conversation", &IdleBarks::conversation);
    t.field("minSeconds", &IdleBarks::minSeconds);
    t.field("maxSeconds", &IdleBarks::maxSeconds);
    t.field("showSeconds", &IdleBarks::showSeconds);
    t.field("height", &IdleBarks::height);
    t.method("BarkNow", &IdleBarks::BarkNow);
}

}  // namespace vex
