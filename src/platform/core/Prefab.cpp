#include "platform/core/Prefab.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace bc {

const std::string& Prefab::Name() const {
    static const std::string empty;
    return _state ? _state->name : empty;
}

void Prefab::Build(GameObject& root) const {
    if (_state && _state->builder) _state->builder(root);
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Scene& scene = Engine::Current().GetScene();
    scene.BeginBuild();
    GameObject& root = scene.CreateObject(prefab.Name(), parent);
    try {
        prefab.Build(root);
    } catch (...) {
        scene.EndBuild();
        throw;
    }
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation * prefab.RootRotation());
    scene.EndBuild();
    return root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Scene& scene = Engine::Current().GetScene();
    scene.BeginBuild();
    GameObject& root = scene.CreateObject(prefab.Name(), parent);
    try {
        prefab.Build(root);
    } catch (...) {
        scene.EndBuild();
        throw;
    }
    root.GetTransform().SetLocalRotation(prefab.RootRotation());
    scene.EndBuild();
    return root;
}

void Destroy(GameObject* object, float delaySeconds) {
    if (object && object->IsAlive()) object->GetScene().Destroy(*object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
    if (component && component->IsAlive()) component->GetGameObject().GetScene().Destroy(*component, delaySeconds);
}

}  // namespace bc
