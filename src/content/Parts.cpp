/*
 * Creates posed objects and adds to them what makes them visible, solid or sparkling. Everything
 * placed in a scene passes through the ChildAt overload that takes a Scene, so naming, parenting
 * and posing happen in one spot. The overloads taking a GameObject only look up its scene and
 * transform and forward to the others.
 */
#include "content/Parts.h"

#include "platform/camera/FadingOccluder.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"

#include <utility>

namespace bc::content {

GameObject& ChildAt(Scene& scene, const char* name, Transform* parent, Vector3 localPosition, Vector3 localEuler) {
    GameObject& go = scene.CreateObject(name, parent);
    // Set after the object has its parent, so the pose is relative to that parent.
    go.GetTransform().SetLocalPosition(localPosition);
    go.GetTransform().SetLocalEulerAngles(localEuler);
    return go;
}

GameObject& ChildAt(GameObject& parent, const char* name, Vector3 localPosition, Vector3 localEuler) {
    return ChildAt(parent.GetScene(), name, &parent.GetTransform(), localPosition, localEuler);
}

MeshRenderer& MeshPart(Scene& scene, const char* name, Transform* parent, std::shared_ptr<const Mesh> mesh, Color color,
                       Vector3 localPosition, Vector3 localEuler) {
    return ChildAt(scene, name, parent, localPosition, localEuler).AddComponent<MeshRenderer>(std::move(mesh), color);
}

MeshRenderer& MeshPart(GameObject& parent, const char* name, std::shared_ptr<const Mesh> mesh, Color color,
                       Vector3 localPosition, Vector3 localEuler) {
    return MeshPart(parent.GetScene(), name, &parent.GetTransform(), std::move(mesh), color, localPosition, localEuler);
}

// One `size` feeds the mesh, the collider and the nav mesh source; keep them equal, or the hero
// would collide with or path around something other than what is drawn.
GameObject& Obstacle(Scene& scene, const char* name, Transform* parent, Vector3 localPosition, Vector3 size, Color color,
                     Vector3 localEuler) {
    GameObject& go = ChildAt(scene, name, parent, localPosition, localEuler);
    go.SetLayer(ObstacleLayer);
    go.AddComponent<MeshRenderer>(Mesh::Box(size), color);
    go.AddComponent<BoxCollider>().SetSize(size);
    go.AddComponent<NavMeshSource>(NavMeshSourceKind::Obstacle, Vector3{}, size);
    // Anything he can walk behind turns see-through while it hides him from the camera.
    go.AddComponent<FadingOccluder>();
    return go;
}

Template<ParticleSystem> ParticleEffect(const char* name, const ParticleSettings& settings) {
    // Captures the settings by copy, since callers such as RiseParticles pass a temporary that is
    // gone after the call.
    return Template<ParticleSystem>(Prefab(name, [settings](GameObject& root) {
        root.AddComponent<ParticleSystem>().SetSettings(settings);
    }));
}

}  // namespace bc::content
