/*
 * Keeps an object's layer, active state and component list in step with its scene. SetActive hands
 * the state from before the change to ApplyActivationChange, which calls the scene only if the
 * effective state flipped. Attaching components and changing the flag also raise version counters
 * up the parent chain.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"

namespace bc {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayer: layer " + std::to_string(layer) + " of '" + _name + "' is outside 0-31");
        return;
    }
    if (layer == _layer) return;
    _layer = layer;
    if (PoseWatch* watch = _transform.Watch()) {
        watch->layerChanged = true;
        _transform.ListWatch();
    }
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (!t->GetGameObject()._activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Must be read before the flag changes. Under an inactive parent it is false before and after,
    // so the scene is not called.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    HierarchyChanged();
    ApplyActivationChange(wasActive);
}

void GameObject::ApplyActivationChange(bool wasActive) {
    // Objects still being built wake when their batch ends; destroyed ones get nothing more.
    if (!_live || !IsAlive()) return;
    const bool nowActive = ActiveInHierarchy();
    if (wasActive && !nowActive) _scene->Deactivate(*this);
    if (!wasActive && nowActive) _scene->Activate(*this);
}

void GameObject::ParentChanged() {
    // Index loop: a handler may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Components are held by pointer, so this reference survives the vector growing inside the
        // handler.
        Component& c = *_components[i];
        if (c.IsActiveAndEnabled()) c.OnTransformParentChanged();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and list entry are set before registration and OnAttached, which can then already
    // reach the object.
    c._gameObject = this;
    _components.push_back(std::move(component));
    HierarchyChanged();
    _scene->Register(c);
    c.OnAttached();
    if (_live && ActiveInHierarchy()) _scene->EnableComponent(c);
}

void GameObject::HierarchyChanged() {
    // A change on a root's grandchild raises three counters: its own, its parent's and the root's.
    for (Transform* t = &_transform; t; t = t->Parent()) ++t->GetGameObject()._hierarchyVersion;
}

bool GameObject::IsComponentLive(const Component& c) { return c.IsAlive(); }

}  // namespace bc
