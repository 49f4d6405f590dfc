#include "platform/core/Transform.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace bc {

Transform::Transform(GameObject& owner) : _owner(&owner) { ShareToken(owner.Token()); }

// World rotations and scales are products from the root down, so each is the parent's value
// times the local one. Positions fold the chain from the object up (each parent's local map
// applied in turn), the arithmetic of the plain recursive definition; a position built from the
// parent's world values would differ in the last bits and move fights.
void Transform::MarkStale() {
    if (_stale & StaleFrame) return;
    _stale |= StaleAll;
    ++_poseVersion;
    ListWatch();
    // Children with a stale frame have everything below them stale already: only the listed
    // ones can hold fresh values.
    for (Transform* child = _freshChildren; child;) {
        Transform* next = child->_nextFresh;
        child->_nextFresh = nullptr;
        child->_stale &= ~Listed;
        child->MarkStale();
        child = next;
    }
    _freshChildren = nullptr;
}

void Transform::Unlist() {
    if (!(_stale & Listed)) return;
    for (Transform** link = &_parent->_freshChildren; *link; link = &(*link)->_nextFresh)
        if (*link == this) {
            *link = _nextFresh;
            break;
        }
    _nextFresh = nullptr;
    _stale &= ~Listed;
}

void Transform::RefreshFrame() const {
    if (_parent) {
        if (_parent->_stale & StaleFrame) _parent->RefreshFrame();
        _rotation = (_parent->_rotation * _localRotation).Normalized();
        _scale = Vector3::Scale(_parent->_scale, _localScale);
        if (!(_stale & Listed)) {
            _nextFresh = _parent->_freshChildren;
            _parent->_freshChildren = const_cast<Transform*>(this);
            _stale |= Listed;
        }
    } else {
        _rotation = _localRotation;
        _scale = _localScale;
    }
    _stale &= ~StaleFrame;
}

void Transform::RefreshPosition() const {
    // The chain's frames are brought up to date too: a fresh position must never sit below a
    // stale frame, or marking would stop above it.
    if (_stale & StaleFrame) RefreshFrame();
    Vector3 p = _localPosition;
    for (const Transform* t = _parent; t; t = t->_parent) p = t->_localRotation * Vector3::Scale(t->_localScale, p) + t->_localPosition;
    _position = p;
    _stale &= ~StalePosition;
}

void Transform::SetPosition(Vector3 world) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world); }

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * world : world);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->_parent) p = t->_localRotation * Vector3::Scale(t->_localScale, p) + t->_localPosition;
    return p;
}

namespace {
float SafeInverse(float s) { return s == 0.0f ? 0.0f : 1.0f / s; }
Vector3 InverseScale(Vector3 s) { return {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)}; }
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    return Vector3::Scale(InverseScale(_localScale), Quaternion::Inverse(_localRotation) * (inParent - _localPosition));
}

Vector3 Transform::TransformVector(Vector3 local) const {
    const Vector3 inParent = _localRotation * Vector3::Scale(_localScale, local);
    return _parent ? _parent->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformVector(world) : world;
    return Vector3::Scale(InverseScale(_localScale), Quaternion::Inverse(_localRotation) * inParent);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    const Vector3 dir = worldPoint - Position();
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::Rotate(Vector3 eulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Debug::LogError("SetParent: '" + _owner->Name() + "' cannot become a child of its own descendant");
        return;
    }
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = _owner->ActiveInHierarchy();
    if (_parent) {
        Unlist();
        std::erase(_parent->_children, this);
        _parent->_owner->HierarchyChanged();
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
        _owner->HierarchyChanged();
    }
    MarkStale();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = _parent ? _parent->LossyScale() : Vector3::One();
        SetLocalScale(Vector3::Scale(worldScale, InverseScale(ps)));
    }
    // Last, so OnEnable/OnDisable (which may register bodies) see the new pose.
    _owner->ApplyActivationChange(wasActive);
    _owner->ParentChanged();
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->_owner->Name() != head) continue;
        if (slash == std::string::npos) return child;
        if (Transform* deeper = child->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

}  // namespace bc
