#pragma once

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/SameBits.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bc {

class GameObject;

class Transform;

/// A system's hook on a transform whose world pose it keeps a copy of (the physics world): the
/// transform puts it on `moved`, once until the system takes it off (`Transform::UnlistWatch`), when
/// its world values go stale, so the system reads only the transforms that moved instead of
/// polling them all. The object's layer setter lists it too, with `layerChanged`, for systems
/// that keep the layer.
struct PoseWatch {
    std::vector<PoseWatch*>* moved = nullptr;
    Transform* transform = nullptr;
    bool layerChanged = false;
};

/// Position, rotation and scale of a game object, relative to its parent. World values are kept
/// once computed: changing a local value or the parent marks the object and everything below it
/// stale (down to what is stale already), and the next query computes the value again.
class Transform : public Object {
public:
    explicit Transform(GameObject& owner);

    bc::GameObject& GetGameObject() const { return *_owner; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { Assign(_localPosition, p); }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { Assign(_localRotation, q.Normalized()); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { Assign(_localScale, s); }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const {
        if (_stale & StalePosition) RefreshPosition();
        return _position;
    }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const {
        if (_stale & StaleFrame) RefreshFrame();
        return _rotation;
    }
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Product of the scales up the chain (exact without rotated, non-uniformly scaled parents).
    Vector3 LossyScale() const {
        if (_stale & StaleFrame) RefreshFrame();
        return _scale;
    }
    /// Changes whenever the world position, rotation or scale may have changed since one of them
    /// was last read: what caches a world pose compares it to know when to read it again.
    uint32_t PoseVersion() const { return _poseVersion; }
    /// Starts fetching the world values into the cache, for a walk over many transforms that
    /// will read this one a little later.
    void PrefetchPose() const { __builtin_prefetch(&_poseVersion); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Rotation only; scale and position are ignored.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    /// Inverse rotation only; scale and position are ignored.
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
    /// Rotation and scale, no position.
    Vector3 TransformVector(Vector3 local) const;
    /// Inverse rotation and inverse scale, no position.
    Vector3 InverseTransformVector(Vector3 world) const;

    /// Turns so that forward points at `worldPoint`, keeping `up` as close as possible.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());
    void Rotate(Vector3 eulerDegrees);  // about local axes
    void Translate(Vector3 world) { SetPosition(Position() + world); }

    Transform* Parent() const { return _parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, else the local values are.
    /// A null parent makes it a root. Refuses (logs) to parent under its own descendant. Moving into
    /// or out of an inactive branch deactivates or activates the object as `SetActive` would.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    int SiblingIndex() const;
    /// Direct child by name, or a "a/b/c" path of names; null when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    /// The hook on this transform, if any; one per transform (the physics world's).
    PoseWatch* Watch() const { return _watch; }
    void SetWatch(PoseWatch* watch) {
        _watch = watch;
        _stale &= ~WatchListed;
    }
    /// Puts the hook on its list (once until `UnlistWatch`), as a move does.
    void ListWatch() {
        if (!_watch || (_stale & WatchListed)) return;
        _stale |= WatchListed;
        _watch->moved->push_back(_watch);
    }
    bool IsWatchListed() const { return _stale & WatchListed; }
    void UnlistWatch() { _stale &= ~WatchListed; }

private:
    friend class GameObject;
    friend class Scene;

    // Which world values are out of date. A stale frame (rotation and scale) implies that all
    // below are stale too, so marking stops there; a stale position alone may sit below fresh
    // ones (it is folded from the local values, not from the parent's position). `Listed`: the
    // transform is on its parent's list of children with a fresh frame, the only ones marking
    // has to visit (a unit's many parts that nothing reads are never touched). `WatchListed`: the
    // hook is on its list.
    enum : uint8_t {
        StaleFrame = 1,
        StalePosition = 2,
        StaleAll = StaleFrame | StalePosition,
        Listed = 4,
        WatchListed = 8,
    };

    /// Sets a local value; a different one (bit for bit) marks the world values below stale.
    template <class T>
    void Assign(T& field, const T& value) {
        if (SameBits(field, value)) return;
        field = value;
        if (!(_stale & StaleFrame)) MarkStale();
    }
    /// Marks this transform and everything below it stale, stopping at stale frames.
    void MarkStale();
    void RefreshFrame() const;
    void RefreshPosition() const;
    /// Takes this transform off its parent's list of fresh children.
    void Unlist();

    GameObject* _owner;
    Transform* _parent = nullptr;
    PoseWatch* _watch = nullptr;
    // Children with a fresh frame (a list through their `_nextFresh`), possibly stale ones too.
    mutable Transform* _freshChildren = nullptr;
    mutable Transform* _nextFresh = nullptr;
    // The world values and their flags, with the local rotation (what posing writes most), in
    // one cache line of their own: most readers of a transform want nothing else, and with many
    // units each line read is a fetch.
    alignas(64) uint32_t _poseVersion = 0;
    mutable uint8_t _stale = StaleAll;
    mutable Vector3 _position{};
    mutable Quaternion _rotation{};
    mutable Vector3 _scale = Vector3::One();
    Quaternion _localRotation{};
    Vector3 _localPosition{};
    Vector3 _localScale = Vector3::One();
    std::vector<Transform*> _children;
};

}  // namespace bc
