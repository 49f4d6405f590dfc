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
# alone; every other test executable links the game too.
function(bonecall_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT name MATCHES "^platform_")
    list(APPEND ARG_LIBS bonecall_game)
  endif()
  target_link_libraries(${name} PRIVATE bonecall_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  bonecall_configure_target(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
