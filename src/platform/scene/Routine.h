// Routines: C++20 coroutines owned by a component, the engine's way of
// writing "wait 0.8 seconds, then act".
//
//     Routine SaveGame::autoSave() {
//         while (true) {
//             co_await WaitSeconds(5.0f);   // scaled game time
//             doAutoSave();
//         }
//     }
//     ... StartCoroutine(autoSave());
//
// Awaitables: WaitSeconds (scaled game time), WaitRealtime (unscaled time),
// NextFrame, WaitUntil(predicate) and another Routine (runs to its end first).
// A routine resumes once per frame after Update. It is destroyed, without
// running further, when its owner is destroyed or its object deactivated.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace vex {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, GameTime, RealTime, Frame, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;  // game or unscaled time to wait for
        long frame = 0;      // frame in which the wait began
        std::function<bool()> predicate;
        Handle child;  // nested routine being awaited, owned by this one
        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child until it finishes.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The clocks routines wait on; set by the engine for the frame being run.
struct RoutineClock {
    static double gameTime;
    static double realTime;
    static long frame;
};

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::Wait::GameTime;
        h.promise().until = RoutineClock::gameTime + seconds;
        h.promise().frame = RoutineClock::frame;
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::Wait::RealTime;
        h.promise().until = RoutineClock::realTime + seconds;
        h.promise().frame = RoutineClock::frame;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::Wait::Frame;
        h.promise().frame = RoutineClock::frame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::Wait::Until;
        h.promise().predicate = std::move(predicate);
        h.promise().frame = RoutineClock::frame;
    }
    void await_resume() const noexcept {}
};

}  // namespace vex
