#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bc {

class Component;
class Scene;
template <class T>
constexpr uint8_t FrameHooksOf();

/// A named node of the scene: active flag, layer, tag, a transform and its components.
/// Created and owned by a `Scene`; destroyed with `Destroy`.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    /// Physics layer, 0-31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bc::Transform& GetTransform() { return _transform; }
    const bc::Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    /// The object's own flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and all its parents.
    bool ActiveInHierarchy() const;
    /// Deactivating runs `OnDisable` of the enabled components below, stops their routines and
    /// ends their trigger pairs silently; activating runs `Awake` (first time) and `OnEnable`.
    /// Re-parenting into or out of an inactive branch does the same (`Transform::SetParent`).
    void SetActive(bool active);

    /// Attaches a new component. On a live, active object `Awake` and `OnEnable` run before this
    /// returns; while a prefab or scene is being built they run when the build completes.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        ref._frameHooks = FrameHooksOf<T>();
        Attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsComponentLive(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsComponentLive(*c)) out.push_back(t);
        return out;
    }
    /// Depth-first in hierarchy order, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its parents upwards.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Changes whenever what `GetComponentsInChildren` would find here may have changed: a
    /// component attached or destroyed, a child attached or detached, or an active flag
    /// changed, on this object or anywhere below it. For lists of components kept across
    /// frames (compare the version before trusting them).
    uint64_t HierarchyVersion() const { return _hierarchyVersion; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;

    /// Sends the enable or disable steps when the object's active-in-hierarchy state differs
    /// from `wasActive` (after its own flag or its parent changed).
    void ApplyActivationChange(bool wasActive);
    /// Tells the active, enabled components that the transform's parent changed.
    void ParentChanged();
    void Attach(std::unique_ptr<Component> component);
    /// Moves the hierarchy version of this object and of every one above it.
    void HierarchyChanged();
    static bool IsComponentLive(const Component& c);
    template <class F>
    void VisitHierarchy(bool includeInactive, F&& visit) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        VisitFrom(includeInactive, visit);
    }
    template <class F>
    bool VisitFrom(bool includeInactive, F& visit) const {
        if (!visit(*this)) return false;
        for (Transform* child : _transform.Children()) {
            const GameObject& go = child->GetGameObject();
            if (!includeInactive && !go._activeSelf) continue;
            if (!go.VisitFrom(includeInactive, visit)) return false;
        }
        return true;
    }

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyQueued = false;
    bool _keepOnLoad = false;
    /// True once the object's build batch (prefab, scene) has completed.
    bool _live = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    uint64_t _hierarchyVersion = 0;
};

}  // namespace bc
