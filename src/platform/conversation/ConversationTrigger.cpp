/*
 * Enters the trigger in the engine's list of enabled triggers and, when startOnEnable is set,
 * plays its conversation. Both the automatic start and the check for a missing conversation go
 * through WhenReady(), because before the databases are loaded each title would look missing.
 * Play() can also be called directly and does not wait.
 */
#include "platform/conversation/ConversationTrigger.h"

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vex {

void ConversationTrigger::OnEnable() {
    engine().system<ConversationEngine>().triggerEnabled(this, true);
    if (!startOnEnable) return;
    Ref<ConversationTrigger> self(this);
    // The work may run much later, so it holds a Ref and checks again: by then the trigger may be
    // destroyed or disabled.
    engine().system<ConversationEngine>().WhenReady([self] {
        if (ConversationTrigger* t = self.get(); t && t->isActiveAndEnabled()) t->Play();
    });
}

void ConversationTrigger::OnDisable() {
    if (auto* c = engine().findSystem<ConversationEngine>()) c->triggerEnabled(this, false);
}

// The engine keeps plain pointers to triggers, so a destroyed one must leave the list even if
// OnDisable() has already removed it.
void ConversationTrigger::OnDestroy() {
    if (auto* c = engine().findSystem<ConversationEngine>()) c->triggerEnabled(this, false);
}

void ConversationTrigger::Awake() {
    // An empty slot (a template's, filled per scene) is not a fault until it is played.
    if (conversation.empty()) return;
    Ref<ConversationTrigger> self(this);
    engine().system<ConversationEngine>().WhenReady([self] {
        if (ConversationTrigger* t = self.get(); t && !t->hasSomethingToPlay()) t->reportNothingToPlay();
    });
}

void ConversationTrigger::reportNothingToPlay() const {
    Log::Line("Conversation trigger on '" + gameObject().name() + "' has nothing to play ('" + conversation +
              "' is not in a loaded database)");
}

bool ConversationTrigger::hasSomethingToPlay() const {
    return engine().system<ConversationEngine>().HasConversation(conversation);
}

bool ConversationTrigger::Play() {
    ConversationEngine& c = engine().system<ConversationEngine>();
    if (!c.HasConversation(conversation)) {
        reportNothingToPlay();
        return false;
    }
    // Without a conversant this object takes that side; a missing actor is passed on as null.
    GameObject* other = conversant ? conversant.get() : &gameObject();
    return c.StartConversation(conversation, actor.get(), other);
}

VEX_COMPONENT(ConversationTrigger, Component) {
    t.field("conversation", &ConversationTrigger::conversation);
    t.field("actor", &ConversationTrigger::actor);
    t.field("conversant", &ConversationTrigger::conversant);
    t.field("startOnEnable", &ConversationTrigger::startOnEnable);
    t.method("Play", &ConversationTrigger::Play);
}

}  // namespace vex
