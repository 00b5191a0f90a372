/*
 * Records a run so that it can be played again, and plays it back. On the recording side, Begin
 * notes the settings and data files, starts the tape and draws the seed, and Finish adds the end
 * state and writes the file. On the replay side the order is Load, Prepare, Start, frames until
 * finished, then Finish, which compares the two ends. Both sides share the global Tape, which
 * takes inputs down in one run and hands them to FeedRecordedInput in the other. Prepare changes
 * settings and perhaps the time zone for the whole process, so it belongs before the engine is
 * made.
 */
#include "app/replay/ReplaySession.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/replay/EndState.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Tape.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TapeAddress.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace fs = std::filesystem;

namespace {

// Treated apart from the other settings: a recording leaves it out, and Prepare points it at the
// replay's own folder.
constexpr const char* kDataDirSetting = "DATA_DIR";
// Files of the data folder a run may read; bigger ones are not the game's.
constexpr uintmax_t kMaxDataFileBytes = 1024 * 1024;

// Seconds east of UTC, daylight saving included: 3600 for one hour ahead, negative to the west.
int64_t utcOffsetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

// Tests the beginning of the name, so "vexmoor.log.1" counts as a log too.
bool isLogFile(const std::string& name) { return name.rfind("vexmoor.log", 0) == 0; }

// A recorded file name is a plain name inside the data folder.
bool plainFileName(const std::string& name) {
    // Names from a recording are joined to a folder, and a slash or ".." would lead out of it. The
    // scene name is held to the same rule.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

/* [SECTION] feeding the recorded inputs */

const Data& arg(const TapeEntry& e, size_t i) {
    // An argument the entry does not have reads as null, so a short entry does not read past the
    // end of its list.
    static const Data none;
    return i < e.args.size() ? e.args[i] : none;
}
float num(const TapeEntry& e, size_t i) { return static_cast<float>(arg(e, i).asDouble()); }
std::string str(const TapeEntry& e, size_t i) { return arg(e, i).isString() ? arg(e, i).asString() : std::string(); }

// Notes the problem on the tape and lets the replay go on. ReplayPlayer::Finish lists these notes
// in its report.
void divergedAt(const TapeEntry& e, const std::string& what) {
    Tape::Diverged("frame " + std::to_string(e.frame) + ": " + e.kind + " " + Data(e.args).describe() + ": " + what);
}

// An object named by a script (a name: the first active one) or by a tape address.
GameObject* objectOf(Engine& engine, const Data& ref) {
    if (ref.isString()) return engine.Find(ref.asString());
    return ResolveTapeAddress(engine, ref);
}

}  // namespace

// Carries out one recorded input on the engine; Start hands it to the tape as the callback. An
// input whose target is gone is noted as a divergence and skipped, so that the replay still
// reaches its end and can be compared.
void FeedRecordedInput(Engine& engine, const TapeEntry& e) {
    const std::string& k = e.kind;
    if (k == "down" || k == "move" || k == "up" || k == "cancel") {
        Input& in = engine.system<Input>();
        const int finger = static_cast<int>(arg(e, 0).asInt());
        const Vector2 at(num(e, 1), num(e, 2));
        if (k == "down") in.PointerDown(finger, at);
        if (k == "move") in.PointerMove(finger, at);
        if (k == "up") in.PointerUp(finger, at);
        if (k == "cancel") in.PointerCancel(finger);
    } else if (k == "screen") {
        engine.system<Input>().SetScreenSize(static_cast<int>(arg(e, 0).asInt()), static_cast<int>(arg(e, 1).asInt()));
    } else if (k == "window") {
        engine.system<Display>().setActualSize(static_cast<int>(arg(e, 0).asInt()),
                                               static_cast<int>(arg(e, 1).asInt()));
    } else if (k == "key") {
        engine.system<Input>().SetKey(str(e, 0), arg(e, 1).asBool());
    } else if (k == "text") {
        engine.system<Input>().TypeText(str(e, 0));
    } else if (k == "backspace") {
        engine.system<Input>().Backspace();
    } else if (k == "submit") {
        engine.system<Input>().SubmitText();
    } else if (k == "stick") {
        engine.system<Input>().SetStickOverride(str(e, 0), Vector2(num(e, 1), num(e, 2)));
    } else if (k == "unstick") {
        engine.system<Input>().ClearStickOverride(str(e, 0));
    } else if (k == "suspend") {
        engine.system<Input>().SuspendStickOverride(str(e, 0));
    } else if (k == "press") {
        GameObject* o = objectOf(engine, arg(e, 0));
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) return divergedAt(e, "no such button now");
        b->Press();
    } else if (k == "focus") {
        InputField* field = nullptr;
        // A null target is a valid entry: it passes no field to Focus. Only a named field that
        // cannot be found is a divergence.
        if (!arg(e, 0).isNull()) {
            GameObject* o = objectOf(engine, arg(e, 0));
            field = o ? o->GetComponent<InputField>() : nullptr;
            if (!field) return divergedAt(e, "no such input field now");
        }
        engine.system<UiInput>().Focus(field);
    } else if (k == "load_scene") {
        if (!engine.scenes().LoadScene(str(e, 0))) divergedAt(e, engine.scenes().lastError());
    } else if (k == "set_active" || k == "set_position") {
        GameObject* o = objectOf(engine, arg(e, 0));
        if (!o) return divergedAt(e, "no such object now");
        if (k == "set_active") {
            o->SetActive(arg(e, 1).asBool());
        } else {
            o->transform().setPosition(Vector3(num(e, 1), num(e, 2), num(e, 3)));
            // A moved body would otherwise carry on from the new place with its old speed.
            if (auto* body = o->GetComponent<Rigidbody>()) body->setVelocity(Vector3(0.0f));
        }
    } else if (k == "call" || k == "set") {
        GameObject* o = objectOf(engine, arg(e, 0));
        Component* c = o ? o->GetComponent(str(e, 1)) : nullptr;
        if (!c) return divergedAt(e, "no such object or component now");
        if (k == "call") {
            // Methods are looked up by name at the moment of the call, so one that was renamed
            // since the recording shows up as a divergence.
            const MethodInfo* m = c->type() ? c->type()->findMethod(str(e, 2)) : nullptr;
            if (!m) return divergedAt(e, "no such method");
            m->call(*c, arg(e, 3));
        } else if (str(e, 2) == "enabled") {
            // "enabled" is handled by the component itself, not through SetField like the other
            // names.
            c->setEnabled(arg(e, 3).asBool());
        } else if (std::string err; !SetField(*c, str(e, 2), arg(e, 3), &err)) {
            divergedAt(e, err);
        }
    } else if (k == "set_static") {
        if (std::string err; !Statics::Set(str(e, 0), arg(e, 1), &err)) divergedAt(e, err);
    } else {
        divergedAt(e, "this build does not know this input");
    }
}

/* [SECTION] recording */

namespace {
// How often the tape notes where things stand.
constexpr long kCheckpointFrames = 60;
}  // namespace

// Must run before the first scene loads, because files and settings are noted as the run finds
// them, and the loading itself has to be on the tape. The engine is held by reference for the
// checkpoints and must live until the tape stops.
void ReplayRecorder::Begin(Engine& engine, const std::string& scene, const std::string& script) {
    ReplayHeader& h = header_;
    // Clears what an earlier Begin left, as the lists below are only added to.
    h = ReplayHeader{};
    h.game = VEX_VERSION;
    h.scene = scene;
    h.script = script;
    for (const SettingInfo& s : Settings::All()) {
        // A program, a path or an address of this machine is not part of the run.
        if (s.name == kDataDirSetting || (s.flags & Local)) continue;
        const std::string value = Settings::Get(s.name);
        if (s.flags & Secret) {
            // Just the name is kept, and only if the value differs from the default. Prepare uses
            // it to ask for the secret again.
            if (value != s.defaultValue) h.secretsSet.push_back(s.name);
        } else {
            h.settings[s.name] = value;
        }
    }
    std::error_code ec;
    // With an error code the loop does not throw when the folder cannot be opened; it simply finds
    // no files.
    for (const auto& entry : fs::directory_iterator(Files::DataDir(), ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code fileEc;
        // Leaves out folders, logs and files above 1 MiB. A file whose size cannot be read is left
        // out as well, since file_size then returns the largest possible number.
        if (!entry.is_regular_file(fileEc) || isLogFile(name) || entry.file_size(fileEc) > kMaxDataFileBytes) continue;
        if (auto bytes = Files::ReadGuarded(entry.path().string(), kMaxDataFileBytes)) h.files[name] = *bytes;
    }
    h.utcOffsetSeconds = utcOffsetNow();
    h.recordedAt = FormatDate(std::time(nullptr));
    // The tape starts before the seed is drawn, so the draw is the run's first clock reading.
    Tape::StartRecording();
    // Start sets the same interval and the same fingerprint, so that the checkpoints of both runs
    // fall on the same frames.
    Tape::SetCheckpoint(kCheckpointFrames, [&engine] { return EndState::Fingerprint(engine); });
    // Kept to 31 bits, so it fits the int the generator takes and can be compared with the same
    // calculation in Start.
    h.seed = Clock::NowMs() & 0x7fffffff;
    Random::InitState(static_cast<int>(h.seed));
}

// Gathers end state, entries and frame count while the tape is running, then stops it. The write
// comes last, so the tape is stopped even if the file cannot be written.
bool ReplayRecorder::Finish(Engine& engine, const std::string& path, std::string& error) {
    ReplayRecording r;
    r.endState = EndState::Take(engine);
    r.header = header_;
    r.entries = Tape::entries();
    r.frames = Tape::framesStarted();
    Tape::Stop();
    return Files::WriteAtomic(path, ReplayFile::Write(r), &error, false);
}

/* [SECTION] replaying */

bool ReplayPlayer::Load(const std::string& path, std::string& error) {
    // Fills recording_ and checks it without touching settings or folders. On false, `error` holds
    // the reason and the recording must not be played.
    std::string why;
    auto bytes = Files::ReadGuarded(path, kMaxReplayFileBytes, &why);
    if (!bytes) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    auto r = ReplayFile::Read(*bytes, error);
    if (!r) return false;
    recording_ = std::move(*r);
    // The replay plays this build's inputs only; one it does not know is refused here, not half-way.
    for (size_t i = 0; i < recording_.entries.size(); ++i) {
        const TapeEntry& e = recording_.entries[i];
        // The first three rows are the inputs that FeedRecordedInput carries out. The kinds in the
        // last row are accepted here but have no branch there.
        static const char* const known[] = {
            "down",  "move",       "up",         "cancel",       "screen",  "window",  "key",
            "text",  "backspace",  "submit",     "stick",        "unstick", "suspend", "press",
            "focus", "load_scene", "set_active", "set_position", "call",    "set",     "set_static",
            "dt",    "web",        "clock",      "entropy",      "get",     "pressed", "state"};
        bool ok = false;
        for (const char* k : known) ok = ok || e.kind == k;
        if (!ok) {
            error = "line " + std::to_string(i + 3) + ": unknown entry \"" + e.kind + "\"";
            return false;
        }
    }
    // Prepare writes these files into the data folder, so a name that could point elsewhere
    // refuses the whole recording.
    for (const auto& [name, content] : recording_.header.files)
        if (!plainFileName(name)) {
            error = "line 2: the data folder file \"" + name + "\" is not a plain file name";
            return false;
        }
    return true;
}

// Checks the scene and the setting names, then sets the values, makes the data folder, fills it
// and adjusts the time zone. When it returns false, some settings may already be changed, so the
// caller should not go on to play; main ends the program.
bool ReplayPlayer::Prepare(std::string dataDir, std::string& error) {
    const ReplayHeader& h = recording_.header;
    // Checked before the data folder is made: a refused replay leaves nothing behind.
    const std::string scenes = Files::Join(Files::AssetsDir(), "scenes");
    if (!plainFileName(h.scene) || !Files::Exists(Files::Join(scenes, h.scene + ".json"))) {
        error = "the recorded scene '" + h.scene + "' is not in " + scenes +
                " (a recording of other content needs its folder: --set ASSETS_DIR=...)";
        return false;
    }
    // A setting this build lacks could have changed the run, so the recording is refused instead
    // of being played without it.
    for (const auto& [name, value] : h.settings)
        if (!Settings::IsDefined(name)) {
            error = "the recording sets " + name + ", which this build does not have";
            return false;
        }
    for (const std::string& name : h.secretsSet)
        if (!Settings::IsDefined(name)) {
            error = "the recording had a value of its own for " + name + ", which this build does not have";
            return false;
        }
    for (const SettingInfo& s : Settings::All()) {
        const bool secret = (s.flags & Secret) != 0;
        // Asks for a secret only if the recording had its own value and this run still has the
        // default. The value itself is not compared, since the recording does not contain it.
        if (secret && std::find(h.secretsSet.begin(), h.secretsSet.end(), s.name) != h.secretsSet.end() &&
            Settings::Get(s.name) == s.defaultValue) {
            error = "the run was recorded with its own " + s.name + "; give it with VEXMOOR_" + s.name +
                    " or --set (a recording never holds secrets)";
            return false;
        }
        // A replay file never names a program to start, a path outside its data
        // folder or an address: those keep the player's own values (an older
        // recording that holds them is read, and they are left aside).
        if (secret || s.name == kDataDirSetting || (s.flags & Local)) continue;
        auto it = h.settings.find(s.name);
        // A setting the recording does not mention gets its default, not the value now in force,
        // so the player's own environment does not leak into the replay.
        Settings::Set(s.name, it != h.settings.end() ? it->second : s.defaultValue);
    }

    // A fresh data folder: the replay writes its own save and never touches the player's.
    std::error_code ec;
    if (dataDir.empty()) {
        // mkdtemp makes the folder and overwrites the six X in `pattern` with the name it chose,
        // so the text is the real path afterwards.
        std::string pattern = (fs::temp_directory_path(ec) / "vexmoor-replay-XXXXXX").string();
        if (ec || mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a data folder for the replay in " + fs::temp_directory_path(ec).string();
            return false;
        }
        dataDir = pattern;
    } else if (fs::exists(dataDir, ec)) {
        // Leftover files would be read by the game as if they had been recorded, so a folder with
        // anything in it is refused.
        if (!fs::is_directory(dataDir, ec) || !fs::is_empty(dataDir, ec)) {
            error = "the replay's data folder " + dataDir + " is not empty; a replay starts from the recorded files";
            return false;
        }
    } else if (!fs::create_directories(dataDir, ec)) {
        error = "cannot make the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    dataDir_ = dataDir;
    Settings::Set(kDataDirSetting, dataDir);
    // Written before the engine exists, so the first scene already finds the recorded save.
    for (const auto& [name, bytes] : h.files) {
        std::string err;
        if (!Files::WriteAtomic(Files::Join(dataDir, name), bytes, &err, false)) {
            error = "cannot write the recorded " + name + ": " + err;
            return false;
        }
    }

    // Dates in the save are local time: play them in the recorded zone.
    if (h.utcOffsetSeconds != utcOffsetNow()) {
        // Splits the size of the offset into hours, minutes and seconds, and the sign is added
        // separately. For 19800 (five and a half hours east) this gives 5, 30 and 0, and the zone
        // text "<REC>-5:30:00"; for -12600 it gives "<REC>+3:30:00".
        const int64_t off = h.utcOffsetSeconds;
        const int64_t a = off < 0 ? -off : off;
        char tz[48];
        // POSIX counts the offset west of Greenwich, so the sign turns.
        std::snprintf(tz, sizeof tz, "<REC>%s%lld:%02lld:%02lld", off > 0 ? "-" : "+", static_cast<long long>(a / 3600),
                      static_cast<long long>(a / 60 % 60), static_cast<long long>(a % 60));
        // Holds for the whole process and is a fixed offset without daylight saving. tzset makes
        // the C library take up the new value.
        setenv("TZ", tz, 1);
        tzset();
    }
    return true;
}

void ReplayPlayer::Start(Engine& engine) {
    // Comes before the clock is read below, so that this reading is answered from the tape, just
    // as the recorded one was the first on it.
    Tape::StartReplay(recording_.entries, [&engine](const TapeEntry& e) { FeedRecordedInput(engine, e); });
    Tape::SetCheckpoint(kCheckpointFrames, [&engine] { return EndState::Fingerprint(engine); });
    // The recording drew its seed as its first clock reading.
    const int64_t seed = Clock::NowMs() & 0x7fffffff;
    // A mismatch is only noted. The header's seed is used in either case, which gives the replay
    // its best chance to follow the recording.
    if (seed != recording_.header.seed)
        Tape::Diverged("the first clock reading gives seed " + std::to_string(seed) + ", the header " +
                       std::to_string(recording_.header.seed));
    Random::InitState(static_cast<int>(recording_.header.seed));
}

// Counts frames started, so a recording of 0 frames is finished before the first one.
bool ReplayPlayer::finished() const { return Tape::framesStarted() >= recording_.frames; }

std::string ReplayPlayer::Finish(Engine& engine, bool& same) {
    // Inputs may have come in after the last frame began. They are fed now, because the recorded
    // end state was taken with them in effect.
    Tape::FeedInputsThrough(recording_.frames);
    const Data end = EndState::Take(engine);
    // Divergences, unused entries and the frame count are read before the tape is stopped.
    const std::vector<std::string> divergences = Tape::divergences();
    const size_t unused = Tape::unused();
    const long frames = Tape::framesStarted();
    Tape::Stop();

    std::string differences = EndState::Compare(recording_.endState, end);
    // A replay that was cut short or ran too long counts as different, even if both ended in the
    // same state.
    if (frames != recording_.frames)
        differences += "the replay played " + std::to_string(frames) + " frames, the recording " +
                       std::to_string(recording_.frames) + "\n";
    // Only the end state and the frame count decide. Divergences and unused entries are added to
    // the report below but do not change the verdict.
    same = differences.empty();
    // Each branch ends the text with a line break, which main relies on when it cuts off the last
    // character. The tolerance prints as "0.001000" and is shortened to its first five characters,
    // "0.001".
    std::string report;
    if (same)
        report = "replay matches the recording: " + std::to_string(frames) + " frames, " + EndState::Describe(end) +
                 ", positions within " + std::to_string(EndState::kPositionTolerance).substr(0, 5) + " m\n";
    else
        report = "replay differs from the recording (" + EndState::Describe(end) +
                 "; recorded: " + EndState::Describe(recording_.endState) + "):\n" + differences;
    if (!divergences.empty()) {
        report += "the replay went another way on the tape:\n";
        for (const std::string& d : divergences) report += "  " + d + "\n";
    }
    if (unused > 0) report += std::to_string(unused) + " recorded entries were not used\n";
    return report;
}

}  // namespace vex
