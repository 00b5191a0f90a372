// vexmoor-soak: the game headless through scene changes for a stretch of game
// time, checking that nothing piles up. Each lap visits the start screen, the
// home, the Mercenaries selection, the three maps and the skill tree through
// the loading scene, staying a while in each. It fails when a scene does not
// arrive, broken content is shown, the number of objects in the start screen
// differs between laps, or (with --max-growth) the median frame of the last
// lap is slower than the first lap's by more than that factor. Leaks are
// found by the leak checker of a sanitizer build at exit.
//
//     vexmoor-soak --game-seconds 1800 --max-growth 1.5
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/ContentErrorPanel.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "save/SaveFileStore.h"

namespace {

// Drives one engine through laps of scenes in steps of 1/60 s and compares each lap with the
// first. Game time decides how long a stay, a wait or the whole run lasts; the real clock only
// measures what a frame costs. The object count is a recursive walk from every root, taken in the
// start screen, and the frame times of the stays are reduced to one median per lap. A failure
// raises a counter that ends the laps and becomes exit status 1, while a first scene that does not
// load returns 2.
int countObjects(const vex::Transform& t) {
    int n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += countObjects(*t.GetChild(i));
    return n;
}

int objectCount(vex::Engine& engine) {
    int n = 0;
    for (const vex::Transform* root : engine.roots()) n += countObjects(*root);
    return n;
}

// Takes its own copy because nth_element reorders the values. For an even count it returns the
// upper of the two middle values, so 1, 2, 3, 4 gives 3; an empty list gives 0.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs the game headless through scene changes and checks that nothing piles up"};
    // A maxGrowth of 0 leaves the frame time comparison off; the object count is compared in any
    // case.
    double gameSeconds = 120, stay = 8, maxGrowth = 0;
    std::string dataDir;
    app.add_option("--game-seconds", gameSeconds, "game time to run, in seconds");
    app.add_option("--stay", stay, "game seconds in each scene");
    app.add_option("--max-growth", maxGrowth,
                   "fail when the last lap's median frame is slower than the first's by more");
    app.add_option("--data-dir", dataDir, "data folder (default: a new temporary one)");
    CLI11_PARSE(app, argc, argv);

    // The process id in the name keeps runs started side by side out of each other's data.
    if (dataDir.empty())
        dataDir = (std::filesystem::temp_directory_path() / ("vexmoor-soak-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dataDir);
    // Set before the engine is built, so that nothing in it starts with the user's own data
    // folder.
    vex::Settings::Set("DATA_DIR", dataDir);
    vex::Settings::Set("SAVE_SYNC", "false");
    // Both service URLs point back at this machine, so requests made through them do not reach a
    // real server.
    vex::Settings::Set("URL_VEXMOOR", "http://127.0.0.1:9/");
    vex::Settings::Set("URL_AI", "http://127.0.0.1:9/");
    vex::Log::SetEcho(false);
    vex::Log::OpenFile(vex::Files::Join(dataDir, "vexmoor.log"));

    int failures = 0;
    {
        // Lives in its own block so that it is destroyed before the final flush and before the log
        // file is closed.
        vex::Engine engine;
        auto& errors = engine.system<vex::ContentErrorWatch>();
        if (!engine.scenes().LoadScene("GameInitScene")) {
            std::fprintf(stderr, "soak: the first scene does not load: %s\n", engine.scenes().lastError().c_str());
            return 2;
        }
        using S = vex::AllStaticMemberVariable;
        const std::vector<std::string> lap = {
            S::SCENE_NAME_START_SCREEN, S::SCENE_NAME_KIRELSHOME,        S::SCENE_NAME_MERCENARIES_SELECTION,
            S::SCENE_NAME_MERCENARIES,  S::SCENE_NAME_MERCENARIES_MAP_2, S::SCENE_NAME_MERCENARIES_MAP_3,
            S::SCENE_NAME_SKILL_TREE,
        };
        // Runs whole frames until the game time has passed or a quit is requested; 0.25 s is about
        // 15 frames. Frame times are kept only when a list is given, so arrivals and settling can
        // pass unmeasured.
        auto runFor = [&](double seconds, std::vector<double>* frames) {
            const double until = engine.time().time + seconds;
            while (engine.time().time < until && !engine.quitRequested()) {
                auto t0 = std::chrono::steady_clock::now();
                engine.Frame(1.0f / 60.0f);
                if (frames)
                    frames->push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        };
        // Arrive at the start screen first (the first scene forwards there).
        runFor(3, nullptr);
        std::vector<double> lapMedians;
        int startObjects = -1, laps = 0;
        // Checked only between laps, so a lap once begun is finished even past the requested time.
        // With the default stay a lap takes at least about 57 s: seven stays of 8 s and 1 s of
        // settling.
        while (engine.time().time < gameSeconds && failures == 0) {
            std::vector<double> frames;
            for (const std::string& scene : lap) {
                // On the first lap the start screen is normally active already and needs no
                // change.
                if (scene != engine.scenes().activeSceneName()) vex::LoadingScene::ChangeScene(engine, scene);
                // A scene gets 60 s of game time to arrive, looked at every quarter second; a
                // content error ends the wait early.
                const double limit = engine.time().time + 60;
                while (engine.scenes().activeSceneName() != scene && engine.time().time < limit &&
                       errors.shownMessage().empty())
                    runFor(0.25, nullptr);
                // Tested before the arrival, because broken content can also keep the scene from
                // arriving and its message names the cause.
                if (!errors.shownMessage().empty()) {
                    std::fprintf(stderr, "soak: broken content on the way to %s:\n%s\n", scene.c_str(),
                                 errors.shownMessage().c_str());
                    ++failures;
                    // Leaves only the scene loop: the broken lap is still counted and printed,
                    // then the failure count stops the outer loop.
                    break;
                }
                if (engine.scenes().activeSceneName() != scene) {
                    std::fprintf(stderr, "soak: %s did not arrive (still in %s)\n", scene.c_str(),
                                 engine.scenes().activeSceneName().c_str());
                    ++failures;
                    break;
                }
                if (scene == lap.front()) {
                    // Lets the scene settle, so that each lap counts at the same point after
                    // arrival.
                    runFor(1, nullptr);
                    const int objects = objectCount(engine);
                    if (startObjects >= 0 && objects != startObjects) {
                        std::fprintf(stderr, "soak: lap %d: %d objects in %s, %d in the first lap\n", laps + 1, objects,
                                     scene.c_str(), startObjects);
                        ++failures;
                    }
                    // Only the first lap sets the reference, -1 meaning none yet. Later laps are
                    // compared with it and not with each other, so slow growth cannot hide, and
                    // fewer objects fail as well.
                    if (startObjects < 0) startObjects = objects;
                }
                // Only the stays are measured; loading frames would distort the median.
                runFor(stay, &frames);
            }
            ++laps;
            lapMedians.push_back(medianOf(frames));
            std::printf("lap %d: game time %.0f s, median frame %.3f ms\n", laps, engine.time().time,
                        lapMedians.back());
            std::fflush(stdout);
        }
        // Needs two laps to compare. With a factor of 1.5 and a first median of 2 ms, a last
        // median above 3 ms fails.
        if (failures == 0 && maxGrowth > 0 && lapMedians.size() >= 2 &&
            lapMedians.back() > lapMedians.front() * maxGrowth) {
            std::fprintf(stderr, "soak: the median frame grew from %.3f ms to %.3f ms\n", lapMedians.front(),
                         lapMedians.back());
            ++failures;
        }
        std::printf("%d laps, %.0f s of game time, %s\n", laps, engine.time().time, failures ? "FAILED" : "passed");
    }
    // Waits for queued saves while the log is still open, so that a failed write can still be
    // recorded in it.
    vex::SaveFileStore::Flush();
    vex::Log::CloseFile();
    return failures ? 1 : 0;
}
