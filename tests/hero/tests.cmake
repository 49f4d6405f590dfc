bonecall_add_test_executable(hero_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HeroInGameSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HubTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PermanentUpgradeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerDamageIndicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMeleeAttackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMoverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerStatsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RangeAttackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwingReachTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnitAnimatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponHandlingTest.cpp
)
