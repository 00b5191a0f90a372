// Recorded runs of the program played back by the program: a scripted run in
// the home with two soldiers (stick, a camera finger, fingers on HUD buttons,
// a kill by call, a save) replays headless without its script to the same
// save file, the same dead soldier and the same positions; a damaged file
// plays nothing; a replay that ends differently says what differs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/replay/ReplayFile.h"
#include "online/LocalServer.h"
#include "platform/core/Files.h"

namespace vex {
namespace fs = std::filesystem;
namespace {

// Each test process (CTest runs them side by side) records and replays in its own folder.
const fs::path kOut = fs::path(VEX_REPLAY_OUT) / std::to_string(::getpid());

struct Outcome {
    int rc = -1;
    std::string err;  // standard error
};

// Runs the game with `args`; data folder and content come from `env`.
Outcome game(const std::string& name, const std::string& env, const std::string& args) {
    const fs::path errFile = kOut / (name + ".stderr");
    const std::string cmd =
        "env " + env + " '" VEX_REPLAY_GAME "' --headless " + args + " 2> '" + errFile.string() + "'";
    Outcome r;
    const int status = std::system(cmd.c_str());
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Files::Read(errFile.string()).value_or("");
    return r;
}

std::string fresh(const std::string& name) {
    const fs::path p = kOut / name;
    fs::remove_all(p);
    return p.string();
}

const Data& member(const Data& d, const char* key) {
    static const Data none;
    const Data* m = d.find(key);
    return m ? *m : none;
}

// The largest distance between the same coordinate of two end states' characters.
double worstDeviation(const Data& a, const Data& b) {
    const auto& pa = member(a, "positions").asArray();
    const auto& pb = member(b, "positions").asArray();
    if (pa.size() != pb.size()) return INFINITY;
    double worst = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        const auto& xa = pa[i].asArray()[1].asArray();
        const auto& xb = pb[i].asArray()[1].asArray();
        if (xa.size() != xb.size()) return INFINITY;
        for (size_t k = 0; k < xa.size(); ++k) worst = std::max(worst, std::fabs(xa[k].asDouble() - xb[k].asDouble()));
    }
    return worst;
}

class ReplayRunTest : public ::testing::Test {
protected:
    // One recorded run shared by the tests.
    static void SetUpTestSuite() {
        fs::create_directories(kOut);
        recordedData = fresh("recorded-data");
        recording = (kOut / "stick_kill.vexreplay").string();
        recordedEnd = (kOut / "recorded-end.json").string();
        recordRun = game("record", "VEXMOOR_ASSETS_DIR='" VEX_REPLAY_ASSETS "' VEXMOOR_DATA_DIR='" + recordedData + "'",
                         "--quiet --scene ReplayHome --script '" VEX_REPLAY_SCRIPTS "/stick_kill.lua' --record '" +
                             recording + "' --end-state '" + recordedEnd + "'");
    }
    // The runs' files stay for a look when something failed.
    static void TearDownTestSuite() {
        if (!::testing::UnitTest::GetInstance()->current_test_suite()->Failed()) fs::remove_all(kOut);
    }
    static inline Outcome recordRun;
    static inline std::string recordedData, recording, recordedEnd;

    // Replays `file` into a new data folder; only the data folder is given, the rest comes from the file.
    static Outcome replay(const std::string& name, const std::string& file, const std::string& data,
                          const std::string& end = "") {
        return game(name, "VEXMOOR_ASSETS_DIR='" VEX_REPLAY_ASSETS "'",
                    "--quiet --replay '" + file + "' --data-dir '" + data + "'" +
                        (end.empty() ? "" : " --end-state '" + end + "'"));
    }
};

TEST_F(ReplayRunTest, AScriptedRunReplaysToTheSameEndWithoutItsScript) {
    ASSERT_EQ(recordRun.rc, 0) << recordRun.err;
    std::string error;
    const auto rec = ReplayFile::Read(Files::Read(recording).value_or(""), error);
    ASSERT_TRUE(rec) << error;
    // The recording holds the inputs of each kind the run used.
    std::set<std::string> kinds;
    for (const TapeEntry& e : rec->entries) kinds.insert(e.kind);
    for (const char* k : {"stick", "unstick", "down", "move", "up", "pressed", "call", "set_static", "clock", "dt"})
        EXPECT_TRUE(kinds.count(k)) << "no " << k << " in the recording";

    const std::string data = fresh("replayed-data");
    const std::string end = (kOut / "replayed-end.json").string();
    const Outcome r = replay("replay", recording, data, end);
    EXPECT_EQ(r.rc, 0) << r.err;

    // Checked here on their own, not only by the program's own comparison.
    const auto savedThen = Files::Read(recordedData + "/SaveGameVexmoor.json");
    const auto savedNow = Files::Read(data + "/SaveGameVexmoor.json");
    ASSERT_TRUE(savedThen && savedNow);
    EXPECT_EQ(*savedNow, *savedThen);
    const Data a = ReplayFile::ParseJsonText(Files::Read(recordedEnd).value_or(""));
    const Data b = ReplayFile::ParseJsonText(Files::Read(end).value_or(""));
    ASSERT_TRUE(a.isObject() && b.isObject());
    EXPECT_EQ(member(b, "dead").describe(), "[[Soldier_A, 0]]");
    EXPECT_EQ(member(b, "dead").describe(), member(a, "dead").describe());
    EXPECT_TRUE(member(b, "saveDocument").isString());
    EXPECT_EQ(member(b, "saveDocument").describe(), member(a, "saveDocument").describe());
    EXPECT_EQ(member(b, "scene").describe(), "ReplayHome");
    EXPECT_LE(worstDeviation(a, b), 1e-3);
}

TEST_F(ReplayRunTest, ADamagedRecordingPlaysNothing) {
    ASSERT_EQ(recordRun.rc, 0) << recordRun.err;
    const std::string bytes = Files::Read(recording).value_or("");
    const std::string cut = (kOut / "cut.vexreplay").string();
    ASSERT_TRUE(Files::WriteAtomic(cut, bytes.substr(0, bytes.size() / 2), nullptr, false));
    const std::string data = fresh("cut-data");
    const Outcome r = replay("cut", cut, data);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("cannot replay " + cut + ": the file is truncated"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data));  // refused before the data folder, the log or a scene
}

TEST_F(ReplayRunTest, AReplayThatEndsDifferentlySaysWhatDiffers) {
    ASSERT_EQ(recordRun.rc, 0) << recordRun.err;
    // The same run with the kill moved to the other soldier (and the checksum made again).
    std::string bytes = Files::Read(recording).value_or("");
    const size_t at = bytes.find("\"Soldier_A\",\"AI\",\"makeThisDie\"");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 11, "\"Soldier_B\"");
    const size_t last = bytes.rfind('\n', bytes.size() - 2) + 1;
    bytes.resize(last);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", ReplayFile::Crc32(bytes));
    bytes += std::string("crc32 ") + crc + "\n";
    const std::string edited = (kOut / "edited.vexreplay").string();
    ASSERT_TRUE(Files::WriteAtomic(edited, bytes, nullptr, false));

    const Outcome r = replay("edited", edited, fresh("edited-data"));
    EXPECT_EQ(r.rc, 4) << r.err;
    EXPECT_NE(r.err.find("replay differs from the recording"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the dead soldiers are [[Soldier_B, 0]], the recording's [[Soldier_A, 0]]"), std::string::npos)
        << r.err;
    // The tape's checkpoints catch it within a second of the changed call.
    const size_t callAt = bytes.rfind('[', at);
    const long calledIn = std::stol(bytes.substr(callAt + 1));
    const size_t state = r.err.find(": state [");
    ASSERT_NE(state, std::string::npos) << r.err;
    const long caughtIn = std::stol(r.err.substr(r.err.rfind("frame ", state) + 6));
    EXPECT_GT(caughtIn, calledIn);
    EXPECT_LE(caughtIn, calledIn + 60);
}

// The stats service answers the recorded run; the replay goes nowhere near
// it (it answers differently by then) and still leads on the same way.
TEST(ReplayOnlineTest, WebRepliesComeFromTheRecording) {
    fs::create_directories(kOut);
    vextest::LocalServer server;
    const std::string reply =
        "OK\xE2\x80\xA0"
        "0\xE2\x80\xA0"
        "1";  // the service's fields, split by a dagger
    server.answer(200, reply, 20);
    const std::string env = "VEXMOOR_URL_VEXMOOR='" + server.url("/") + "'";
    const std::string file = (kOut / "online.vexreplay").string();
    const Outcome recorded = game(
        "online-record", env + " VEXMOOR_DATA_DIR='" + fresh("online-data") + "'",
        "--quiet --scene KirelOrvoIntro --script '" VEX_REPLAY_SCRIPTS "/online_start.lua' --record '" + file + "'");
    ASSERT_EQ(recorded.rc, 0) << recorded.err;
    ASSERT_EQ(server.requests().size(), 1u);
    std::string error;
    const auto rec = ReplayFile::Read(Files::Read(file).value_or(""), error);
    ASSERT_TRUE(rec) << error;
    bool replied = false;
    for (const TapeEntry& e : rec->entries)
        replied = replied || (e.kind == "web" && e.args.size() > 4 && e.args[4].describe() == reply);
    EXPECT_TRUE(replied) << "the reply is not on the tape";

    server.answer(200, "NO");
    const Outcome replayed =
        game("online-replay", "", "--quiet --replay '" + file + "' --data-dir '" + fresh("online-replayed") + "'");
    EXPECT_EQ(replayed.rc, 0) << replayed.err;
    EXPECT_EQ(server.requests().size(), 1u);  // nothing went out
    if (!HasFailure()) fs::remove_all(kOut);
}

// In the window the frame times are the real ones, uneven from frame to frame,
// and the window's own front end feeds sizes and frames: the same script run
// recorded there replays headless to the same end. Without a display the
// window opens under its own Xvfb (xvfb-run -a), so the test always runs.
TEST(ReplayWindowTest, AWindowedRunReplaysHeadless) {
    const char* display = std::getenv("DISPLAY");
    const std::string xvfb = display && *display ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
    fs::create_directories(kOut);
    const std::string recorded = fresh("window-data");
    const std::string file = (kOut / "window.vexreplay").string();
    const fs::path errFile = kOut / "window-record.stderr";
    // Mesa's software renderer leaks from its generated code, whose frames no suppression can name.
    const std::string cmd = xvfb +
                            "env LIBGL_ALWAYS_SOFTWARE=1 VEXMOOR_AUDIO=silent ASAN_OPTIONS=detect_leaks=0 "
                            "MESA_SHADER_CACHE_DIR='" VEX_REPLAY_OUT
                            "/mesa-cache' VEXMOOR_ASSETS_DIR='" VEX_REPLAY_ASSETS "' VEXMOOR_DATA_DIR='" +
                            recorded +
                            "' '" VEX_REPLAY_GAME "' --quiet --scene ReplayHome --script '" VEX_REPLAY_SCRIPTS
                            "/stick_kill.lua' --record '" +
                            file + "' 2> '" + errFile.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Files::Read(errFile.string()).value_or("");
    std::string error;
    const auto rec = ReplayFile::Read(Files::Read(file).value_or(""), error);
    ASSERT_TRUE(rec) << error;
    size_t frameTimes = 0;
    for (const TapeEntry& e : rec->entries) frameTimes += e.kind == "dt";
    EXPECT_GT(frameTimes, 10u) << "the window's frame times were even";

    const std::string data = fresh("window-replayed");
    const Outcome replayed = game("window-replay", "VEXMOOR_ASSETS_DIR='" VEX_REPLAY_ASSETS "'",
                                  "--quiet --replay '" + file + "' --data-dir '" + data + "'");
    EXPECT_EQ(replayed.rc, 0) << replayed.err;
    EXPECT_EQ(Files::Read(data + "/SaveGameVexmoor.json"), Files::Read(recorded + "/SaveGameVexmoor.json"));
    if (!HasFailure()) fs::remove_all(kOut);
}

}  // namespace
}  // namespace vex
