/*
 * Holds one alert at a time: LateFrame subtracts unscaled time and hides the alert once nothing
 * remains, while the history keeps its text.
 */
#include "platform/dialogue/Alerts.h"

#include "platform/core/Log.h"

namespace vex {

void Alerts::ShowAlert(const std::string& text, float seconds) {
    current_ = text;
    remaining_ = seconds;
    history_.push_back(text);
}

void Alerts::HideAlert() {
    current_.clear();
    remaining_ = 0.0f;
}

void Alerts::LateFrame() {
    if (current_.empty()) return;
    remaining_ -= engine_.time().unscaledDeltaTime;
    if (remaining_ <= 0.0f) HideAlert();
}

}  // namespace vex
