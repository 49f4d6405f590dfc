#pragma once

#include "platform/core/Component.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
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
        T* first = nullptr;
        size_t firstIndex = SIZE_MAX;
        // Each matching type's list is in creation order: its first live hit is its earliest.
        for (uint32_t type : MatchingTypes(TypeQueryId<T>(), ProbeCast<T>))
            for (Component* c : _typeLists[type].members)
                if (c && (includeInactive || c->GetGameObject().ActiveInHierarchy())) {
                    if (c->_registryIndex < firstIndex) {
                        first = CastTo<T>(c);
                        firstIndex = c->_registryIndex;
                    }
                    break;
                }
        return first;
    }
    /// Every component of type T on an active object (or any, with `includeInactive`), in
    /// creation order. Costs a visit of each T, not of the whole scene.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : Gather(MatchingTypes(TypeQueryId<T>(), ProbeCast<T>), [&](const Component& c) {
                 return includeInactive || c.GetGameObject().ActiveInHierarchy();
             }))
            out.push_back(CastTo<T>(c));
        return out;
    }
    /// Calls `f(T&)` for every active and enabled component of type T, in creation order, like
    /// `ForEachActiveComponent` restricted to T. `f` must not add or destroy components.
    template <class T, class F>
    void ForEachActiveOfType(F&& f) const {
        const std::vector<uint32_t>& types = MatchingTypes(TypeQueryId<T>(), ProbeCast<T>);
        if (types.size() == 1) {
            for (Component* c : _typeLists[types[0]].members)
                if (c && c->IsActiveAndEnabled()) f(*CastTo<T>(c));
            return;
        }
        for (Component* c : Gather(types, [](const Component& c) { return c.IsActiveAndEnabled(); })) f(*CastTo<T>(c));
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
    /// Records in the component's hook entries whether it has started and is enabled.
    void UpdateHookReady(Component& c);
    void SetHooksAsleep(Component& c, uint8_t hooks, bool asleep);
    template <void (Component::*Hook)()>
    void RunHook(int list);

    // The type index: the components of each dynamic type, and for each type that is searched
    // for, the dynamic types that are one (an interface matches several). Types are classified
    // once, by a cast of one of their components, when a search first meets them.
    struct TypeList {
        // Creation order; null where destroyed (destruction clears the entry before it marks
        // the component dead, so an entry that is not null is alive: no need to read its token).
        std::vector<Component*> members;
        bool holes = false;  // an entry was cleared since the last compaction
    };
    struct TypeQuery {
        std::vector<uint32_t> matching;  // type lists whose components are a T
        std::vector<uint32_t> unknown;   // type lists met while empty: classified once they hold one
        size_t classified = 0;           // type lists below this index are matched or unknown
    };
    static size_t NextTypeQueryId();
    template <class T>
    static size_t TypeQueryId() {
        static const size_t id = NextTypeQueryId();
        return id;
    }
    template <class T>
    static T* CastTo(Component* c) {
        // The type is known to match: a derived class needs no run-time cast (unless the base is virtual).
        if constexpr (requires { static_cast<T*>(c); })
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    static bool ProbeCast(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
    const std::vector<uint32_t>& MatchingTypes(size_t queryId, bool (*probe)(Component*)) const;
    /// The live components of the listed types that pass `keep`, in creation order.
    template <class Keep>
    std::vector<Component*> Gather(const std::vector<uint32_t>& types, Keep&& keep) const {
        std::vector<Component*> out;
        for (uint32_t type : types)
            for (Component* c : _typeLists[type].members)
                if (c && keep(*c)) out.push_back(c);
        if (types.size() > 1)
            std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->_registryIndex < b->_registryIndex; });
        return out;
    }

    Engine* _engine;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // creation order; null where destroyed
    std::unordered_map<std::type_index, uint32_t> _typeIds;
    std::vector<TypeList> _typeLists;
    mutable std::vector<TypeQuery> _typeQueries;  // by TypeQueryId
    // Per hook (FixedUpdate, Update, LateUpdate, OnPreRender): the components whose type has
    // one, in creation order, and beside them what the walk needs to pass over the ones that
    // have nothing to do without reading them (a cache miss each in a large scene). The entry
    // state is kept in step with the component's wherever that changes.
    enum HookState : uint8_t {
        HookReady = 1,   // started, and enabled in an active object
        HookAsleep = 2,  // put to sleep by the component (Component::SleepHooks)
    };
    struct HookList {
        std::vector<Component*> members;  // null where destroyed
        std::vector<uint8_t> state;       // per member; 0 where destroyed
    };
    HookList _hookLists[4];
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
