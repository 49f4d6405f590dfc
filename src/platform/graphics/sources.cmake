list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/graphics/Mesh.cpp
  src/platform/graphics/Outline.cpp
  src/platform/graphics/ParticleSystem.cpp
  src/platform/graphics/Renderer.cpp
  src/platform/graphics/SkinnedMeshRenderer.cpp
  src/platform/graphics/TrailRenderer.cpp
  src/platform/graphics/WorldBar.cpp
  src/platform/graphics/WorldCircle.cpp
)
