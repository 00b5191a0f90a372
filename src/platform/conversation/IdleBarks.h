// Idle barks: while enabled, the object says a line of its bark conversation
// from time to time (a random entry linked from entry 0 whose condition
// holds), shown as world text above it. Nothing is said while a
// conversation is running.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class TextMesh;

class IdleBarks : public Component {
public:
    std::string conversation;
    float minSeconds = 6.0f;  // between two barks, drawn uniformly
    float maxSeconds = 12.0f;
    float showSeconds = 3.5f;  // how long a line stays
    float height = 2.1f;       // of the text above the object

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Says one line now; false when there is none to say.
    bool BarkNow();
    // The line on show, empty when none.
    std::string currentLine() const;

private:
    Routine barkLoop(int generation);
    Routine hideAfter(float seconds, int line);
    TextMesh* text() const;
    Ref<GameObject> textObject_;
    int generation_ = 0;
    int lines_ = 0;
};

}  // namespace vex
