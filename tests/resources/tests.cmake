bonecall_add_test_executable(resources_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DepositTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeroDiggingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LootTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MinionDiggingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickupTest.cpp
)
