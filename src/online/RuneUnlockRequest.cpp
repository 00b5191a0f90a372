// The rune unlock post and its reply handling.
#include "online/RuneUnlockRequest.h"

#include "online/OnlineShared.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/dialogue/Alerts.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"

namespace vex {

VEX_COMPONENT(RuneUnlockRequest, Component) {
    t.field("inputFieldUsername", &RuneUnlockRequest::inputFieldUsername);
    t.field("inputFieldPassword", &RuneUnlockRequest::inputFieldPassword);
    t.field("onReplied", &RuneUnlockRequest::onReplied);
    t.method("trackStats", &RuneUnlockRequest::trackStats);
}

void RuneUnlockRequest::trackStats(const std::string& runeType) {
    const std::string url = online::Endpoint("URL_AI");
    if (!Web::IsHttpsOrLoopback(url)) {
        // The account password must not cross the network in the clear.
        Log::Line("Rune request not sent: URL_AI is neither https nor a loopback address");
        Alerts::Show(engine(), "The rune service is not secure (https needed)\nYOUR PASSWORD WAS NOT SENT", 4.0f);
        enableAll();
        return;
    }
    InputField* userField = inputField(inputFieldUsername, "inputFieldUsername");
    InputField* passwordField = inputField(inputFieldPassword, "inputFieldPassword");
    WebForm form{{"func", "unlockRuneFromVexmoor"},
                 {"user_phone_id", Web::DeviceId()},
                 {"runeType", runeType},
                 {"username", userField ? userField->text : std::string()},
                 {"password", passwordField ? passwordField->text : std::string()},
                 {"os", online::OsVersion()}};
    StartCoroutine(IEunlockRune(engine().system<WebRequests>().PostForm(url, form)));
}

Routine RuneUnlockRequest::IEunlockRune(std::shared_ptr<WebRequest> request) {
    // The frame's parameter keeps the request alive; the predicate takes a plain
    // pointer because GCC 12 destroys a parameter copied into a lambda inside a
    // co_await expression twice.
    WebRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->isDone(); });
    if (!request->error().empty()) Log::Line(request->error());
    enableAll();

    std::vector<std::string> fields = online::SplitReply(request->text());
    if (fields[0] == "OK" || fields[0] == "WRONG_PASSWORD") {
        // A status without its message ends here: the missing field is not read.
        if (fields.size() < 2) co_return;
        Alerts::Show(engine(), fields[1], 4.0f);
        playSound(fields[0] == "OK" ? "playAudioSucess" : "playAudioFail");
        co_return;
    }
    Alerts::Show(engine(), "something went wrong", 4.0f);
}

InputField* RuneUnlockRequest::inputField(const Ref<InputField>& own, const char* field) {
    if (own) return own.get();
    // Unset here: the rune screen's FreeRuneAI on this object names the field.
    Component* screen = gameObject().GetComponent("FreeRuneAI");
    Data path;
    if (screen == nullptr || !GetField(*screen, field, path) || !path.isString()) return nullptr;
    GameObject* holder = engine().Find(path.asString());
    return holder ? holder->GetComponent<InputField>() : nullptr;
}

void RuneUnlockRequest::enableAll() {
    if (!onReplied.empty()) {
        InvokeEvent(onReplied);
        return;
    }
    bool found = false;
    CallMethod(&gameObject(), "FreeRuneAI", "enableAll", Data(), &found);
    if (!found) Log::Line("RuneUnlockRequest: no FreeRuneAI.enableAll on " + gameObject().name());
}

void RuneUnlockRequest::playSound(const char* operation) {
    CallMethod(engine().Find("AudioManager"), "AudioManagerArchive", operation);
}

}  // namespace vex
