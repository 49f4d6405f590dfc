# One place for warnings and sanitizers, applied to every target of the project.
function(bonecall_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(BONECALL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(BONECALL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A GoogleTest executable registered with ctest. Engine-layer tests (platform_*) link the engine
# and its test support alone; every other test executable links the game and its test support too.
function(bonecall_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT name MATCHES "^platform_")
    list(APPEND ARG_LIBS bonecall_testsupport_game bonecall_game)
  endif()
  target_link_libraries(${name} PRIVATE bonecall_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  bonecall_configure_target(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Includes the sources.cmake of each folder in `folders` (relative to `root`, under src/), in order.
# A folder without one stops the configure: a silently skipped folder builds a library that lacks
# its sources and fails later at link time, far from the cause.
macro(bonecall_include_sources root)
  foreach(folder ${ARGN})
    set(_list_file ${CMAKE_CURRENT_SOURCE_DIR}/src/${root}${folder}/sources.cmake)
    if(NOT EXISTS ${_list_file})
      message(FATAL_ERROR "src/${root}${folder} has no sources.cmake: every source folder lists its "
                          "files in one (an empty list is fine)")
    endif()
    include(${_list_file})
  endforeach()
endmacro()

# Every folder under src/`root` must be named in `folders` (or in `ignored`): a new folder left
# out of the lists would never be built.
function(bonecall_check_source_folders root)
  cmake_parse_arguments(ARG "" "" "FOLDERS;IGNORED" ${ARGN})
  file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/src/${root}
       ${CMAKE_CURRENT_SOURCE_DIR}/src/${root}*)
  foreach(entry ${_entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/src/${root}${entry}
       AND NOT entry IN_LIST ARG_FOLDERS AND NOT entry IN_LIST ARG_IGNORED)
      message(FATAL_ERROR "src/${root}${entry} is not in the source folders of CMakeLists.txt: "
                          "add it there (with a sources.cmake) so it is built")
    endif()
  endforeach()
endfunction()
