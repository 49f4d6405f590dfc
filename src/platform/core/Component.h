#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace bc {

class Collider;
class GameObject;
class Scene;
class Transform;

/// The per-frame hooks, as bits of `FrameHooksOf` and of `Component::SleepHooks`.
enum FrameHook : uint8_t { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4, HookPreRender = 8 };

/// Base of everything attached to a game object. Lifecycle, in order: `Awake` once when the object
/// first becomes active; `OnEnable` each time the component becomes enabled in an active object;
/// `Start` once, before its first `Update`; per frame `Update`, `LateUpdate`, `OnPreRender`;
/// `OnDisable` when it stops being enabled-and-active;
/// `OnDestroy` when it is destroyed (only if `Awake` ran).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    bc::GameObject& GetGameObject() const { return *_gameObject; }
    bc::Transform& GetTransform() const;
    const std::string& Name() const;
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;

    /// The component's own flag; it runs only while also its object is active in the hierarchy.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and the object active in the hierarchy: the component receives updates.
    bool IsActiveAndEnabled() const { return _onEnableCalled; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Runs `routine` at once up to its first wait; it belongs to this component from then on.
    /// While the object is inactive (also inside an OnDisable that deactivation calls) the
    /// routine is refused: it never runs and the handle is null.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops a routine; harmless on a finished or null handle. The caller's handle field is left
    /// as it is: owners clear their own handles.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Puts per-frame hooks (`FrameHook` bits) to sleep: the scene's walks pass over them without
    /// touching this component until `WakeHooks`. For components that would otherwise poll for
    /// something that rarely happens: sleep when there is nothing to do, wake where it arrives.
    /// Sleep is the component's own state, apart from enabling: it lasts across disable, enable
    /// and deactivation, and a sleeping hook of a disabled component stays skipped once enabled.
    /// Takes effect at once, also inside a walk of that hook: a component woken while the walk
    /// has not reached it yet is called in that walk, one already passed is called in the next
    /// frame's (as with a component enabled during the walk); one put to sleep before the walk
    /// reaches it is skipped. Bits of hooks the type does not override are ignored.
    void SleepHooks(uint8_t hooks);
    void WakeHooks(uint8_t hooks);
    /// True when every hook in `hooks` is asleep.
    bool HooksAsleep(uint8_t hooks) const { return (_sleepingHooks & hooks) == hooks; }

    // Lifecycle hooks; all empty by default.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    /// Once per frame after every `LateUpdate`, once the main camera stands where this frame is
    /// drawn from: for what must match the drawn camera (labels turned towards it).
    virtual void OnPreRender() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    /// After the object's own transform was given another parent (or none), once the
    /// re-parenting is complete (activation changes included). Only while active and enabled.
    virtual void OnTransformParentChanged() {}

protected:
    /// Called by the engine right after the component is attached, before any lifecycle hook.
    /// For engine-level bookkeeping (single instances store themselves here).
    virtual void OnAttached() {}

private:
    friend class GameObject;
    friend class Scene;

    bc::GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awakeCalled = false;
    bool _startCalled = false;
    bool _onEnableCalled = false;
    bool _startQueued = false;
    bool _destroyQueued = false;
    // The per-frame hooks this component's type overrides (see FrameHooksOf); the scene walks
    // only the components that have one.
    uint8_t _frameHooks = 0xF;
    uint8_t _sleepingHooks = 0;  // of `_frameHooks`; mirrored in the scene's hook lists
    size_t _registryIndex = 0;
    uint32_t _hookIndex[4] = {};
    uint32_t _typeList = 0;   // the scene's list of this dynamic type
    uint32_t _typeIndex = 0;  // the place in it
};

namespace detail {
// True when `T` still has the base's empty hook (no class between Component and T declares one).
// A hook declared out of reach (private) reads as overridden, which only costs a visit.
template <class T>
inline constexpr bool InheritsFixedUpdate =
    requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; };
template <class T>
inline constexpr bool InheritsUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
template <class T>
inline constexpr bool InheritsLateUpdate =
    requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
template <class T>
inline constexpr bool InheritsPreRender =
    requires { requires std::is_same_v<decltype(&T::OnPreRender), void (Component::*)()>; };
}  // namespace detail

/// Which per-frame hooks the type `T` overrides.
template <class T>
constexpr uint8_t FrameHooksOf() {
    return uint8_t((detail::InheritsFixedUpdate<T> ? 0 : HookFixedUpdate) | (detail::InheritsUpdate<T> ? 0 : HookUpdate) |
                   (detail::InheritsLateUpdate<T> ? 0 : HookLateUpdate) |
                   (detail::InheritsPreRender<T> ? 0 : HookPreRender));
}

}  // namespace bc

#include "platform/core/GameObject.h"

namespace bc {

inline bc::Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace bc
