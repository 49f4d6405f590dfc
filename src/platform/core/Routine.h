#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace bc {

class RoutineService;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, Seconds, Frames, FixedSteps, Realtime, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double amount = 0.0;  // seconds or a count
    std::function<bool()> predicate;
};

/// A timed routine: a coroutine that `co_await`s `WaitSeconds`, `WaitFrame`, `WaitFixedStep`,
/// `WaitRealtime` or `WaitUntil`. Created by calling a function returning `Routine`; started
/// with `Component::StartRoutine`. Arguments are copied into the routine's frame: pass values or
/// refs, not references to locals.
class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = request; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of game time. Reusable: one object may be awaited again and again.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::Seconds, seconds, {}}}; }
};
/// Waits until the next frame's routine phase (or `count` frames).
struct WaitFrame {
    int count = 1;
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::Frames, double(count), {}}}; }
};
/// Waits until after the next physics step.
struct WaitFixedStep {
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::FixedSteps, 1.0, {}}}; }
};
/// Waits this many seconds of real (steady clock) time.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::Realtime, seconds, {}}}; }
};
/// Checks `predicate` once per frame and resumes in the first frame it returns true.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    detail::WaitAwaiter operator co_await() const { return {{WaitKind::Until, 0.0, predicate}}; }
};

/// Names one started routine: index + generation, so a stale handle never reaches a newer routine.
/// Null by default. Owners clear their handle fields themselves where the rules say so.
class RoutineHandle {
public:
    RoutineHandle() = default;
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return _generation != 0; }
    void Clear() { *this = {}; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineService;
    RoutineHandle(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace bc
