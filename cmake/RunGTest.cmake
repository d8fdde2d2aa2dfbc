# cmake -DEXE=<program> [-DEMULATOR=wine] [-DARGS=a;b] -DRESULT=<file.xml> -P RunGTest.cmake
#
# Runs one GoogleTest program and passes only when the whole run ended as GoogleTest ends it. A
# program can stop early and still exit 0 (a crash under Wine, an exit() from a test, a thread that
# ends the process), so the exit status alone proves nothing: the run must also write its result
# file, report every test it listed as run, none failed, and Wine must not have reported a crash.
foreach(var EXE RESULT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunGTest.cmake needs -D${var}=")
  endif()
endforeach()
set(command ${EMULATOR} ${EXE} ${ARGS})

function(fail why)
  message(FATAL_ERROR "${why}")
endfunction()

# The tests the run must report: GoogleTest's own listing under the same arguments.
execute_process(COMMAND ${command} --gtest_list_tests
  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err)
if(NOT status EQUAL 0)
  fail("listing the tests failed (${status}):\n${listing}${listing_err}")
endif()
string(REGEX MATCHALL "\n  [A-Za-z_0-9/]+" names "\n${listing}")
list(FILTER names EXCLUDE REGEX "DISABLED_")
list(LENGTH names expected)
if(expected EQUAL 0)
  fail("the program lists no tests:\n${listing}")
endif()

# The result file is named relative to the program's folder: a Windows program under Wine reads
# a Unix path as one on its current drive.
file(REMOVE ${RESULT})
get_filename_component(result_dir ${RESULT} DIRECTORY)
get_filename_component(result_name ${RESULT} NAME)
execute_process(COMMAND ${command} --gtest_output=xml:${result_name} WORKING_DIRECTORY ${result_dir}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# ctest keeps a passing test's output in its log, where the benchmarks' figures are read.
message("${out}${err}")

if(err MATCHES "wine: Unhandled|Unhandled exception")
  fail("the program crashed (Wine reported an unhandled exception)")
endif()
if(NOT status EQUAL 0)
  fail("the program exited with status ${status}")
endif()
if(NOT EXISTS ${RESULT})
  fail("the program ended before GoogleTest wrote its result file: it stopped early")
endif()
file(READ ${RESULT} xml LIMIT 4096)
if(NOT xml MATCHES "<testsuites tests=\"([0-9]+)\" failures=\"([0-9]+)\" disabled=\"([0-9]+)\" errors=\"([0-9]+)\"")
  fail("the result file has no summary")
endif()
math(EXPR ran "${CMAKE_MATCH_1} - ${CMAKE_MATCH_3}")
if(NOT ran EQUAL expected)
  fail("${ran} tests ran of the ${expected} listed")
endif()
if(NOT CMAKE_MATCH_2 EQUAL 0 OR NOT CMAKE_MATCH_4 EQUAL 0)
  fail("${CMAKE_MATCH_2} failures and ${CMAKE_MATCH_4} errors in the result file")
endif()
