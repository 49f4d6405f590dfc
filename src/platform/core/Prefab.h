#pragma once

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace bc {

/// A named recipe that builds a hierarchy under the root it is given, with a root rotation of its
/// own ("the rotation the template itself has"): a copy placed with a rotation of its own does not
/// keep it; a caller that wants it passes `RootRotation()`.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder, Quaternion rootRotation = Quaternion::Identity())
        : _state(std::make_shared<State>(State{std::move(name), std::move(builder), rootRotation})) {}

    const std::string& Name() const;
    Quaternion RootRotation() const { return _state ? _state->rootRotation : Quaternion::Identity(); }
    explicit operator bool() const { return _state != nullptr; }
    /// Builds under `root` without waking anything; `Instantiate` is the way to create.
    void Build(GameObject& root) const;

private:
    struct State {
        std::string name;
        Builder builder;
        Quaternion rootRotation;
    };
    std::shared_ptr<const State> _state;
};

/// A prefab whose root carries a `T`; instantiating it gives that `T`.
template <class T>
class Template {
public:
    Template() = default;
    explicit Template(Prefab prefab) : _prefab(std::move(prefab)) {}
    const Prefab& GetPrefab() const { return _prefab; }
    Quaternion RootRotation() const { return _prefab.RootRotation(); }
    explicit operator bool() const { return static_cast<bool>(_prefab); }

private:
    Prefab _prefab;
};

/// Builds the prefab at `position` with exactly `rotation` (the prefab's own rotation is replaced),
/// optionally under `parent` (position and rotation are world values). `Awake` and `OnEnable` of every component
/// of the active part have run when this returns; `Start` waits for the next update.
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
/// At the prefab's own pose, under `parent` when given (local identity).
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

template <class T>
T& Instantiate(const Template<T>& tmpl, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    GameObject& go = Instantiate(tmpl.GetPrefab(), position, rotation, parent);
    T* t = go.GetComponent<T>();
    if (!t) throw std::logic_error("Template root lacks its component: " + tmpl.GetPrefab().Name());
    return *t;
}
template <class T>
T& Instantiate(const Template<T>& tmpl, Transform* parent = nullptr) {
    GameObject& go = Instantiate(tmpl.GetPrefab(), parent);
    T* t = go.GetComponent<T>();
    if (!t) throw std::logic_error("Template root lacks its component: " + tmpl.GetPrefab().Name());
    return *t;
}

/// Destroys at the end of this frame, or `delaySeconds` later. Destroying an object destroys its
/// children; destroying a component leaves its object. Null or already destroyed: nothing.
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component, float delaySeconds = 0.0f);
inline void Destroy(GameObject& object, float delaySeconds = 0.0f) { Destroy(&object, delaySeconds); }

}  // namespace bc
