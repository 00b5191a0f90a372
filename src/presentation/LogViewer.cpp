// Newest log lines into a text.
#include "presentation/LogViewer.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(LogViewer, Component) {
    t.field("lines", &LogViewer::lines);
    t.field("text", &LogViewer::text);
}

void LogViewer::OnEnable() {
    if (!text) text = gameObject().GetComponentInChildren<Text>(true);
    // No real capture has this size, so enabling rebuilds the text even when the line count has
    // not changed.
    shownCount_ = static_cast<size_t>(-1);
    refresh();
}

void LogViewer::Update() { refresh(); }

void LogViewer::refresh() {
    const std::vector<std::string>& captured = Log::Captured();
    Text* out = text.get();
    if (!out || captured.size() == shownCount_) return;
    shownCount_ = captured.size();
    // With 20 captured lines and a limit of 14, first is 6; with 5 captured it is 0. The min keeps
    // the unsigned subtraction from wrapping, and a negative limit shows nothing.
    const size_t first = captured.size() - std::min(captured.size(), static_cast<size_t>(std::max(lines, 0)));
    std::string shown;
    for (size_t i = first; i < captured.size(); ++i) shown += (i > first ? "\n" : "") + captured[i];
    out->text = shown;
}

}  // namespace vex
