// The tape: the one seam through which a run meets the outside world, so a
// run can be recorded and played back to the same end state.
//
// What crosses it:
//   - inputs from outside the game (front ends, automation scripts): touches,
//     keys, typed text, the stick, button presses, window size, script
//     commands. Each input site opens a TapeInput; an input made from outside
//     a frame and not inside another input is recorded. While replaying,
//     such live inputs are refused and the tape feeds the recorded ones at
//     the start of the frame they came before;
//   - frame times (Engine::Frame asks FrameStart which time to use);
//   - readings of the outside world: the wall clock, the random device, the
//     blocking web GET (Reading), and the replies of asynchronous posts
//     (WebStarted / WebReply);
//   - checks: things the game did that a replay must do again at the same
//     frame (a button pressed by a touch); a replay that differs notes a
//     divergence instead of carrying on silently.
//
// With the tape off (the normal case) an input site builds its few values and
// every other call is one branch on the mode. Main thread only, like the game.
// The file that holds a tape is written and read by the program (src/app/replay).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Data.h"

namespace vex {

// One item of a tape: its kind, the frame it belongs to and its values.
// Inputs carry the number of frames started before them; readings and
// checks the frame they were taken in (0 before the first frame).
struct TapeEntry {
    long frame = 0;
    std::string kind;
    Data::Array args;
};

class Tape {
public:
    enum class Mode { Off, Recording, Replaying };

    static Mode mode();
    static bool active() { return mode() != Mode::Off; }
    static bool recording() { return mode() == Mode::Recording; }
    static bool replaying() { return mode() == Mode::Replaying; }

    // Starts an empty recording at frame 0.
    static void StartRecording();
    // Everything recorded so far, in the order it happened.
    static const std::vector<TapeEntry>& entries();

    // Plays `entries` back from frame 0. `feed` performs one recorded input
    // (the program knows every kind); it runs inside an open TapeInput, so
    // the input sites it calls accept it.
    static void StartReplay(std::vector<TapeEntry> entries, std::function<void(const TapeEntry&)> feed);
    // Feeds the inputs recorded before frame `frame` that are still due (the
    // inputs after the last frame of a run).
    static void FeedInputsThrough(long frame);
    // Recorded inputs, readings, web replies and checks not yet used.
    static size_t unused();

    // Ends recording or replay; the tape is off again.
    static void Stop();

    /* FRAMES (called by the engine) */
    // Start of a frame: feeds the inputs due, counts the frame and returns
    // the frame time to use (recorded while replaying, else `liveDelta`).
    static float FrameStart(float liveDelta);
    static void FrameEnd();
    static long framesStarted();
    static bool inFrame();

    /* READINGS */
    // A reading of the outside world: while recording `live()` is taken and
    // kept, while replaying the next recorded reading of this kind is
    // returned; when there is none left (the replay went another way) the
    // divergence is noted and `fallback` returned. Off: `live()`.
    static Data::Array Reading(const std::string& kind, const std::function<Data::Array()>& live,
                               const Data::Array& fallback);

    /* WEB REPLIES of asynchronous requests */
    // Numbers a request as it starts (from 1); 0 while the tape is off.
    static int64_t WebStarted(const std::string& url);
    // Recording: the reply of request `seq` arrived in this frame
    // (`immediate`: the request failed as it started).
    static void WebReplied(int64_t seq, const std::string& url, long status, const std::string& error,
                           const std::string& body, bool immediate = false);
    // Replaying: the recorded reply of request `seq` once its frame has come
    // (only one that failed as it started when `immediate` is asked).
    static bool WebReply(int64_t seq, bool immediate, long& status, std::string& error, std::string& body);

    /* CHECKS */
    // Recording: noted. Replaying: compared with the next recorded check of
    // this kind; a different one, or one at another frame, is a divergence.
    static void Check(const std::string& kind, const Data::Array& args);

    // Every `everyFrames` frames, at the end of the frame, `take()` is kept as
    // a "state" check (a fingerprint of where things stand), so a replay that
    // goes another way is caught near the frame where it did.
    static void SetCheckpoint(long everyFrames, std::function<Data::Array()> take);

    // Where a replay went another way than the recording (first ones kept).
    static const std::vector<std::string>& divergences();
    static void Diverged(const std::string& what);

    // The kinds of entries that are inputs (fed before frames), as opposed
    // to readings, web replies and checks.
    static bool IsInputKind(const std::string& kind);
};

// An input from outside the game. Open one at the top of every input site:
//     TapeInput tape("key", {key, down});
//     if (!tape.accepted()) return;
// Recorded when the tape records, the input comes from outside a frame and
// no other input is open (what an input does in turn is not an input);
// refused while replaying unless the tape itself feeds it.
class TapeInput {
public:
    TapeInput(const char* kind, Data::Array args);
    ~TapeInput();
    TapeInput(const TapeInput&) = delete;
    TapeInput& operator=(const TapeInput&) = delete;
    bool accepted() const { return accepted_; }

private:
    bool accepted_ = true;
    bool opened_ = false;
};

}  // namespace vex
