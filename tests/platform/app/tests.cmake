bonecall_add_test_executable(platform_app_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameTimeStatsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameTimesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityChooserTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayTest.cpp
)

# The executable itself: exit codes of the command line and a short headless run.
set(_bc_cli_check ${CMAKE_CURRENT_LIST_DIR}/check_cli.sh)
add_test(NAME bonecall_cli COMMAND sh ${_bc_cli_check} $<TARGET_FILE:bonecall>)

# Where the executable keeps its files, and what it refuses to touch.
add_test(NAME bonecall_data_folder COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_data_folder.sh $<TARGET_FILE:bonecall>)
add_test(NAME bonecall_two_processes COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_two_processes.sh $<TARGET_FILE:bonecall>)
# Closing the window in that check goes through a WM_DELETE_WINDOW request, as a window manager's
# close button would send it; xvfb-run has no window manager to do it.
find_package(X11)
if(X11_FOUND)
  add_executable(x_close_window ${CMAKE_CURRENT_LIST_DIR}/x_close_window.c)
  target_link_libraries(x_close_window PRIVATE X11::X11)
  bonecall_configure_target(x_close_window)
  set(_bc_x_close_window $<TARGET_FILE:x_close_window>)
else()
  set(_bc_x_close_window "")
endif()
add_test(NAME bonecall_quit_saves
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_quit_save.sh $<TARGET_FILE:bonecall> ${_bc_x_close_window})
set_tests_properties(bonecall_quit_saves PROPERTIES TIMEOUT 240)
# Recording and replaying runs, and the crash log.
add_test(NAME bonecall_replay COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_replay.sh $<TARGET_FILE:bonecall>)
set_tests_properties(bonecall_replay PROPERTIES TIMEOUT 240)
add_test(NAME bonecall_crash_log COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_crash_log.sh $<TARGET_FILE:bonecall>)
add_test(NAME bonecall_soak COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_soak.sh $<TARGET_FILE:bonecall>)
set_tests_properties(bonecall_soak PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
if(BONECALL_SANITIZE)
  set_tests_properties(bonecall_soak PROPERTIES ENVIRONMENT BONECALL_SANITIZED=1)
endif()
