// Shared set-up of the online tests: an engine, the process-wide switches back
// at their initial values, and a probe that content bindings can call.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/AllStaticMemberVariable.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

using vex::AllStaticMemberVariable;

// The switches and endpoints of AllStaticMemberVariable that the online code uses.
void ResetOnlineStatics();

// Counts the calls that bindings make (the rune screen's enableAll, a proceed).
struct Calls {
    static int proceed;
    static int enableAll;
    static void Reset() { proceed = enableAll = 0; }
};
class OnlineProbe : public vex::Component {
public:
    void proceed() { ++Calls::proceed; }
    void enableAll() { ++Calls::enableAll; }
};
// A binding of `method` of the OnlineProbe on `target`.
vex::Event ProbeBinding(vex::GameObject* target, const std::string& method);
// How often a one-shot of `clip` ("success", "fail") was played so far.
int PlayedCount(vex::Engine& engine, const std::string& clip);

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOnlineStatics();
        Calls::Reset();
        vex::Log::ClearCapture();
        engine = std::make_unique<vex::Engine>();
    }
    void TearDown() override {
        engine.reset();
        vex::Settings::ClearOverrides();
    }

    // Runs frames (1/60 s each) until `done` holds; bounded in real time.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void runGameSeconds(double seconds) { engine->RunSeconds(seconds); }

    vex::Alerts& alerts() { return engine->system<vex::Alerts>(); }
    bool logged(const std::string& line) const {
        for (const auto& l : vex::Log::Captured())
            if (l == line) return true;
        return false;
    }
    bool logMentions(const std::string& text) const {
        for (const auto& l : vex::Log::Captured())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<vex::Engine> engine;
};
