// The quest-log window: the quests of the conversation engine in two tabs,
// active quests and completed ones (success or failure), with a close
// button. The window is this component's object: active means open. It
// builds its widgets itself; `openButton` (a button elsewhere, e.g. the
// HUD's quest button) gets a binding that opens it, and `onClose` is called
// when the player closes it.
#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/Widgets.h"

namespace vex {

class QuestLogWindow : public Component {
public:
    Ref<GameObject> openButton;
    Event onClose;
    bool startHidden = true;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void Open();
    void Close();
    // The two tabs; pressing one rebuilds the list.
    void ClickShowActiveQuests();
    void ClickShowCompletedQuests();

    bool isOpen() const;
    bool showingCompleted() const { return completed_; }
    // The list as shown.
    std::string listText() const;
    Button* activeTab() const { return activeTab_.get(); }
    Button* completedTab() const { return completedTab_.get(); }
    Button* closeButton() const { return close_.get(); }

private:
    void build();
    void refresh();
    bool built_ = false;
    bool completed_ = false;
    int seenVersion_ = -1;
    Ref<Text> list_;
    Ref<Button> activeTab_;
    Ref<Button> completedTab_;
    Ref<Button> close_;
};

}  // namespace vex
