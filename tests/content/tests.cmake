bonecall_add_test_executable(content_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AnimatorParametersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArmyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutopilotPassTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FightSoundTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeroInSightTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HumanoidRigTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelTripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LooseGearTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LootTripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OffScreenPoseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealPrefabsFightTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenLayoutTest.cpp
)

# The executable's --level option, which enters a corridor at start.
add_test(NAME bonecall_level_option COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_level_option.sh $<TARGET_FILE:bonecall>)
