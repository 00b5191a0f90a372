/*
 * Ties the shared ConversationEngine to the life of one scene object. Awake copies the component's
 * subtitle settings into the engine and adds a listener that raises the two bound events, Start
 * loads the listed databases and then marks the engine ready, and OnDestroy takes the listener
 * back. The engine plays by its own copy of the settings, so a change at run time has to go
 * through the setters, which write both copies.
 */
#include "platform/conversation/ConversationController.h"

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationPanel.h"
#include "platform/scene/Engine.h"

namespace vex {

ConversationEngine& ConversationController::conversations() const { return engine().system<ConversationEngine>(); }

void ConversationController::Awake() {
    ConversationEngine& c = conversations();
    c.subtitles().continueButton = continueButton;
    c.subtitles().minSubtitleSeconds = minSubtitleSeconds;
    // The lambda keeps a bare this pointer, so the id must be kept and the listener removed in
    // OnDestroy, or the engine would call into a destroyed component.
    listener_ = c.AddListener([this](ConversationEvent ev, const std::string&) {
        InvokeEvent(ev == ConversationEvent::Started ? onConversationStart : onConversationEnd);
    });
    if (buildPanel && !transform().FindChild("Dialogue Panel")) {  // a copy brings its panel along
        GameObject* panel = engine().CreateGameObject("Dialogue Panel", &transform());
        panel->setLayer(5);
        panel->AddComponent<ConversationPanel>();
    }
}

void ConversationController::Start() {
    // Every component of the scene has registered its host functions by now,
    // so the databases are checked against the complete set.
    ConversationEngine& c = conversations();
    // A refused database is logged by the engine and does not stop the loop; MarkReady still
    // follows, so queued work runs even when a file failed.
    for (const std::string& name : databases) c.LoadDatabase(name);
    c.MarkReady();
}

void ConversationController::OnDestroy() {
    // 0 means no listener was added.
    if (listener_) conversations().RemoveListener(listener_);
    listener_ = 0;
}

void ConversationController::setContinueButtonMode(ContinueButtonMode mode) {
    continueButton = mode;
    conversations().subtitles().continueButton = mode;
}

void ConversationController::setMinSubtitleSeconds(float seconds) {
    minSubtitleSeconds = seconds;
    conversations().subtitles().minSubtitleSeconds = seconds;
}

VEX_COMPONENT(ConversationController, Component) {
    t.field("databases", &ConversationController::databases);
    t.field("continueButton", &ConversationController::continueButton);
    t.field("minSubtitleSeconds", &ConversationController::minSubtitleSeconds);
    t.field("buildPanel", &ConversationController::buildPanel);
    t.field("onConversationStart", &ConversationController::onConversationStart);
    t.field("onConversationEnd", &ConversationController::onConversationEnd);
    t.method("setMinSubtitleSeconds", &ConversationController::setMinSubtitleSeconds);
}

}  // namespace vex
