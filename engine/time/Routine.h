#pragma once
// Routine: a timed coroutine owned by a component.
//   Routine Blink(...) { for (;;) { ...; co_await Wait(0.5); } }
//   StartRoutine(Blink(...));
// `co_await Wait(s)` resumes at the first frame at which s seconds of game time have passed
// (scaled by the time scale), `co_await NextFrame()` at the next frame, `co_await
// WaitUntil(pred)` at the first frame at which pred() holds. The runner resumes routines once per
// frame, after the updates. Each resume counts as a change to the frame, which is then drawn; a
// routine that shows nothing (a timer, a save) says so: StartRoutine(Autosave().SetVisual(false)).
#include <exception>
#include <functional>
#include <utility>

#include "engine/time/CoroutineShim.h"

namespace Engine {

enum class RoutineWaitKind { None, Seconds, NextFrame, Until };

struct RoutineWait {
    RoutineWaitKind kind = RoutineWaitKind::None;
    double seconds = 0.0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        bool visual = true;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using HandleType = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    HandleType Release() { return std::exchange(handle, {}); }
    bool IsValid() const { return static_cast<bool>(handle); }
    Routine SetVisual(bool visual) && {
        if (handle) handle.promise().visual = visual;
        return std::move(*this);
    }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    HandleType handle;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {{RoutineWaitKind::Seconds, seconds, {}}}; }
inline WaitAwaiter NextFrame() { return {{RoutineWaitKind::NextFrame, 0.0, {}}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{RoutineWaitKind::Until, 0.0, std::move(condition)}};
}

}  // namespace Engine
