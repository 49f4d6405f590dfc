list(APPEND BONECALL_RENDER_SOURCES
  src/platform/render/AudioDevice.cpp
  src/platform/render/SdlInput.cpp
)
list(APPEND BONECALL_RENDER_SOURCES
  src/platform/render/DebugOverlay.cpp
  src/platform/render/FontAtlas.cpp
  src/platform/render/GlRenderer.cpp
  src/platform/render/GlShader.cpp
  src/platform/render/MeshPass.cpp
  src/platform/render/ParticlePass.cpp
  src/platform/render/ScreenUiPass.cpp
  src/platform/render/Screenshot.cpp
  src/platform/render/SpriteBatch.cpp
  src/platform/render/WindowedRunner.cpp
  src/platform/render/WorldSpritePass.cpp
)
