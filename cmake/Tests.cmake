# lumivor_gtest(<test name> <program target> [ARGS ...]): the CTest test that runs a GoogleTest
# program and passes only when the run ended as GoogleTest ends it (cmake/RunGTest.cmake): a crash
# or an early exit fails it whatever the exit status.
function(lumivor_gtest name target)
  cmake_parse_arguments(G "" "" "ARGS" ${ARGN})
  string(REPLACE ";" "\\;" args "${G_ARGS}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DEXE=$<TARGET_FILE:${target}> "-DARGS=${args}"
    -DRESULT=${CMAKE_CURRENT_BINARY_DIR}/${name}-result.xml -P ${CMAKE_SOURCE_DIR}/cmake/RunGTest.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${LUMIVOR_WINE_ENV}")
endfunction()

# One executable is one CTest test: every Wine process start costs seconds.
function(lumivor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LUMIVOR_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  lumivor_gtest(${name} ${name})
endfunction()

# lumivor_on_screen(<test>...): tests whose programs show windows on the one desktop that the Windows
# tests share take turns. Another program's window, even one shown for a moment, can lie over the
# point a drag test asks Windows about or take the focus from a keyboard test.
function(lumivor_on_screen)
  set_property(TEST ${ARGN} APPEND PROPERTY RESOURCE_LOCK screen)
endfunction()

# A libFuzzer target, host build only.
function(lumivor_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES Clang OR NOT LUMIVOR_INSTRUMENT)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
