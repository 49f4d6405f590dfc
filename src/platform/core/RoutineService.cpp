#include "platform/core/RoutineService.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace bc {

namespace {
constexpr double kTimeEpsilon = 1e-7;
}

RoutineService::~RoutineService() {
    for (Slot& s : _slots)
        if (s.handle) s.handle.destroy();
}

RoutineHandle RoutineService::Start(Component& owner, Routine routine, double now) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.handle = h;
    slot.owner = &owner;
    slot.ownerToken = owner.Token();
    slot.active = true;
    slot.stopRequested = false;
    slot.kind = WaitKind::None;
    ++_running;
    _order.push_back(index);
    const RoutineHandle handle(index, slot.generation);
    Resume(index, now);
    return _slots[index].active ? handle : RoutineHandle{};
}

void RoutineService::Resume(uint32_t index, double now) {
    Slot& slot = _slots[index];
    slot.executing = true;
    // Leftover time carries over: a reused 1 s wait in a loop fires every 1 s without drift.
    // A long stall (beyond one capped frame) is not caught up on.
    const bool carry = slot.kind == WaitKind::Seconds && now - slot.resumeAt < 0.34;
    const double base = carry ? slot.resumeAt : now;
    try {
        slot.handle.resume();
    } catch (...) {
        _slots[index].executing = false;
        Free(index);
        throw;
    }
    Slot& after = _slots[index];  // the vector may have grown during the resume
    after.executing = false;
    if (after.handle.done() || after.stopRequested) {
        Free(index);
        return;
    }
    Arm(after, base);
}

void RoutineService::Arm(Slot& slot, double now) {
    const WaitRequest& w = slot.handle.promise().wait;
    slot.kind = w.kind;
    slot.armedFrame = _frameCounter;
    switch (w.kind) {
        case WaitKind::Seconds:
            slot.resumeAt = now + w.amount;  // `now` is the carried base here
            break;
        case WaitKind::Realtime:
            slot.resumeAt = Time::RealtimeSinceStartup() + w.amount;
            break;
        case WaitKind::Frames:
            slot.framesLeft = static_cast<int>(w.amount);
            break;
        case WaitKind::FixedSteps:
            slot.framesLeft = static_cast<int>(w.amount);
            slot.armedFrame = _stepCounter;
            break;
        case WaitKind::Until:
        case WaitKind::None:
            break;
    }
}

void RoutineService::Free(uint32_t index) {
    Slot& slot = _slots[index];
    if (!slot.active) return;
    if (slot.handle) slot.handle.destroy();
    slot.handle = {};
    slot.owner = nullptr;
    slot.ownerToken.reset();
    slot.active = false;
    slot.kind = WaitKind::None;
    if (++slot.generation == 0) slot.generation = 1;
    // Reused only after the tick's walk has dropped the index from `_order`.
    _pendingFree.push_back(index);
    --_running;
}

void RoutineService::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& slot = _slots[handle._index];
    if (slot.executing)
        slot.stopRequested = true;
    else
        Free(handle._index);
}

void RoutineService::StopAllOwnedBy(const Component& owner) {
    for (uint32_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        if (!slot.active || slot.owner != &owner) continue;
        if (slot.executing)
            slot.stopRequested = true;
        else
            Free(i);
    }
}

bool RoutineService::IsRunning(RoutineHandle handle) const {
    if (handle._generation == 0 || handle._index >= _slots.size()) return false;
    const Slot& slot = _slots[handle._index];
    return slot.active && slot.generation == handle._generation && !slot.stopRequested;
}

void RoutineService::TickFixedStep(double now) {
    ++_stepCounter;
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = _order[i];
        Slot& slot = _slots[index];
        if (!slot.active || slot.kind != WaitKind::FixedSteps || slot.armedFrame >= _stepCounter) continue;
        if (!slot.ownerToken->alive) {
            Free(index);
            continue;
        }
        if (--slot.framesLeft > 0) continue;
        Resume(index, now);
    }
    Compact();
}

void RoutineService::TickFrame(double now) {
    const double realNow = Time::RealtimeSinceStartup();
    // Walk the routines that existed when the phase began; new ones run from the next frame on.
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = _order[i];
        Slot& slot = _slots[index];
        if (!slot.active || slot.executing) continue;
        if (!slot.ownerToken->alive) {
            Free(index);
            continue;
        }
        // Never in the frame the wait began: a zero-second or already elapsed wait armed during
        // Update (or a fixed step) of this frame waits for the next one, like a frame wait.
        if (slot.kind == WaitKind::FixedSteps || slot.armedFrame >= _frameCounter) continue;
        bool ready = false;
        switch (slot.kind) {
            case WaitKind::Seconds:
                ready = now + kTimeEpsilon >= slot.resumeAt;
                break;
            case WaitKind::Realtime:
                ready = realNow >= slot.resumeAt;
                break;
            case WaitKind::Frames:
                ready = --slot.framesLeft <= 0;
                break;
            case WaitKind::Until:
                ready = slot.handle.promise().wait.predicate && slot.handle.promise().wait.predicate();
                break;
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::FixedSteps:
                break;
        }
        if (ready) Resume(index, now);
    }
    Compact();
}

void RoutineService::Compact() {
    // Only Free deactivates a slot, and every freed index waits here until the walk below has
    // dropped it: with none waiting, `_order` holds no inactive slot to drop.
    if (_pendingFree.empty()) return;
    std::erase_if(_order, [this](uint32_t idx) { return !_slots[idx].active; });
    _free.insert(_free.end(), _pendingFree.begin(), _pendingFree.end());
    _pendingFree.clear();
}

bool RoutineHandle::IsRunning() const {
    return Engine::HasCurrent() && Engine::Current().Routines().IsRunning(*this);
}

}  // namespace bc
