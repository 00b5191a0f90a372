// The subtitle panel: the speaker's name and line at the bottom of the
// screen, a continue button, and one button per offered player response.
// Built from platform widgets, so it is drawn by the window and can be
// pressed by touches, clicks and tests alike. It follows the engine's view
// once per frame; its buttons call uiContinue and uiChooseResponse (a tap on
// the subtitle box continues as well).
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Widgets.h"

namespace vex {

class ConversationPanel : public Component {
public:
    static constexpr int kMaxResponses = 6;

    void Awake() override;
    void LateUpdate() override;

    // The continue button.
    void uiContinue();
    // The response button `index` (0-based).
    void uiChooseResponse(int index);

    /* WIDGETS (for tests and scripts) */
    GameObject* canvas() const { return canvas_.get(); }
    Text* speakerText() const { return speaker_.get(); }
    Text* subtitleText() const { return subtitle_.get(); }
    Button* continueButton() const { return continue_.get(); }
    Button* subtitleBox() const;
    Button* responseButton(int index) const;
    // Shown response buttons.
    int shownResponses() const;

private:
    void sync();
    Ref<GameObject> canvas_;
    Ref<Text> speaker_;
    Ref<Text> subtitle_;
    Ref<Button> continue_;
    std::vector<Ref<Button>> responses_;
    int seenVersion_ = -1;
};

}  // namespace vex
