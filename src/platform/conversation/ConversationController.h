// The conversation engine's scene component, on the object "Dialogue Manager":
// it loads the scene's conversation databases when the scene starts, holds the
// subtitle settings the scene begins with, builds the subtitle panel, and
// calls its bound start and end notifications (editor bindings, like a
// button's onClick) whenever a conversation starts or ends.
#pragma once

#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/scene/Component.h"

namespace vex {

class ConversationController : public Component {
public:
    std::vector<std::string> databases;  // names in assets/conversations/
    ContinueButtonMode continueButton = ContinueButtonMode::Always;
    float minSubtitleSeconds = 2.0f;
    bool buildPanel = true;  // create the subtitle panel below this object
    Event onConversationStart;
    Event onConversationEnd;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The subtitle settings of the running engine.
    void setContinueButtonMode(ContinueButtonMode mode);
    void setMinSubtitleSeconds(float seconds);
    ConversationEngine& conversations() const;

private:
    int listener_ = 0;
};

}  // namespace vex
