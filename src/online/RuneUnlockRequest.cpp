// The rune unlock post and its reply handling.
#include "online/RuneUnlockRequest.h"

#include "common/AllStaticMemberVariable.h"
#include "online/WebReply.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

VEX_COMPONENT(RuneUnlockRequest, Component) {
    t.field("inputFieldUsername", &RuneUnlockRequest::inputFieldUsername);
    t.field("inputFieldPassword", &RuneUnlockRequest::inputFieldPassword);
    t.field("onReplied", &RuneUnlockRequest::onReplied);
    t.method("trackStats", &RuneUnlockRequest::trackStats);
}

void RuneUnlockRequest::trackStats(const std::string& runeType) {
    const std::string url = AllStaticMemberVariable::RUNE_URL();
    if (!Web::IsHttpsOrLoopback(url)) {
        // The account password must not cross the network in the clear.
        Log::Line("Rune request not sent: URL_AI is neither https nor a loopback address");
        Alerts::Show(engine(), "The rune service is not secure (https needed)\nYOUR PASSWORD WAS NOT SENT", 4.0f);
        enableAll();
        return;
    }
    InputField* userField = inputFieldUsername.get();
    InputField* passwordField = inputFieldPassword.get();
    WebForm form{{"func", "unlockRuneFromVexmoor"},
                 {"user_phone_id", Web::DeviceId()},
                 {"runeType", runeType},
                 {"username", userField ? userField->text : std::string()},
                 {"password", passwordField ? passwordField->text : std::string()},
                 {"os", AllStaticMemberVariable::getOSVersion()}};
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
        playSound(fields[0] == "OK" ? &AudioManagerArchive::playAudioSucess : &AudioManagerArchive::playAudioFail);
        co_return;
    }
    Alerts::Show(engine(), "something went wrong", 4.0f);
}

void RuneUnlockRequest::enableAll() {
    if (!onReplied.empty()) {
        InvokeEvent(onReplied);
        return;
    }
    // The rune screen (FreeRuneAI) is not part of this build yet.
    LogOnce(
        "RuneUnlockRequest on " + gameObject().name() +
        ": no onReplied binding and no rune screen (FreeRuneAI is not available); the unlock buttons stay as they are");
}

void RuneUnlockRequest::playSound(void (AudioManagerArchive::*operation)()) {
    if (auto* sounds = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) (sounds->*operation)();
}

}  // namespace vex
