/*
 * Records what a run takes from outside as one ordered list, or sorts such a list into queues and
 * serves it back. The count of frames started ties both sides together: recording stamps entries
 * with it, and replay releases or compares them by it. In each frame FrameStart feeds the due
 * inputs and picks the frame time, readings and checks follow, and FrameEnd may take a checkpoint.
 * The functions share one State.
 */
#include "platform/core/Tape.h"

#include <cstring>
#include <deque>
#include <map>

namespace vex {
namespace {

constexpr size_t kMaxDivergences = 20;

// Kinds the tape itself understands; every other kind is an input.
constexpr const char* kFrameTime = "dt";
constexpr const char* kWebReply = "web";
constexpr const char* kState = "state";
// A new kind of reading or check must be added here. Otherwise StartReplay would queue it as an
// input and hand it to `feed`, and the matching Reading or Check would find nothing.
const char* const kNonInputs[] = {kFrameTime, kWebReply, "clock", "entropy", "get", "pressed", kState};

struct State {
    Tape::Mode mode = Tape::Mode::Off;
    long frames = 0;  // frames started
    bool inFrame = false;
    // Depth of open TapeInputs; above zero, a further input is the result of the outer one.
    int openInputs = 0;
    int64_t webRequests = 0;
    std::vector<std::string> divergences;
    long checkpointEvery = 0;
    std::function<Data::Array()> checkpoint;

    // Recording.
    std::vector<TapeEntry> recorded;
    // A value no normal frame time has, so the first frame records its time.
    float lastDelta = -1.0f;

    // Replaying.
    std::function<void(const TapeEntry&)> feed;
    std::deque<TapeEntry> inputs;
    std::deque<TapeEntry> deltas;
    std::map<std::string, std::deque<TapeEntry>> readings;  // and checks, by kind
    // Looked up by request number, since replies may arrive in another order than their requests
    // started.
    std::map<int64_t, TapeEntry> webReplies;
    float delta = 1.0f / 60.0f;
};

State& state() {
    static State s;
    return s;
}

void record(std::string kind, Data::Array args, long frame) {
    state().recorded.push_back(TapeEntry{frame, std::move(kind), std::move(args)});
}

std::string describeArgs(const Data::Array& args) { return Data(args).describe(); }

}  // namespace

Tape::Mode Tape::mode() { return state().mode; }

void Tape::StartRecording() {
    Stop();
    state().mode = Mode::Recording;
    state().recorded.reserve(4096);
}

const std::vector<TapeEntry>& Tape::entries() { return state().recorded; }

void Tape::StartReplay(std::vector<TapeEntry> entries, std::function<void(const TapeEntry&)> feed) {
    // `entries` is the caller's copy, so clearing the state here does no harm even when it was
    // made from Tape::entries().
    Stop();
    State& s = state();
    s.mode = Mode::Replaying;
    s.feed = std::move(feed);
    // Each queue keeps the order of the list, so the entries must come in recorded order. A web
    // entry without values has no request number and ends up among the readings, where unused()
    // still counts it.
    for (TapeEntry& e : entries) {
        if (e.kind == kFrameTime)
            s.deltas.push_back(std::move(e));
        else if (e.kind == kWebReply && !e.args.empty())
            s.webReplies[e.args[0].asInt()] = std::move(e);
        else if (IsInputKind(e.kind))
            s.inputs.push_back(std::move(e));
        else
            s.readings[e.kind].push_back(std::move(e));
    }
}

void Tape::FeedInputsThrough(long frame) {
    State& s = state();
    if (s.mode != Mode::Replaying) return;
    while (!s.inputs.empty() && s.inputs.front().frame <= frame) {
        TapeEntry e = std::move(s.inputs.front());
        s.inputs.pop_front();
        // The raised depth is what makes the input sites called by `feed` accept this input
        // instead of refusing it as live.
        ++s.openInputs;
        if (s.feed) s.feed(e);
        --s.openInputs;
    }
}

size_t Tape::unused() {
    const State& s = state();
    size_t n = s.inputs.size() + s.webReplies.size();
    for (auto& [kind, q] : s.readings) n += q.size();
    return n;
}

// Replaces the whole state, including the recording, the divergences and the checkpoint, so
// anything still wanted must be copied out first.
void Tape::Stop() { state() = State{}; }

/* FRAMES */

float Tape::FrameStart(float liveDelta) {
    State& s = state();
    if (s.mode == Mode::Off) return liveDelta;
    if (s.mode == Mode::Replaying) {
        // Must run before the count goes up: an input stamped 3 came after frame 3 started and
        // before frame 4, so it is fed here at the start of frame 4.
        FeedInputsThrough(s.frames);
        ++s.frames;
        s.inFrame = true;
        // A frame time is kept only where it changed.
        while (!s.deltas.empty() && s.deltas.front().frame <= s.frames) {
            // With entries of 0.016 at frame 1 and 0.033 at frame 5, frames 1 to 4 get 0.016 and
            // later ones 0.033.
            if (!s.deltas.front().args.empty()) s.delta = static_cast<float>(s.deltas.front().args[0].asDouble());
            s.deltas.pop_front();
        }
        return s.delta;
    }
    ++s.frames;
    s.inFrame = true;
    if (liveDelta != s.lastDelta) {
        s.lastDelta = liveDelta;
        // Widening a float to double is exact, so the cast back in a replay loses nothing.
        record(kFrameTime, {Data(static_cast<double>(liveDelta))}, s.frames);
    }
    return liveDelta;
}

void Tape::FrameEnd() {
    State& s = state();
    s.inFrame = false;
    // An interval of 60 checks after frames 60, 120 and so on. A replay needs the same interval as
    // its recording, or the checks do not pair up.
    if (s.checkpointEvery > 0 && s.checkpoint && s.frames % s.checkpointEvery == 0) Check(kState, s.checkpoint());
}

// Call this after StartRecording or StartReplay, since both clear the checkpoint through Stop.
void Tape::SetCheckpoint(long everyFrames, std::function<Data::Array()> take) {
    state().checkpointEvery = everyFrames;
    state().checkpoint = std::move(take);
}

long Tape::framesStarted() { return state().frames; }

bool Tape::inFrame() { return state().inFrame; }

/* READINGS */

Data::Array Tape::Reading(const std::string& kind, const std::function<Data::Array()>& live,
                          const Data::Array& fallback) {
    State& s = state();
    if (s.mode == Mode::Off) return live();
    if (s.mode == Mode::Recording) {
        record(kind, live(), s.frames);
        return s.recorded.back().args;
    }
    // Readings are matched within their own kind, so the order between, say, clock and entropy is
    // not compared.
    auto& queue = s.readings[kind];
    if (queue.empty()) {
        Diverged("frame " + std::to_string(s.frames) + ": the game read " + kind +
                 " once more than the recording holds");
        return fallback;
    }
    TapeEntry e = std::move(queue.front());
    queue.pop_front();
    // A reading at the wrong frame is noted, but its recorded value is still used.
    if (e.frame != s.frames)
        Diverged("frame " + std::to_string(s.frames) + ": the game read " + kind + " that the recording has at frame " +
                 std::to_string(e.frame));
    return e.args;
}

/* WEB REPLIES */

int64_t Tape::WebStarted(const std::string& url) {
    State& s = state();
    if (s.mode == Mode::Off) return 0;
    // Counted alike in recording and replay, so the n-th request of a replay finds the n-th reply.
    const int64_t seq = ++s.webRequests;
    if (s.mode == Mode::Replaying)
        if (auto it = s.webReplies.find(seq); it != s.webReplies.end() && it->second.args.size() >= 2 &&
                                              it->second.args[1].isString() && it->second.args[1].asString() != url)
            Diverged("frame " + std::to_string(s.frames) + ": web request " + std::to_string(seq) + " goes to " + url +
                     ", the recording's went to " + it->second.args[1].asString());
    return seq;
}

void Tape::WebReplied(int64_t seq, const std::string& url, long status, const std::string& error,
                      const std::string& body, bool immediate) {
    State& s = state();
    // Number 0 marks a request that started while the tape was off.
    if (s.mode != Mode::Recording || seq <= 0) return;
    // WebStarted and WebReply read these values by position, from 0 for the number to 5 for
    // `immediate`, so the order must stay the same in all three.
    record(kWebReply,
           {Data(seq), Data(url), Data(static_cast<int64_t>(status)), Data(error), Data(body), Data(immediate)},
           s.frames);
}

bool Tape::WebReply(int64_t seq, bool immediate, long& status, std::string& error, std::string& body) {
    State& s = state();
    if (s.mode != Mode::Replaying) return false;
    auto it = s.webReplies.find(seq);
    // A reply recorded at frame 14 is held back through frame 13, so the caller has to ask again.
    if (it == s.webReplies.end() || it->second.frame > s.frames) return false;
    const Data::Array& a = it->second.args;
    // On a mismatch the reply stays in place for the other kind of question.
    if (immediate != (a.size() >= 6 && a[5].asBool())) return false;
    if (a.size() >= 5) {
        status = static_cast<long>(a[2].asInt());
        error = a[3].isString() ? a[3].asString() : std::string();
        body = a[4].isString() ? a[4].asString() : std::string();
    }
    s.webReplies.erase(it);
    return true;
}

/* CHECKS */

void Tape::Check(const std::string& kind, const Data::Array& args) {
    State& s = state();
    if (s.mode == Mode::Off) return;
    if (s.mode == Mode::Recording) {
        record(kind, args, s.frames);
        return;
    }
    auto& queue = s.readings[kind];
    // Values are compared through their described text, so a difference that the text does not
    // show goes unnoticed.
    const std::string now = describeArgs(args);
    if (queue.empty()) {
        Diverged("frame " + std::to_string(s.frames) + ": " + kind + " " + now + " is not in the recording");
        return;
    }
    // The entry is used up even when it differs, so the next check meets the next entry.
    TapeEntry e = std::move(queue.front());
    queue.pop_front();
    const std::string then = describeArgs(e.args);
    if (then != now || e.frame != s.frames)
        Diverged("frame " + std::to_string(s.frames) + ": " + kind + " " + now + ", the recording has " + then +
                 " at frame " + std::to_string(e.frame));
}

const std::vector<std::string>& Tape::divergences() { return state().divergences; }

void Tape::Diverged(const std::string& what) {
    auto& d = state().divergences;
    // Later divergences often follow from the first, so the list stops at 20; a full list means at
    // least that many.
    if (d.size() < kMaxDivergences) d.push_back(what);
}

bool Tape::IsInputKind(const std::string& kind) {
    for (const char* k : kNonInputs)
        if (kind == k) return false;
    return true;
}

/* INPUTS */

TapeInput::TapeInput(const char* kind, Data::Array args) {
    State& s = state();
    if (s.mode == Tape::Mode::Off) return;
    // What the game does within a frame or another input comes about again by itself in a replay;
    // recording it too would play it twice.
    const bool outside = !s.inFrame && s.openInputs == 0;
    if (s.mode == Tape::Mode::Replaying && outside) {
        accepted_ = false;  // the recording drives the game now
        return;
    }
    if (s.mode == Tape::Mode::Recording && outside) record(kind, std::move(args), s.frames);
    ++s.openInputs;
    opened_ = true;
}

TapeInput::~TapeInput() {
    // An input that was refused or made with the tape off never raised the depth. The test for
    // zero covers a Stop while this input was open, which has already reset the depth.
    if (opened_ && state().openInputs > 0) --state().openInputs;
}

}  // namespace vex
