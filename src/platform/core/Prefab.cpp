/*
 * Turns prefabs into scene hierarchies and forwards destruction to the target's own scene. Both
 * Instantiate forms go through BuildInstance and differ only in how they place the root.
 */
#include "platform/core/Prefab.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace bc {

const std::string& Prefab::Name() const {
    // Static, so the returned reference stays valid for a prefab without state.
    static const std::string empty;
    return _state ? _state->name : empty;
}

void Prefab::Build(GameObject& root) const {
    if (_state && _state->builder) _state->builder(root);
}

namespace {

/// Builds `prefab` in its own batch, places the root with `place`, then wakes the new hierarchy.
template <class Place>
GameObject& BuildInstance(const Prefab& prefab, Transform* parent, Place&& place) {
    Scene& scene = Engine::Current().GetScene();
    scene.BeginBuild();
    GameObject& root = scene.CreateObject(prefab.Name(), parent);
    try {
        prefab.Build(root);
    } catch (...) {
        // Closes the batch on a throw too, so that BeginBuild is always matched.
        scene.EndBuild();
        throw;
    }
    // Placed before the batch ends, so Awake and OnEnable already see the final pose.
    place(root.GetTransform());
    scene.EndBuild();
    return root;
}

}  // namespace

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return BuildInstance(prefab, parent, [&](Transform& t) {
        t.SetPosition(position);
        t.SetRotation(rotation);
    });
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    // Sets only the local rotation; the position stays as creation and the builder left it.
    return BuildInstance(prefab, parent, [&](Transform& t) { t.SetLocalRotation(prefab.RootRotation()); });
}

void Destroy(GameObject* object, float delaySeconds) {
    if (object && object->IsAlive()) object->GetScene().Destroy(*object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
    if (component && component->IsAlive()) component->GetGameObject().GetScene().Destroy(*component, delaySeconds);
}

}  // namespace bc
