// The on-screen log viewer of the statistics panel's debug-log toggle: while
// its object is shown, its text shows the newest log lines, oldest at the top.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Text;

class LogViewer : public Component {
public:
    int lines = 14;  // how many of the newest lines fit the box
    Ref<Text> text;  // where they go; the first text below the object when unset

    void OnEnable() override;
    void Update() override;

private:
    void refresh();
    size_t shownCount_ = 0;  // capture size at the last refresh
};

}  // namespace vex
