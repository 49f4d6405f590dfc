bonecall_add_test_executable(platform_graphics_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FacingTrianglesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FogFreeRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutlineTilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderersTest.cpp
)
