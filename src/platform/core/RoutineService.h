#pragma once

#include "platform/core/Routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace bc {

class Component;
struct LifeToken;

/// Owns the coroutine frames of all running routines and resumes them at their phase of the frame.
class RoutineService {
public:
    RoutineService() = default;
    ~RoutineService();
    RoutineService(const RoutineService&) = delete;
    RoutineService& operator=(const RoutineService&) = delete;

    /// Runs the routine up to its first wait; returns a null handle if it finished right away.
    RoutineHandle Start(Component& owner, Routine routine, double now);
    /// Idempotent; a routine that is running its own code right now stops at its next wait.
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;

    /// Marks the start of frame `frame` (the engine's frame count). A wait armed during a frame,
    /// or between frames after it, resumes in a later frame at the earliest.
    void BeginFrame(uint64_t frame) { _frameCounter = frame; }
    /// Resumes routines waiting for a physics step. Routines started during this call run next time.
    void TickFixedStep(double now);
    /// Resumes routines waiting for frames, seconds, real time or a predicate that were armed in
    /// an earlier frame, in the order they were started.
    void TickFrame(double now);
    size_t RunningCount() const { return _running; }

private:
    // Alone on its cache line: a resume reads the slot, the owner's token and the coroutine frame.
    struct alignas(64) Slot {
        Routine::Handle handle;
        std::shared_ptr<LifeToken> ownerToken;
        const Component* owner = nullptr;
        uint64_t startOrder = 0;  // routines due in the same tick resume in this order
        uint64_t armedFrame = 0;  // frame (step, for step waits) in which the wait was armed
        union {
            double resumeAt;  // game or real seconds
            int framesLeft;   // frames or physics steps
        };
        uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        bool active : 1 = false;
        bool executing : 1 = false;
        bool stopRequested : 1 = false;
        bool inPolled : 1 = false;    // has an entry in `_polled`
        bool inStepping : 1 = false;  // has an entry in `_stepping`

        Slot() : resumeAt(0.0) {}
    };

    // A routine waiting game seconds, keyed by its resume time. Stale (the routine was stopped)
    // once the slot's generation has moved on.
    struct Timer {
        double at;
        uint32_t index;
        uint32_t generation;
    };
    // A routine looked at every tick of its phase; stale once the slot holds another routine or
    // the routine waits for something else.
    struct Listed {
        uint64_t startOrder;
        uint32_t index;
    };
    // The routines of one owner, chained through their slots (cold: read on start, free and stop).
    struct OwnerLink {
        uint32_t prev;
        uint32_t next;
    };
    struct Due {
        uint64_t startOrder;
        Timer timer;
    };

    void Resume(uint32_t index, double now);
    void Arm(uint32_t index, double base);
    [[gnu::noinline]] void ListPolled(uint32_t index);
    [[gnu::noinline]] void ListStepping(uint32_t index);
    void Free(uint32_t index);
    void Link(uint32_t index, const Component& owner);
    void Unlink(uint32_t index);
    void Compact();
    [[gnu::noinline]] void ResumeDue(const Timer& timer, double now);
    // Looks at one listed wait in the frame tick and resumes it if it is over; false drops the entry.
    [[gnu::always_inline]] bool Poll(const Listed& entry, double now, double realNow);
    [[gnu::noinline]] void PushTimer(const Timer& timer);
    bool IsCurrent(const Timer& timer) const;
    void DropTimer() {
        if (_staleTimers > 0) --_staleTimers;
    }
    void PruneTimers();
    void MergeArrivals(std::vector<Listed>& list, std::vector<Listed>& arrivals);
    void SweepDeadOwners();

    std::vector<Slot> _slots;
    std::vector<OwnerLink> _links;  // by slot
    std::unordered_map<const Component*, uint32_t> _firstOwned;  // owner -> its newest routine's slot
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _pendingFree;
    // Seconds waits: a min-heap by resume time, so a tick reaches only the routines that are due.
    std::vector<Timer> _timers;
    size_t _staleTimers = 0;
    // Frame, real-time and predicate waits, by start order; `_polledArrivals` joins at the next tick.
    std::vector<Listed> _polled;
    std::vector<Listed> _polledArrivals;
    // Physics step waits, the same way.
    std::vector<Listed> _stepping;
    std::vector<Listed> _steppingArrivals;
    // Scratch of one frame tick.
    std::vector<Due> _due;
    std::vector<Timer> _notYet;
    std::vector<Listed> _merged;
    uint64_t _nextStartOrder = 0;
    uint32_t _sweepCursor = 0;
    size_t _running = 0;
    uint64_t _frameCounter = 0;
    uint64_t _stepCounter = 0;
};

}  // namespace bc
