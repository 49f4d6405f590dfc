bonecall_add_test_executable(platform_app_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
)

# The executable itself: exit codes of the command line and a short headless run.
set(_bc_cli_check ${CMAKE_CURRENT_LIST_DIR}/check_cli.sh)
add_test(NAME bonecall_cli COMMAND sh ${_bc_cli_check} $<TARGET_FILE:bonecall>)
