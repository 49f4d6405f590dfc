list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/physics/BoxCollider.cpp
  src/platform/physics/CapsuleCollider.cpp
  src/platform/physics/CharacterController.cpp
  src/platform/physics/Collider.cpp
  src/platform/physics/MeshCollider.cpp
  src/platform/physics/Physics.cpp
  src/platform/physics/PhysicsWorld.cpp
  src/platform/physics/Rigidbody.cpp
  src/platform/physics/SpherePrimitiveAlgorithm.cpp
  src/platform/physics/SphereCollider.cpp
)
