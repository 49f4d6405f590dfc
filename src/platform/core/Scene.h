#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace bc {

class Component;
class Engine;

/// Owns the game objects of the running game and drives their lifecycle. Components are updated
/// in creation order; destruction happens at the end of the frame.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// A new empty object (root, or under `parent`). Inside a build batch its components wake up
    /// when the batch ends; outside one it is live at once.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    /// Objects created between Begin and End wake up (Awake, OnEnable) at End, in hierarchy order.
    /// Batches nest; each wakes only its own objects.
    void BeginBuild();
    void EndBuild();

    /// Destroys at the end of the frame, or at the end of the first frame `delaySeconds` from now.
    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component, float delaySeconds = 0.0f);
    /// Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    /// First component of type T on an active object, in creation order; null when none.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components)
            if (c && c->IsAlive() && (includeInactive || c->GetGameObject().ActiveInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        // The type first: the active test walks up the hierarchy, and most components fail the cast.
        for (Component* c : _components)
            if (auto* t = c && c->IsAlive() ? dynamic_cast<T*>(c) : nullptr)
                if (includeInactive || c->GetGameObject().ActiveInHierarchy()) out.push_back(t);
        return out;
    }
    /// First object with this name among the live ones; null when none.
    GameObject* Find(const std::string& name) const;

    /// The root objects in creation order.
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return _objects.size(); }
    Engine& GetEngine() const { return *_engine; }

    // Frame phases, called by Engine::Frame.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunPreRender();
    /// Carries out destruction that is due. Returns true when anything was destroyed.
    bool FlushDestroyed(double now);
    /// Destroys every object not kept across loads, at once (for scene loads and teardown).
    void DestroyAllForLoad();
    /// Sends a message-style hook to every active, enabled component.
    template <class F>
    void ForEachActiveComponent(F&& f) {
        const size_t count = _components.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = _components[i];
            if (c && c->IsAlive() && c->IsActiveAndEnabled()) f(*c);
        }
    }

private:
    friend class GameObject;
    friend class Component;

    struct PendingDestroy {
        Object* target;                      // a GameObject or a Component
        std::shared_ptr<LifeToken> token;    // guards `target`
        double dueTime;
        bool isObject;
    };

    void Register(Component& c);
    void WakeHierarchy(GameObject& go);
    void WakeComponent(Component& c);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void CollectHierarchy(GameObject& go, std::vector<GameObject*>& out);
    void CompactLists();
    void Unregister(Component& c);
    template <void (Component::*Hook)()>
    void RunHook(int list);

    Engine* _engine;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // creation order; null where destroyed
    // Per hook (FixedUpdate, Update, LateUpdate, OnPreRender): the components whose type has
    // one, in creation order; null where destroyed.
    std::vector<Component*> _hookLists[4];
    struct PendingStart {
        Component* component;
        std::shared_ptr<LifeToken> token;
    };
    std::vector<PendingStart> _pendingStart;
    std::vector<std::vector<GameObject*>> _buildStack;
    std::vector<PendingDestroy> _pendingDestroy;
    bool _needsCompaction = false;
};

}  // namespace bc
