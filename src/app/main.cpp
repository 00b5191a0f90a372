// vexmoor: the game. Opens a window when a display is there (or runs
// headless with --headless), starts the way the application starts (the
// first scene, which forwards to the start screen) or with --scene, and can
// run an automation script against the running game. A run can be recorded
// (--record) and played back to the same end (--replay), see docs/replay.md.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/Desktop.h"
#include "app/LocalStatsService.h"
#include "app/automation/Automation.h"
#include "app/desktop/PlayerSettings.h"
#include "app/replay/EndState.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplaySession.h"
#include "flow/ContentErrorPanel.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Tape.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

// Used when neither --scene nor a replay names the scene to start with.
VEX_SETTING(FIRST_SCENE, "GameInitScene", "scene the application opens with");
// The value is compared as plain text in main, so a word other than "always" or "player" starts
// nothing, just as "never" does.
VEX_SETTING(STATS_SERVICE_AUTOSTART, "player",
            "start vexmoor-stats-service from the game's folder when the endpoints are one loopback address and "
            "nothing answers there: player (windowed play without --script, --replay or --screenshot), always, never");
// An empty value does two things in main: the default path is used, and windowed runs with
// --script, --replay or --screenshot leave the file unread.
VEX_SETTING(PLAYER_SETTINGS_FILE, "",
            "the player's settings file (empty: $XDG_CONFIG_HOME/vexmoor/settings.json, read in windowed play only; "
            "a path given here is read in every windowed run)");

namespace {

// The command line as parsed, before settings are taken into account. For `seconds` and `frames`
// zero means no limit. main later overwrites `width`, `height` and `fullscreen` with the player's
// remembered values where the command line did not give them, so windowOptions must be called
// after that step.
struct Options {
    bool headless = false;
    std::string scene;
    double seconds = 0.0;
    long frames = 0;
    bool realtime = false;
    std::string script;
    bool printSettings = false;
    bool listComponents = false;
    bool listScenes = false;
    bool listStatics = false;
    bool paths = false;
    std::vector<std::string> sets;
    std::string dataDir;
    std::string screenshot;
    double after = 1.0;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool quiet = false;
    bool verbose = false;
    std::string record;
    std::string replay;
    std::string endState;
};

// The program's own messages (what it does, warnings, errors): on standard
// error, and like every line in vexmoor.log and the capture. The game's own
// lines reach standard error only with --verbose.
bool gQuiet = false;
// The log gets the line in every case. Standard error is skipped under --quiet unless the line is
// an error, and also while the log echoes, because the echo has then already put the line there
// and it would show twice.
void Say(const std::string& line, bool error = false) {
    vex::Log::Line(line);
    if ((!gQuiet || error) && !vex::Log::Echoes()) std::cerr << line << "\n";
}

// Returns 0, or 2 as the exit code for main. It stops at the first bad entry, and those before it
// stay applied. A replay calls it twice: first so that Prepare sees the overrides, then with
// `dataDir` false, because Prepare has by then chosen the data folder itself.
int applySettings(const Options& opt, bool dataDir = true) {
    for (const std::string& kv : opt.sets) {
        // The first '=' splits, so "A=b=c" sets A to "b=c" and "A=" sets A to an empty text. "=b"
        // has no name and is refused.
        const size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "--set expects NAME=VALUE, got '" << kv << "'\n";
            return 2;
        }
        const std::string name = kv.substr(0, eq);
        if (!vex::Settings::IsDefined(name)) {
            std::cerr << "unknown setting '" << name << "' (see --print-settings)\n";
            return 2;
        }
        vex::Settings::Set(name, kv.substr(eq + 1));
    }
    // Comes after the loop, so --data-dir wins over a DATA_DIR given with --set.
    if (dataDir && !opt.dataDir.empty()) vex::Settings::Set("DATA_DIR", opt.dataDir);
    return 0;
}

// Takes a fresh end state from the engine, so the scene to describe must still be loaded. A
// failure is said here, and the caller just picks the exit code.
bool writeEndState(const std::string& path, vex::Engine& engine) {
    std::string error;
    if (vex::Files::WriteAtomic(path, vex::ReplayFile::JsonText(vex::EndState::Take(engine)) + "\n", &error, false))
        return true;
    Say("vexmoor: cannot write the end state: " + error, true);
    return false;
}

void listComponents() {
    for (const vex::TypeInfo* t : vex::TypeRegistry::All()) {
        std::cout << t->name();
        if (t->base()) std::cout << " : " << t->base()->name();
        std::cout << "\n";
        for (const vex::FieldInfo* f : t->allFields())
            std::cout << "    field  " << f->name << " (" << f->kind << ")\n";
        for (const vex::MethodInfo* m : t->allMethods())
            std::cout << "    method " << m->name << "(" << vex::ArgKindName(m->arg) << ")\n";
    }
}

// Points at a local of main once the player's settings are in use, and stays null otherwise.
// windowOptions hands it to the window, so it has to be set before that call.
vex::PlayerSettingsFile* gPlayerSettings = nullptr;

[[maybe_unused]] vex::DesktopOptions windowOptions(const Options& opt) {
    vex::DesktopOptions d;
    d.playerSettings = gPlayerSettings;

    d.width = opt.width;
    d.height = opt.height;
    d.fullscreen = opt.fullscreen;
    return d;
}

// Runs frames headless until the time or frame budget is spent or the game quits.
void runHeadless(vex::Engine& engine, const Options& opt) {
    // Each frame advances the game by this fixed step, however long it took to compute. A headless
    // run is therefore as fast as the machine allows unless --realtime slows it down.
    constexpr float kFrame = 1.0f / 60.0f;
    const auto start = std::chrono::steady_clock::now();
    long frame = 0;
    while (!engine.quitRequested()) {
        // Tested before the frame is played, so --frames 3 plays frames 0, 1 and 2 and stops.
        if (opt.frames > 0 && frame >= opt.frames) break;
        // Adding up sixtieths leaves a rounding error. Without the small slack, a clock that ends
        // a hair below the limit would cost one extra frame.
        if (opt.seconds > 0.0 && engine.time().unscaledTime >= opt.seconds - 1e-9) break;
        engine.Frame(kFrame);
        ++frame;
        // Waits for a moment counted from the start, not for one frame's length, so that late
        // wake-ups do not add up: frame 90 is due 1.5 seconds after the start. After a slow frame
        // the due time has passed and the loop catches up without sleeping.
        if (opt.realtime) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * kFrame));
    }
}

}  // namespace

// Works in a fixed order: options, replay file, settings, the listing modes, log, engine, first
// scene, then one of the four ways to run. Exit codes set here are 0 for a good end, 1 for a
// failed script, 2 for a run that could not start or could not write its files, 3 for ending on
// broken content and 4 for a replay that ended differently. A plain windowed run passes on what
// RunDesktop returns.
int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Vexmoor: a third-person stealth-action game"};
    app.add_flag("--headless", opt.headless, "run without a window");
    app.add_option("--scene", opt.scene, "start in this scene instead of the first scene");
    app.add_option("--seconds", opt.seconds, "stop after this many seconds (headless, or windowed)");
    app.add_option("--frames", opt.frames, "stop after this many frames (headless)");
    app.add_flag("--realtime", opt.realtime, "headless at 60 frames per second of wall time");
    app.add_option("--script", opt.script,
                   "run this automation script (Lua) against the game and exit with its result");
    app.add_flag("--print-settings", opt.printSettings, "list the settings and their values");
    app.add_flag("--list-components", opt.listComponents, "list the registered components, fields and methods");
    app.add_flag("--list-scenes", opt.listScenes, "list the scenes in the content folder");
    app.add_flag("--list-statics", opt.listStatics, "list the game's statics that scripts can read");
    app.add_flag("--paths", opt.paths, "print where the save, the log, the player's settings and the content are");
    app.set_version_flag("--version", std::string("vexmoor ") + VEX_VERSION);
    app.add_option("--set", opt.sets, "override a setting: NAME=VALUE (repeatable)");
    app.add_option("--data-dir", opt.dataDir, "persistent data folder");
    app.add_option("--screenshot", opt.screenshot, "write one frame to this PNG file and exit (window)");
    app.add_option("--after", opt.after, "seconds of game time before --screenshot");
    app.add_flag("--fullscreen", opt.fullscreen, "open the window full screen");
    app.add_option("--width", opt.width, "window width");
    app.add_option("--height", opt.height, "window height");
    app.add_flag("--quiet", opt.quiet, "only errors on standard error");
    app.add_flag("--verbose", opt.verbose, "echo the game's log lines to standard error as well");
    app.add_option("--record", opt.record, "record this run's inputs to a replay file (docs/replay.md)");
    app.add_option("--replay", opt.replay, "play a recorded run back and check that it ends the same way");
    app.add_option("--end-state", opt.endState,
                   "write what the run ended with (scene, save, dead soldiers, positions) to this file");
    // The macro returns from main by itself on a bad option, and also after --help or --version.
    CLI11_PARSE(app, argc, argv);

    // A replay file is read and checked before anything else happens; a bad one plays nothing.
    vex::ReplayPlayer player;
    vex::ReplayRecorder recorder;
    const bool replaying = !opt.replay.empty();
    if (replaying) {
        // The recording brings its own scene and inputs, so options that would supply others are
        // refused instead of being ignored.
        if (!opt.script.empty() || !opt.scene.empty() || !opt.record.empty()) {
            std::cerr << "vexmoor: --replay plays the recorded run; it does not take --script, --scene or --record\n";
            return 2;
        }
        std::string error;
        if (!player.Load(opt.replay, error)) {
            std::cerr << "vexmoor: cannot replay " << opt.replay << ": " << error << "\n";
            return 2;
        }
    }

    // Runs before Prepare, which looks at the current values: the content folder has to hold the
    // recorded scene, and secrets the recording relied on must have been given.
    if (int rc = applySettings(opt)) return rc;
    if (replaying) {
        // The recording's settings, then what the command line changes on top of them.
        std::string error;
        // Prepare resets the plain settings to the recorded values or their defaults, which wipes
        // out what --set did a moment ago. That is why the overrides are applied again afterwards.
        // The second result is not looked at, since the same entries already passed once.
        if (!player.Prepare(opt.dataDir, error)) {
            std::cerr << "vexmoor: cannot replay " << opt.replay << ": " << error << "\n";
            return 2;
        }
        applySettings(opt, false);
    }
    // Resolved after the overrides, so a path given with --set also shows in --print-settings and
    // --paths.
    const std::string playerSettingsPath = vex::Settings::Get("PLAYER_SETTINGS_FILE").empty()
                                               ? vex::PlayerSettingsFile::DefaultPath()
                                               : vex::Settings::Get("PLAYER_SETTINGS_FILE");
    // This and the listing modes below come after the settings are applied, so they show the
    // values a run would use, and they return before the log file is opened.
    if (opt.printSettings) {
        vex::PlayerSettingsFile file(playerSettingsPath);
        std::vector<std::string> problems;
        file.Load(&problems);
        std::cout << "# Player settings, " << file.path()
                  << (vex::Files::Exists(file.path()) ? "" : " (not written yet: the defaults)")
                  << "; the settings screen (F10) changes them\n";
        for (const std::string& p : problems) std::cout << "# " << p << "\n";
        std::cout << file.Describe() << "\n# Developer settings: --set NAME=VALUE or the environment's VEXMOOR_NAME\n"
                  << vex::Settings::Describe();
        return 0;
    }
    if (opt.paths) {
        const std::string data = vex::Files::DataDir();
        std::cout << "save      " << vex::Files::Join(data, vex::SaveGame().SAVE_GAME_FILE_NAME) << "\n"
                  << "log       " << vex::Files::Join(data, "vexmoor.log") << "\n"
                  << "settings  " << playerSettingsPath << "\n"
                  << "data      " << data << "\n"
                  << "content   " << vex::Files::AssetsDir() << "\n";
        return 0;
    }
    if (opt.listScenes) {
        // The scene names come from an engine's scene list, so a short-lived one is made just to
        // ask. It loads no scene.
        vex::Engine lister;
        for (auto& s : lister.scenes().SceneNames()) std::cout << s << "\n";
        return 0;
    }
    if (opt.listComponents) {
        listComponents();
        return 0;
    }
    if (opt.listStatics) {
        for (auto& n : vex::Statics::Names()) std::cout << n << "\n";
        return 0;
    }

    // Quiet, echo and the log file are set up before the first Say below, so that this message
    // already follows the options and reaches the file.
    gQuiet = opt.quiet;
    vex::Log::SetEcho(opt.verbose);
    vex::Log::OpenFile(vex::Files::Join(vex::Files::DataDir(), "vexmoor.log"));

    // Said first: without a display the program plays on without a window.
    bool windowed = !opt.headless;
    // From here on `windowed` decides, not opt.headless. A missing display turns the run into a
    // headless one instead of ending it.
    if (windowed && !vex::DesktopAvailable()) {
        windowed = false;
        // True when neither a script nor a budget of frames or seconds will end the run, in which
        // case the message also tells how to stop it.
        const bool endless = opt.script.empty() && opt.frames <= 0 && opt.seconds <= 0.0;
        Say(std::string("vexmoor: no display found, running without a window") +
            (endless ? "; it runs until stopped with Ctrl+C (or give --frames N, --seconds S, or --script FILE; "
                       "scripts/run.sh plays the demo)"
                     : "") +
            "; for the window run under a desktop session or xvfb-run");
    } else if (!windowed && opt.script.empty() && opt.frames <= 0 && opt.seconds <= 0.0 && !replaying) {
        Say("vexmoor: running without a window until stopped with Ctrl+C");
    }
    // The mask keeps 31 bits, so the clock value fits a non-negative int. Recorded runs and
    // replays seed the generator again further down, which makes this seed the one for ordinary
    // runs.
    vex::Random::InitState(static_cast<int>(vex::Clock::NowMs() & 0x7fffffff));

    vex::Engine engine;
    // Broken content reached at start or by a scene change is shown on screen.
    auto& contentErrors = engine.system<vex::ContentErrorWatch>();

    // What a player starting the game gets that tests and tools do not: the remembered settings
    // and, when nothing answers at the local endpoints, the stats service started beside the game.
    const bool playerRun = windowed && opt.script.empty() && !replaying && opt.screenshot.empty();
    vex::LocalStatsService statsService;
    const std::string autostart = vex::Settings::Get("STATS_SERVICE_AUTOSTART");
    if (autostart == "always" || (autostart == "player" && playerRun))
        statsService.StartIfNeeded(
            {vex::Settings::Get("URL_VEXMOOR"), vex::Settings::Get("URL_AI"), vex::Settings::Get("WEB_PROBE_URL")}, "",
            vex::Files::DataDir(), Say);
    // Made in every run but loaded only under the condition below. It has to outlive the window,
    // which keeps using it through gPlayerSettings.
    vex::PlayerSettingsFile playerSettings(playerSettingsPath);
    // A path set by hand is honoured in scripted, replayed and screenshot runs too, as long as
    // there is a window.
    const bool usePlayerSettings = windowed && (playerRun || !vex::Settings::Get("PLAYER_SETTINGS_FILE").empty());
    if (usePlayerSettings) {
        std::vector<std::string> problems;
        playerSettings.Load(&problems);
        // Said as errors so that they show even with --quiet. The run goes on with the values the
        // file object holds.
        for (const std::string& p : problems) Say("vexmoor: " + p, true);
        // The command line wins for this run; it is not remembered.
        if (app.count("--width") == 0) opt.width = playerSettings.values.windowWidth;
        // The count tells a typed option from a default: --height 720 counts as given although it
        // equals the default, and so beats the remembered height.
        if (app.count("--height") == 0) opt.height = playerSettings.values.windowHeight;
        // The flag can only switch full screen on. Without it the remembered choice holds.
        if (!opt.fullscreen) opt.fullscreen = playerSettings.values.fullscreen;
        gPlayerSettings = &playerSettings;
    }

    // The recording's scene comes first, then --scene, then the setting.
    const std::string first = replaying           ? player.recording().header.scene
                              : opt.scene.empty() ? vex::Settings::Get("FIRST_SCENE")
                                                  : opt.scene;
    // The tape runs from before the first scene loads (it draws the seed) to the end of the run.
    if (!opt.record.empty()) recorder.Begin(engine, first, opt.script);
    // Must happen before the first scene loads, because Start begins the tape and restores the
    // seed, and loading the scene may already draw on both.
    if (replaying) {
        Say("vexmoor: replaying " + opt.replay + " (recorded " + player.recording().header.recordedAt + ", " +
            std::to_string(player.recording().frames) + " frames) with the data folder " + player.dataDir());
        player.Start(engine);
    }
    // Every way out of a recorded run writes its file, a failed script's above all.
    auto finish = [&](int rc) {
        // Written while the tape still runs. A failed write turns a good result into 2 but leaves
        // another code alone, so a failed script still ends with 1.
        if (!opt.endState.empty() && !writeEndState(opt.endState, engine) && rc == 0) rc = 2;
        if (opt.record.empty()) return rc;
        std::string error;
        // Read before the recorder's Finish, which stops the tape.
        const long frames = vex::Tape::framesStarted();
        if (!recorder.Finish(engine, opt.record, error)) {
            Say("vexmoor: cannot write the recording " + opt.record + ": " + error, true);
            return rc == 0 ? 2 : rc;
        }
        Say("vexmoor: recorded " + std::to_string(frames) + " frames to " + opt.record);
        return rc;
    };
    // A recording or replay has already started the tape at this point, so it is stopped before
    // leaving.
    if (!engine.scenes().LoadScene(first)) {
        Say("vexmoor: " + engine.scenes().lastError(), true);
        vex::Tape::Stop();
        return 2;
    }

    if (replaying) {
        // With a window, the replay is drawn until the recorded number of frames has been started.
        // The loop after it plays what is left if the window ended sooner, and plays the whole
        // replay when there is no window.
        if (windowed) {
            vex::DesktopOptions d = windowOptions(opt);
            vex::RunDesktop(engine, d, [&] { return !player.finished(); });
        }
        while (!player.finished() && !engine.quitRequested()) engine.Frame(1.0f / 60.0f);
        bool same = false;
        // The report ends with a line break, which is cut off below because Say adds its own. A
        // difference is said as an error, so --quiet does not hide it.
        const std::string report = player.Finish(engine, same);
        // Returns 2 even when the replay matched, since the file that was asked for is missing.
        if (!opt.endState.empty() && !writeEndState(opt.endState, engine)) return 2;
        if (same)
            Say("vexmoor: " + report.substr(0, report.size() - 1));
        else
            Say("vexmoor: " + report.substr(0, report.size() - 1), true);
        return same ? 0 : 4;
    }

    if (!opt.script.empty()) {
        vex::AutomationResult result;
        if (windowed) {
            // In the window the script hands control back at every wait, so the window draws as it plays.
            vex::DesktopOptions d = windowOptions(opt);
            vex::PacedScript paced(engine, opt.script);
            // The script asks for a picture, the window takes it after drawing, and the second
            // callback gives the script the outcome.
            d.pendingScreenshot = [&] { return paced.takeScreenshotRequest(); };
            d.screenshotWritten = [&](const std::string&, const std::string& error) { paced.screenshotDone(error); };
            // The first Resume runs the script up to its first wait. A script that ends without
            // waiting never opens the window, and its result is ready at once.
            if (paced.Resume()) vex::RunDesktop(engine, d, [&] { return paced.Resume(); });
            result = paced.result();
        } else
            result = vex::RunAutomationScript(engine, opt.script);
        if (!result.ok) {
            Say("script failed: " + result.message, true);
            // Leaves through finish, so the recording of a failed script is kept and can be
            // replayed.
            return finish(1);
        }
        Say("script passed: " + opt.script);
        return finish(0);
    }

    if (windowed) {
        vex::DesktopOptions d = windowOptions(opt);
        d.screenshotPath = opt.screenshot;
        d.screenshotAfter = opt.after;
        d.seconds = opt.seconds;
        // A screenshot run must reach its moment by itself, so the pausing menu is switched off
        // for it.
        d.pauseWithMenu = opt.screenshot.empty();
        // The callback never asks to stop, so the run ends for the window's own reasons.
        return finish(vex::RunDesktop(engine, d, [] { return true; }));
    }
    // Reached only without a window, either because of --headless or because no display was found.
    if (!opt.screenshot.empty()) {
        Say("vexmoor: --screenshot needs a window (a display or xvfb-run)", true);
        return 2;
    }
    runHeadless(engine, opt);
    // A run that ends on the broken-content panel did not play.
    if (std::string shown = contentErrors.shownMessage(); !shown.empty()) {
        std::cerr << "vexmoor: ended on broken content: " << engine.scenes().lastFailure().error << "\n";
        // A code of its own, so that a headless run that reached its budget behind the error panel
        // is not taken for a good one.
        return finish(3);
    }
    return finish(0);
}
