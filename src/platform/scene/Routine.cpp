#include "platform/scene/Routine.h"

#include <exception>

#include "platform/core/Log.h"

namespace vex {

double RoutineClock::gameTime = 0.0;
double RoutineClock::realTime = 0.0;
long RoutineClock::frame = 0;

void Routine::promise_type::unhandled_exception() {
    // Game code raises nothing of its own; a stray exception ends the routine.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Line(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Line("routine ended by an unknown exception");
    }
}

bool Routine::await_suspend(Handle parent) {
    // The child belongs to the parent from now on and starts right away; a
    // child that finishes without waiting lets the parent go on at once.
    Handle child = release();
    child.resume();
    if (child.done()) {
        child.destroy();
        return false;
    }
    parent.promise().child = child;
    parent.promise().wait = Wait::None;
    return true;
}

}  // namespace vex
