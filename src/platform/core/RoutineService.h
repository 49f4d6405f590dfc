#pragma once

#include "platform/core/Routine.h"

#include <memory>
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
    /// an earlier frame.
    void TickFrame(double now);
    size_t RunningCount() const { return _running; }

private:
    struct Slot {
        Routine::Handle handle;
        const Component* owner = nullptr;
        std::shared_ptr<LifeToken> ownerToken;
        uint32_t generation = 1;
        bool active = false;
        bool executing = false;
        bool stopRequested = false;
        WaitKind kind = WaitKind::None;
        double resumeAt = 0.0;    // game or real seconds
        int framesLeft = 0;
        uint64_t armedFrame = 0;  // frame (step, for step waits) in which the wait was armed
    };

    void Resume(uint32_t index, double now);
    void Arm(Slot& slot, double now);
    void Free(uint32_t index);
    void Compact();

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _pendingFree;
    std::vector<uint32_t> _order;  // start order of active slots
    size_t _running = 0;
    uint64_t _frameCounter = 0;
    uint64_t _stepCounter = 0;
};

}  // namespace bc
