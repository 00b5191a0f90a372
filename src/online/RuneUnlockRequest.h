// RuneUnlockRequest: the rune screen's request to the rune service; its four
// unlock buttons bind trackStats(runeType). It posts "unlockRuneFromVexmoor"
// with the account name and password of its two input fields to URL_AI; the
// reply routine IEunlockRune shows the server's message, plays the success or
// fail sound, and re-enables the unlock buttons (`onReplied`) after every
// reply. The password only travels over HTTPS or to a loopback address;
// otherwise nothing is sent and an alert says why.
#pragma once

#include <memory>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class AudioManagerArchive;
class InputField;
class WebRequest;

class RuneUnlockRequest : public Component {
public:
    Ref<InputField> inputFieldUsername;
    Ref<InputField> inputFieldPassword;
    // Called after every reply (the rune screen's enableAll).
    Event onReplied;

    void trackStats(const std::string& runeType);

private:
    Routine IEunlockRune(std::shared_ptr<WebRequest> request);
    void enableAll();
    void playSound(void (AudioManagerArchive::*operation)());
};

}  // namespace vex
