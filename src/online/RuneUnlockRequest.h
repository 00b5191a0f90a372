// RuneUnlockRequest: the rune screen's request to the rune service. The
// screen's FreeRuneAI calls trackStats(runeType) by name on its own object:
//     vex::CallMethod(&gameObject(), "RuneUnlockRequest", "trackStats", runeType);
// It posts "unlockRuneFromVexmoor" with the account name and password of the
// two input fields (its own fields, else those of FreeRuneAI) to URL_AI; the reply routine IEunlockRune shows the
// server's message, plays the success or fail sound, and re-enables the
// unlock buttons (`onReplied`, by default FreeRuneAI.enableAll) after every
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

class InputField;
class WebRequest;

class RuneUnlockRequest : public Component {
public:
    Ref<InputField> inputFieldUsername;
    Ref<InputField> inputFieldPassword;
    // Called after every reply; empty: "FreeRuneAI"."enableAll" on this object.
    Event onReplied;

    void trackStats(const std::string& runeType);

private:
    Routine IEunlockRune(std::shared_ptr<WebRequest> request);
    InputField* inputField(const Ref<InputField>& own, const char* field);
    void enableAll();
    void playSound(const char* operation);
};

}  // namespace vex
