#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine odpocet() {
//       co_await seconds(1);      // game seconds; held while the time scale is 0
//       co_await nextFrame();
//       co_await until([&] { return ready; });
//   }
//
// A routine runs at once up to its first wait (as it is started), then the
// engine resumes it in the routine phase of a later frame. It dies with its
// component and when its object is switched off.
//
// GCC 12 releases the captures of a lambda written inside a co_await
// expression twice when the routine dies during that wait: a predicate that
// holds something by value (a shared pointer) is named before the wait
// (`auto done = [load] { ... }; co_await until(done);`), or the routine waits
// frame by frame.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace st {

struct RoutineWait {
    enum Kind { None, Seconds, Frame, Until } kind = None;
    double seconds = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter seconds(double s) { return {RoutineWait{RoutineWait::Seconds, s, {}}}; }
inline WaitAwaiter nextFrame() { return {RoutineWait{RoutineWait::Frame, 0, {}}}; }
inline WaitAwaiter until(std::function<bool()> predicate) {
    return {RoutineWait{RoutineWait::Until, 0, std::move(predicate)}};
}

}  // namespace st
