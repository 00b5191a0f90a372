// Shared set-up of the online tests: an engine, the process-wide switches the
// flow module owns in the game (registered here under their real names),
// and stand-ins for the components the online code calls by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

// The statics the online code reads and writes by name.
struct AllStaticMemberVariable {
    static bool CEN;
    static bool ARE_ADS_AVAILABLE;
    static bool TRIGGER_AD;
    static bool SHOW_HAS_BEEN_OPENED;
    static std::string URL_VEXMOOR;
    static std::string URL_AI;
    static void Reset();
};

// Counts the calls the online code makes into other modules.
struct Calls {
    static int proceed;
    static int enableAll;
    static int success;
    static int fail;
    static void Reset() { proceed = enableAll = success = fail = 0; }
};

// Stand-ins for the components of other modules, under their real names.
class UIOptionsIntro : public vex::Component {
public:
    void proceed() { ++Calls::proceed; }
};
class FreeRuneAI : public vex::Component {
public:
    vex::Ref<vex::InputField> inputFieldUsername;
    vex::Ref<vex::InputField> inputFieldPassword;
    void enableAll() { ++Calls::enableAll; }
};
class AudioManagerArchive : public vex::Component {
public:
    void playAudioSucess() { ++Calls::success; }
    void playAudioFail() { ++Calls::fail; }
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllStaticMemberVariable::Reset();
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
