bonecall_add_test_executable(hero_combat_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PermanentUpgradeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMeleeAttackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RangeAttackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwingReachTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponHandlingTest.cpp
)
