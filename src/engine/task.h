// Timed sequences as C++20 coroutines. A sequence belongs to the component that
// started it and is destroyed, never resumed, once that component is gone.
#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <string>

namespace eng {

class World;

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, External };

struct Task {
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        // Set by an external wait (a web request) when it has finished.
        std::shared_ptr<bool> externalDone;

        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = o.handle;
            o.handle = nullptr;
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (handle) handle.destroy();
    }
    Handle release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    Handle handle;
};

// co_await WaitForSeconds{0.3f}: scaled time (stops while the time scale is 0).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime{3}: real time, runs on while the time scale is 0.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

// Waits until `done` turns true (set by whoever completes the work, on the main thread).
struct WaitUntilDone {
    std::shared_ptr<bool> done;
    bool await_ready() const noexcept { return done && *done; }
    void await_suspend(Task::Handle h) const {
        h.promise().wait = WaitKind::External;
        h.promise().externalDone = done;
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
