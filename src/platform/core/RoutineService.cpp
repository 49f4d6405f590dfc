#include "platform/core/RoutineService.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace bc {

namespace {
constexpr double kTimeEpsilon = 1e-7;
// Slots a frame tick looks at for routines whose owner died without stopping them (one started
// from the owner's OnDestroy, say) while they sit in a long seconds wait.
constexpr uint32_t kSweepPerTick = 8;
constexpr uint32_t kNoSlot = ~0u;

bool IsPolled(WaitKind kind) {
    constexpr unsigned kPolled = 1u << unsigned(WaitKind::None) | 1u << unsigned(WaitKind::Frames) |
                                 1u << unsigned(WaitKind::Realtime) | 1u << unsigned(WaitKind::Until);
    return (kPolled >> unsigned(kind)) & 1u;
}

template <class T>
bool LaterTimer(const T& a, const T& b) {
    return a.at > b.at;
}
}  // namespace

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
        _links.push_back({kNoSlot, kNoSlot});
    }
    Slot& slot = _slots[index];
    slot.handle = h;
    slot.owner = &owner;
    Link(index, owner);
    slot.ownerToken = owner.Token();
    slot.startOrder = ++_nextStartOrder;
    slot.active = true;
    slot.stopRequested = false;
    slot.inPolled = false;
    slot.inStepping = false;
    slot.kind = WaitKind::None;
    ++_running;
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
    // Waits for nothing while its own code runs: its timer (if any) is gone already.
    slot.kind = WaitKind::None;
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
    Arm(index, base);
}

void RoutineService::Arm(uint32_t index, double base) {
    Slot& slot = _slots[index];
    const WaitRequest& w = slot.handle.promise().wait;
    slot.kind = w.kind;
    slot.armedFrame = _frameCounter;
    switch (w.kind) {
        case WaitKind::Seconds:
            slot.resumeAt = base + w.amount;
            PushTimer({slot.resumeAt, index, slot.generation});
            return;
        case WaitKind::Realtime:
            slot.resumeAt = Time::RealtimeSinceStartup() + w.amount;
            break;
        case WaitKind::Frames:
            slot.framesLeft = static_cast<int>(w.amount);
            break;
        case WaitKind::FixedSteps:
            slot.framesLeft = static_cast<int>(w.amount);
            slot.armedFrame = _stepCounter;
            if (!slot.inStepping) ListStepping(index);
            return;
        case WaitKind::Until:
        case WaitKind::None:
            break;
    }
    if (!slot.inPolled) ListPolled(index);
}

// Out of line: a routine that waits for the same kind again keeps its entry and never gets here.
void RoutineService::ListPolled(uint32_t index) {
    Slot& slot = _slots[index];
    slot.inPolled = true;
    _polledArrivals.push_back({slot.startOrder, index});
}

void RoutineService::ListStepping(uint32_t index) {
    Slot& slot = _slots[index];
    slot.inStepping = true;
    _steppingArrivals.push_back({slot.startOrder, index});
}

void RoutineService::Free(uint32_t index) {
    Slot& slot = _slots[index];
    if (!slot.active) return;
    if (slot.handle) slot.handle.destroy();
    if (slot.kind == WaitKind::Seconds) ++_staleTimers;
    Unlink(index);
    slot.handle = {};
    slot.owner = nullptr;
    slot.ownerToken.reset();
    slot.active = false;
    slot.startOrder = 0;  // matches no list entry: they go stale with the routine
    slot.kind = WaitKind::None;
    if (++slot.generation == 0) slot.generation = 1;
    // Reused only after the current (or next) tick, like the lists' stale entries are dropped.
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

void RoutineService::Link(uint32_t index, const Component& owner) {
    auto [it, first] = _firstOwned.try_emplace(&owner, index);
    _links[index] = {kNoSlot, first ? kNoSlot : it->second};
    if (!first) {
        _links[it->second].prev = index;
        it->second = index;
    }
}

void RoutineService::Unlink(uint32_t index) {
    const OwnerLink link = _links[index];
    if (link.next != kNoSlot) _links[link.next].prev = link.prev;
    if (link.prev != kNoSlot) {
        _links[link.prev].next = link.next;
    } else if (link.next != kNoSlot) {
        _firstOwned[_slots[index].owner] = link.next;
    } else {
        _firstOwned.erase(_slots[index].owner);
    }
    _links[index] = {kNoSlot, kNoSlot};
}

void RoutineService::StopAllOwnedBy(const Component& owner) {
    // Called for every component that goes away, most of which never started a routine.
    auto it = _firstOwned.find(&owner);
    if (it == _firstOwned.end()) return;
    std::vector<uint32_t> owned;
    for (uint32_t i = it->second; i != kNoSlot; i = _links[i].next) owned.push_back(i);
    // By slot, as a walk over all slots would stop them.
    std::sort(owned.begin(), owned.end());
    for (uint32_t i : owned) {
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

void RoutineService::PushTimer(const Timer& timer) {
    _timers.push_back(timer);
    std::push_heap(_timers.begin(), _timers.end(), LaterTimer<Timer>);
}

bool RoutineService::IsCurrent(const Timer& timer) const {
    const Slot& slot = _slots[timer.index];
    return slot.active && slot.generation == timer.generation && slot.kind == WaitKind::Seconds && slot.resumeAt == timer.at;
}

void RoutineService::PruneTimers() {
    // Stopped routines leave their timers behind; drop them once they outnumber the live ones.
    if (_staleTimers < 64 || _staleTimers * 2 < _timers.size()) return;
    std::erase_if(_timers, [this](const Timer& t) { return !IsCurrent(t); });
    std::make_heap(_timers.begin(), _timers.end(), LaterTimer<Timer>);
    _staleTimers = 0;
}

void RoutineService::MergeArrivals(std::vector<Listed>& list, std::vector<Listed>& arrivals) {
    if (arrivals.empty()) return;
    const auto byStart = [](const Listed& a, const Listed& b) { return a.startOrder < b.startOrder; };
    if (!std::is_sorted(arrivals.begin(), arrivals.end(), byStart)) std::sort(arrivals.begin(), arrivals.end(), byStart);
    if (list.empty() || list.back().startOrder < arrivals.front().startOrder) {
        list.insert(list.end(), arrivals.begin(), arrivals.end());
    } else {
        _merged.clear();
        std::merge(list.begin(), list.end(), arrivals.begin(), arrivals.end(), std::back_inserter(_merged), byStart);
        list.swap(_merged);
    }
    arrivals.clear();
}

void RoutineService::SweepDeadOwners() {
    // Routines stop with their owner (StopAllOwnedBy); one started after that would otherwise
    // hold its frame until its timer is due. Listed waits are checked on every tick anyway.
    const uint32_t count = static_cast<uint32_t>(_slots.size());
    for (uint32_t k = 0; k < kSweepPerTick && k < count; ++k) {
        if (_sweepCursor >= count) _sweepCursor = 0;
        const uint32_t index = _sweepCursor++;
        Slot& slot = _slots[index];
        if (slot.active && !slot.executing && slot.kind == WaitKind::Seconds && !slot.ownerToken->alive) Free(index);
    }
}

void RoutineService::TickFixedStep(double now) {
    ++_stepCounter;
    MergeArrivals(_stepping, _steppingArrivals);
    // Walk the routines that waited when the phase began; arrivals join next time.
    const size_t count = _stepping.size();
    size_t kept = 0;
    size_t i = 0;
    try {
        for (; i < count; ++i) {
            const Listed e = _stepping[i];
            Slot& slot = _slots[e.index];
            if (slot.startOrder != e.startOrder) continue;
            if (slot.kind != WaitKind::FixedSteps) {
                slot.inStepping = false;
                continue;
            }
            if (slot.armedFrame < _stepCounter) {
                if (!slot.ownerToken->alive) {
                    Free(e.index);
                    continue;
                }
                if (--slot.framesLeft <= 0) {
                    Resume(e.index, now);
                    Slot& after = _slots[e.index];
                    if (!after.active) continue;
                    if (after.kind != WaitKind::FixedSteps) {
                        after.inStepping = false;
                        continue;
                    }
                }
            }
            _stepping[kept++] = e;
        }
    } catch (...) {
        // The routine that threw is gone; the ones after it wait on.
        _stepping.erase(_stepping.begin() + ptrdiff_t(kept), _stepping.begin() + ptrdiff_t(i) + 1);
        Compact();
        throw;
    }
    _stepping.resize(kept);
    Compact();
}

void RoutineService::TickFrame(double now) {
    const double realNow = Time::RealtimeSinceStartup();
    MergeArrivals(_polled, _polledArrivals);
    // The seconds waits that are due, in start order. Never in the frame the wait began: a
    // zero-second or already elapsed wait armed during Update (or a fixed step) of this frame
    // waits for the next one, like a frame wait.
    _due.clear();
    _notYet.clear();
    while (!_timers.empty() && now + kTimeEpsilon >= _timers.front().at) {
        std::pop_heap(_timers.begin(), _timers.end(), LaterTimer<Timer>);
        const Timer t = _timers.back();
        _timers.pop_back();
        if (!IsCurrent(t)) {
            DropTimer();
            continue;
        }
        const Slot& slot = _slots[t.index];
        if (slot.armedFrame >= _frameCounter)
            _notYet.push_back(t);
        else
            _due.push_back({slot.startOrder, t});
    }
    std::sort(_due.begin(), _due.end(), [](const Due& a, const Due& b) { return a.startOrder < b.startOrder; });

    // One walk in start order over the due timers and the listed waits. What starts or arms a
    // wait during the walk joins the lists for the next frame.
    const size_t polledCount = _polled.size();
    size_t p = 0, kept = 0, d = 0;
    const auto finish = [&] {
        // On a throw `_polled[p]` stays: gone if its routine threw, looked at again if its
        // predicate did.
        _polled.erase(_polled.begin() + ptrdiff_t(kept), _polled.begin() + ptrdiff_t(p));
        for (; d < _due.size(); ++d) _notYet.push_back(_due[d].timer);
        for (const Timer& t : _notYet) PushTimer(t);
        _notYet.clear();
        SweepDeadOwners();
        PruneTimers();
        Compact();
    };
    try {
        for (; p < polledCount; ++p) {
            const Listed e = _polled[p];
            while (d < _due.size() && _due[d].startOrder < e.startOrder) ResumeDue(_due[d++].timer, now);
            if (Poll(e, now, realNow)) _polled[kept++] = e;
        }
        while (d < _due.size()) ResumeDue(_due[d++].timer, now);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void RoutineService::ResumeDue(const Timer& timer, double now) {
    if (!IsCurrent(timer)) {  // stopped by a routine resumed before it
        DropTimer();
        return;
    }
    if (!_slots[timer.index].ownerToken->alive) {
        Free(timer.index);
        DropTimer();
        return;
    }
    Resume(timer.index, now);
}

inline bool RoutineService::Poll(const Listed& entry, double now, double realNow) {
    Slot& slot = _slots[entry.index];
    if (slot.startOrder != entry.startOrder) return false;
    if (!IsPolled(slot.kind)) {
        slot.inPolled = false;
        return false;
    }
    if (slot.executing) return true;
    if (!slot.ownerToken->alive) {
        Free(entry.index);
        return false;
    }
    // Never in the frame the wait began.
    if (slot.armedFrame >= _frameCounter) return true;
    bool ready = false;
    switch (slot.kind) {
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
        case WaitKind::Seconds:
        case WaitKind::FixedSteps:
            break;
    }
    if (!ready) return true;
    Resume(entry.index, now);
    Slot& after = _slots[entry.index];  // the vector may have grown during the resume
    if (!after.active) return false;
    if (!IsPolled(after.kind)) {
        after.inPolled = false;
        return false;
    }
    return true;
}

void RoutineService::Compact() {
    _free.insert(_free.end(), _pendingFree.begin(), _pendingFree.end());
    _pendingFree.clear();
}

bool RoutineHandle::IsRunning() const {
    return Engine::HasCurrent() && Engine::Current().Routines().IsRunning(*this);
}

}  // namespace bc
