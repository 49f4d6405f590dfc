#pragma once

#include "content/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <memory>

namespace bc {
class GameObject;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Scene;
class Transform;
struct ParticleSettings;
}  // namespace bc

// The small building blocks the procedural prefabs and scenes are made of: posed children, the
// mesh parts of rigs and weapons, solid scenery and one-system effects.
namespace bc::content {

/// Physics layer of solid scenery (walls, rocks, pillars): it stops missiles.
inline constexpr int ObstacleLayer = layers::Obstacles;

/// A new object under `parent` (a root object when null) at a local position and Euler rotation.
GameObject& ChildAt(Scene& scene, const char* name, Transform* parent, Vector3 localPosition, Vector3 localEuler = {});
/// A new object under `parent` at a local position and Euler rotation: a bone, socket or holder.
GameObject& ChildAt(GameObject& parent, const char* name, Vector3 localPosition, Vector3 localEuler = {});

/// A part drawn in one colour: a child of `parent` (a root object when null) showing `mesh`.
MeshRenderer& MeshPart(Scene& scene, const char* name, Transform* parent, std::shared_ptr<const Mesh> mesh, Color color,
                       Vector3 localPosition, Vector3 localEuler = {});
/// A part of a rig or weapon: a child of `parent` showing `mesh` in `color` at a local pose.
MeshRenderer& MeshPart(GameObject& parent, const char* name, std::shared_ptr<const Mesh> mesh, Color color,
                       Vector3 localPosition, Vector3 localEuler = {});

/// A solid box on the obstacle layer that blocks the hero and cuts a hole in the nav mesh; it
/// fades to see-through while it hides him from the camera.
GameObject& Obstacle(Scene& scene, const char* name, Transform* parent, Vector3 localPosition, Vector3 size, Color color,
                     Vector3 localEuler = {});

/// A prefab of a single particle system playing `settings`.
Template<ParticleSystem> ParticleEffect(const char* name, const ParticleSettings& settings);

}  // namespace bc::content
