bonecall_add_test_executable(enemies_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DestinationFeedTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyAttackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyDamageIndicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyMovementTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemySpawnerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FacingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FightSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TargetingTest.cpp
)
