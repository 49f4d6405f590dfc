bonecall_add_test_executable(platform_storage_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DataFolderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveStoreFailureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveStoreTest.cpp
)
