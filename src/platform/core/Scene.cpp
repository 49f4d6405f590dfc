/*
 * Carries game objects and their components from creation through waking, starting and per-frame
 * hooks to destruction. A component's Awake and OnEnable run from the wake walk, its Start waits
 * in a queue for the next RunPendingStarts, and only then does its hook entry become ready for the
 * per-frame walks. Destroy merely queues a request, which FlushDestroyed carries out later.
 * Unregistering leaves null entries in the registries so that indexes stay valid, and CompactLists
 * closes the gaps and renumbers. User callbacks can re-enter nearly any of this, so flags are set
 * before a callback and state is tested again after it.
 */
#include "platform/core/Scene.h"

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace bc {

Scene::Scene(Engine& engine) : _engine(&engine) {}

Scene::~Scene() {
    // Teardown without callbacks: the engine is going away, nothing may run any more.
    for (auto& obj : _objects) {
        if (!obj) continue;
        for (auto& c : obj->_components) c->MarkDestroyed();
        obj->MarkDestroyed();
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *_objects.back();
    if (parent) go._transform.SetParent(parent, false);
    if (_buildStack.empty())
        go._live = true;
    else
        _buildStack.back().push_back(&go);
    return go;
}

void Scene::BeginBuild() { _buildStack.emplace_back(); }

void Scene::EndBuild() {
    if (_buildStack.empty()) return;
    // The batch leaves the stack before any Awake runs, so objects created by an Awake join the
    // enclosing batch, or go live at once, and do not grow the list being walked here.
    std::vector<GameObject*> batch = std::move(_buildStack.back());
    _buildStack.pop_back();
    // All members turn live before the first one wakes, so an Awake finds its whole batch live.
    for (GameObject* go : batch) go->_live = true;
    // A scene's build is one batch of every object it makes, and a prefab's is its whole
    // hierarchy: the parent test must not walk the batch once per object.
    const std::unordered_set<const GameObject*> members(batch.begin(), batch.end());
    // Wake from the batch's top-most objects down, in hierarchy order.
    for (GameObject* go : batch) {
        if (!go->IsAlive()) continue;
        const Transform* parent = go->_transform.Parent();
        const bool parentInBatch = parent && members.contains(&parent->GetGameObject());
        // With a batch of A, A's child B, and C under an older object, the walk starts at A and C;
        // B is reached through A. Starting at B as well would walk it twice.
        if (!parentInBatch && go->ActiveInHierarchy()) WakeHierarchy(*go);
    }
}

void Scene::WakeHierarchy(GameObject& go) {
    // Tested on each level of the recursion, because the Awake of a parent or an earlier sibling
    // may have destroyed or deactivated this object.
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return;
    // Index loop: a component's Awake may add components to this object.
    for (size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        if (c.IsAlive()) WakeComponent(c);
        // A hook just run may have deactivated the object. The components not reached yet are left
        // for the walk that Activate makes.
        if (!go.ActiveInHierarchy()) return;
    }
    // A copy, since an Awake below may reparent children and change the list during the loop.
    const std::vector<Transform*> children = go._transform.Children();
    for (Transform* child : children)
        if (child->IsAlive()) WakeHierarchy(child->GetGameObject());
}

void Scene::WakeComponent(Component& c) {
    GameObject& go = *c._gameObject;
    // Awake runs once in a component's life, even if the component is disabled. The flag is set
    // first so that a wake triggered from inside Awake does not call it again.
    if (!c._awakeCalled) {
        c._awakeCalled = true;
        c.Awake();
    }
    // Awake may have destroyed or disabled the component, deactivated its object, or already led
    // to OnEnable, so everything is tested after it.
    if (!c.IsAlive() || !c._enabled || c._onEnableCalled || !go.ActiveInHierarchy()) return;
    c._onEnableCalled = true;
    UpdateHookReady(c);
    c.OnEnable();
    // Start is queued once: disabling and enabling again before it runs adds no second entry.
    if (!c._startCalled && !c._startQueued) {
        c._startQueued = true;
        _pendingStart.push_back({&c, c.Token()});
    }
}

size_t Scene::NextTypeQueryId() {
    // The counter is shared by all scenes, so a searched type has the same id in each, and every
    // scene sizes its own query table to fit.
    static size_t next = 0;
    return next++;
}

// Classification is incremental: if 3 of 5 type lists were seen by the last search, this one
// retries the unknown ones and then looks at lists 3 and 4. The probe is a run-time cast and needs
// an existing component, so empty lists have to wait. The result points into `_typeQueries`, and a
// first search with a new id may invalidate it.
const std::vector<uint32_t>& Scene::MatchingTypes(size_t queryId, bool (*probe)(Component*)) const {
    if (queryId >= _typeQueries.size()) _typeQueries.resize(queryId + 1);
    TypeQuery& q = _typeQueries[queryId];
    auto firstMember = [](const TypeList& list) -> Component* {
        for (Component* c : list.members)
            if (c) return c;
        return nullptr;
    };
    // A type that fails the probe stays out for good; one met while it had no component waits
    // for one. The order of `matching` does not matter: the searches sort by creation where
    // more than one type matches.
    for (size_t i = 0; i < q.unknown.size();) {
        if (Component* c = firstMember(_typeLists[q.unknown[i]])) {
            if (probe(c)) q.matching.push_back(q.unknown[i]);
            // The last entry moves into this place, so `i` stays put to examine it next.
            q.unknown[i] = q.unknown.back();
            q.unknown.pop_back();
        } else {
            ++i;
        }
    }
    for (; q.classified < _typeLists.size(); ++q.classified) {
        const uint32_t type = static_cast<uint32_t>(q.classified);
        if (Component* c = firstMember(_typeLists[type]))
            (probe(c) ? q.matching : q.unknown).push_back(type);
        else
            q.unknown.push_back(type);
    }
    return q.matching;
}

void Scene::Register(Component& c) {
    c._registryIndex = _components.size();
    _components.push_back(&c);
    // `typeid` gives the dynamic type only once construction is complete; registering from a base
    // class constructor would file the component under the base.
    const auto [it, added] = _typeIds.emplace(std::type_index(typeid(c)), static_cast<uint32_t>(_typeLists.size()));
    if (added) _typeLists.emplace_back();
    TypeList& list = _typeLists[it->second];
    c._typeList = it->second;
    c._typeIndex = static_cast<uint32_t>(list.members.size());
    list.members.push_back(&c);
    c._sleepingHooks &= c._frameHooks;
    for (int h = 0; h < 4; ++h) {
        // Bit h of `_frameHooks` stands for list h: a value of 6 enters lists 1 and 2.
        // `_hookIndex[h]` means something only where the bit is set, so the bits must not change
        // while the component is registered.
        if (!(c._frameHooks & (1 << h))) continue;
        HookList& hooks = _hookLists[h];
        c._hookIndex[h] = uint32_t(hooks.members.size());
        hooks.members.push_back(&c);
        hooks.state.push_back((c._sleepingHooks & (1 << h)) ? HookAsleep : 0);
    }
}

// Must follow every change of `_startCalled` or `_onEnableCalled`, as RunHook trusts the entry
// alone. The asleep bit is kept, so a sleeping component stays asleep through disable and enable.
void Scene::UpdateHookReady(Component& c) {
    const bool ready = c._startCalled && c._onEnableCalled;
    for (int h = 0; h < 4; ++h) {
        if (!(c._frameHooks & (1 << h))) continue;
        uint8_t& state = _hookLists[h].state[c._hookIndex[h]];
        state = ready ? uint8_t(state | HookReady) : uint8_t(state & ~HookReady);
    }
}

void Scene::SetHooksAsleep(Component& c, uint8_t hooks, bool asleep) {
    // Hooks the component lacks have no entry to write to: asking for 3 with `_frameHooks` at 2
    // touches list 1 only.
    hooks &= c._frameHooks;
    c._sleepingHooks = asleep ? uint8_t(c._sleepingHooks | hooks) : uint8_t(c._sleepingHooks & ~hooks);
    for (int h = 0; h < 4; ++h) {
        if (!(hooks & (1 << h))) continue;
        uint8_t& state = _hookLists[h].state[c._hookIndex[h]];
        state = asleep ? uint8_t(state | HookAsleep) : uint8_t(state & ~HookAsleep);
    }
}

void Scene::Unregister(Component& c) {
    // Entries are cleared, not erased, so the stored indexes of other components and any walk in
    // progress stay valid.
    _components[c._registryIndex] = nullptr;
    TypeList& list = _typeLists[c._typeList];
    list.members[c._typeIndex] = nullptr;
    list.holes = true;
    for (int h = 0; h < 4; ++h) {
        if (!(c._frameHooks & (1 << h))) continue;
        _hookLists[h].members[c._hookIndex[h]] = nullptr;
        _hookLists[h].state[c._hookIndex[h]] = 0;
    }
}

void Scene::Activate(GameObject& go) { WakeHierarchy(go); }

void Scene::CollectHierarchy(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go._transform.Children()) CollectHierarchy(child->GetGameObject(), out);
}

void Scene::Deactivate(GameObject& go) {
    // The subtree is gathered before any callback, so an OnDisable that reparents objects cannot
    // disturb the walk.
    std::vector<GameObject*> subtree;
    CollectHierarchy(go, subtree);
    for (GameObject* obj : subtree) {
        for (size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            // Routines stop for every component here, including those that were not enabled.
            _engine->Routines().StopAllOwnedBy(c);
            if (c._onEnableCalled) {
                c._onEnableCalled = false;
                UpdateHookReady(c);
                c.OnDisable();
            }
        }
    }
}

void Scene::EnableComponent(Component& c) { WakeComponent(c); }

void Scene::DisableComponent(Component& c) {
    // Makes a repeated call harmless, and pairs each OnDisable with an earlier OnEnable.
    if (!c._onEnableCalled) return;
    c._onEnableCalled = false;
    UpdateHookReady(c);
    c.OnDisable();
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (!object.IsAlive()) return;
    // Only an immediate request sets the queued flag, so an object with a delayed request can
    // still be destroyed sooner. The request left over is dropped when its token is found dead.
    if (delaySeconds <= 0.0f) {
        if (object._destroyQueued) return;
        object._destroyQueued = true;
    }
    // A request at time 10 with a delay of 2.5 falls due at 12.5; a negative delay counts as zero.
    _pendingDestroy.push_back({&object, object.Token(), _engine->TimeSinceStart() + std::max(0.0f, delaySeconds), true});
}

void Scene::Destroy(Component& component, float delaySeconds) {
    if (!component.IsAlive()) return;
    if (delaySeconds <= 0.0f) {
        if (component._destroyQueued) return;
        component._destroyQueued = true;
    }
    _pendingDestroy.push_back(
        {&component, component.Token(), _engine->TimeSinceStart() + std::max(0.0f, delaySeconds), false});
}

// The flag goes on the root because DestroyAllForLoad looks at roots only; on a child it would
// have no effect.
void Scene::DontDestroyOnLoad(GameObject& object) { object._transform.Root().GetGameObject()._keepOnLoad = true; }

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& obj : _objects)
        if (obj && obj->IsAlive() && obj->Name() == name) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& obj : _objects)
        if (obj && obj->IsAlive() && !obj->_transform.Parent()) out.push_back(obj.get());
    return out;
}

void Scene::RunPendingStarts() {
    // Starts that add components queue new starts; they run in the next call.
    std::vector<PendingStart> pending = std::move(_pendingStart);
    _pendingStart.clear();
    for (const PendingStart& p : pending) {
        // The component may already be freed, so the token is read before the pointer is followed.
        if (!p.token->alive) continue;
        Component& c = *p.component;
        // Cleared even when Start is skipped below: a component disabled before its turn is then
        // queued again by its next enable.
        c._startQueued = false;
        if (c._startCalled || !c._onEnableCalled) continue;
        c._startCalled = true;
        UpdateHookReady(c);
        c.Start();
    }
}

template <void (Component::*Hook)()>
void Scene::RunHook(int list) {
    // Components created during the walk wait for the next frame (they have not started yet).
    // The entry's state decides, read at the moment the walk reaches it: a component enabled,
    // disabled, woken or put to sleep by an earlier one's hook is judged by its state then.
    // Destruction clears a component's entry before it marks the component dead, so a ready
    // entry is alive: reading its token as well would cost a cache miss per call. The vectors
    // may grow during the walk: index them afresh each time. The components themselves lie all
    // over memory: each is fetched some entries ahead, so that the loads overlap.
    constexpr size_t kFetchAhead = 8;
    const HookList& hooks = _hookLists[list];
    // The count is fixed here, so the lists may grow but must not shrink during the walk. Destroy
    // only queues, which keeps to this; DestroyAllForLoad compacts and must not be called from a
    // hook.
    const size_t count = hooks.state.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count && hooks.state[i + kFetchAhead] == HookReady)
            __builtin_prefetch(hooks.members[i + kFetchAhead]);
        // An exact comparison: ready and asleep together make 3, which is passed over just like 0
        // and 2.
        if (hooks.state[i] != HookReady) continue;
        Component* c = hooks.members[i];
        assert(c && c->IsAlive() && c->_startCalled && c->_onEnableCalled);
        (c->*Hook)();
    }
}

// The number must match both the index in `_hookLists` and the bit in `_frameHooks` for that hook.
void Scene::RunFixedUpdate() { RunHook<&Component::FixedUpdate>(0); }
void Scene::RunUpdate() { RunHook<&Component::Update>(1); }
void Scene::RunLateUpdate() { RunHook<&Component::LateUpdate>(2); }
void Scene::RunPreRender() { RunHook<&Component::OnPreRender>(3); }

void Scene::DestroyObjectNow(GameObject& go) {
    // Three passes over one snapshot: the whole subtree is disabled before the first OnDestroy,
    // and nothing is marked dead by this call until every OnDestroy has run, so handlers can still
    // reach their relatives.
    std::vector<GameObject*> subtree;
    CollectHierarchy(go, subtree);
    for (GameObject* obj : subtree) {
        for (size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            if (!c.IsAlive()) continue;
            if (c._onEnableCalled) {
                c._onEnableCalled = false;
                UpdateHookReady(c);
                c.OnDisable();
            }
        }
    }
    for (GameObject* obj : subtree) {
        for (size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            if (!c.IsAlive()) continue;
            _engine->Routines().StopAllOwnedBy(c);
            // A component that never woke gets no OnDestroy.
            if (c._awakeCalled) c.OnDestroy();
        }
    }
    for (GameObject* obj : subtree) {
        for (auto& c : obj->_components) {
            if (c->IsAlive()) Unregister(*c);
            c->MarkDestroyed();
        }
        obj->MarkDestroyed();
    }
    // Takes the dead object out of its parent's children. Its memory stays until CompactLists, so
    // raw pointers held by callers further up remain valid until then.
    go._transform.SetParent(nullptr, false);
    _needsCompaction = true;
}

void Scene::DestroyComponentNow(Component& c) {
    if (c._onEnableCalled) {
        c._onEnableCalled = false;
        UpdateHookReady(c);
        c.OnDisable();
    }
    _engine->Routines().StopAllOwnedBy(c);
    if (c._awakeCalled) c.OnDestroy();
    if (!c.IsAlive()) return;
    Unregister(c);
    c.MarkDestroyed();
    // Fetched before the erase, which frees the component and leaves `c` dangling.
    GameObject& owner = *c._gameObject;
    std::erase_if(owner._components, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    owner.HierarchyChanged();
}

bool Scene::FlushDestroyed(double now) {
    bool any = false;
    // OnDestroy handlers may destroy more; keep going until nothing due is left.
    for (int round = 0; round < 64; ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (PendingDestroy& p : _pendingDestroy) {
            if (!p.token->alive) continue;
            (p.dueTime <= now + 1e-9 ? due : later).push_back(std::move(p));
        }
        // Replaced before any handler runs, so requests made by handlers land in the new list and
        // are sorted in the next round.
        _pendingDestroy = std::move(later);
        if (due.empty()) break;
        any = true;
        for (PendingDestroy& p : due) {
            // Checked again because an earlier entry of this round may have taken this one down
            // with its hierarchy.
            if (!p.token->alive) continue;
            if (p.isObject)
                DestroyObjectNow(static_cast<GameObject&>(*p.target));
            else
                DestroyComponentNow(static_cast<Component&>(*p.target));
        }
    }
    if (_needsCompaction) CompactLists();
    return any;
}

void Scene::DestroyAllForLoad() {
    // Roots returns its own list, and dead objects are not freed before the compaction below, so
    // the pointers hold while handlers run.
    for (GameObject* root : Roots())
        if (!root->_keepOnLoad && root->IsAlive()) DestroyObjectNow(*root);
    // Delayed requests for objects that survive the load stay in force.
    std::erase_if(_pendingDestroy, [](const PendingDestroy& p) { return !p.token->alive; });
    CompactLists();
}

void Scene::CompactLists() {
    _needsCompaction = false;
    // The destroyed objects are freed here, together with the components they still hold.
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& obj) { return !obj->IsAlive(); });
    std::erase(_components, nullptr);
    // Renumbering keeps the relative order, on which the searches rely for creation order.
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->_registryIndex = i;
    for (TypeList& list : _typeLists) {
        if (!list.holes) continue;
        list.holes = false;
        std::erase(list.members, nullptr);
        for (size_t i = 0; i < list.members.size(); ++i) list.members[i]->_typeIndex = static_cast<uint32_t>(i);
    }
    for (int h = 0; h < 4; ++h) {
        HookList& hooks = _hookLists[h];
        size_t kept = 0;
        // Pointer and state move down together: A, null, B becomes A, B, and B's index drops from
        // 2 to 1.
        for (size_t i = 0; i < hooks.members.size(); ++i) {
            Component* c = hooks.members[i];
            if (!c) continue;
            c->_hookIndex[h] = uint32_t(kept);
            hooks.members[kept] = c;
            hooks.state[kept] = hooks.state[i];
            ++kept;
        }
        hooks.members.resize(kept);
        hooks.state.resize(kept);
    }
    std::erase_if(_pendingStart, [](const PendingStart& p) { return !p.token->alive; });
}

}  // namespace bc
