// Timed alert texts of the conversation engine ("shown for 4, 7 or 10
// seconds"). The front end draws the current alert; tests read it back.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace vex {

class Alerts : public EngineSystem {
public:
    explicit Alerts(Engine& engine) : engine_(engine) {}

    // Shows `text` for `seconds` of unscaled time, replacing the current alert.
    void ShowAlert(const std::string& text, float seconds);
    void HideAlert();
    // The alert on screen, empty when none.
    const std::string& current() const { return current_; }
    float remaining() const { return remaining_; }
    // Every alert shown so far, in order.
    const std::vector<std::string>& history() const { return history_; }

    // Shortcut for game code: the engine's alerts.
    static void Show(Engine& engine, const std::string& text, float seconds) {
        engine.system<Alerts>().ShowAlert(text, seconds);
    }

    void LateFrame() override;

private:
    Engine& engine_;
    std::string current_;
    float remaining_ = 0.0f;
    std::vector<std::string> history_;
};

}  // namespace vex
