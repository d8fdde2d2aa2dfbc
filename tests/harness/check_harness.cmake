# cmake -DEXE= [-DEMULATOR=] -DRUNNER= -DWORK= -P check_harness.cmake: the fault program under the
# runner, once for each way of ending; only the clean run may pass.
file(MAKE_DIRECTORY ${WORK})
foreach(fault crash exit fail none)
  set(ENV{HARNESS_FAULT} ${fault})
  execute_process(COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${EMULATOR}" -DEXE=${EXE}
    -DRESULT=${WORK}/${fault}.xml -P ${RUNNER}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(fault STREQUAL "none")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "a clean run was failed:\n${err}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "a run that ended with '${fault}' passed:\n${out}${err}")
  else()
    string(REGEX MATCH "CMake Error at [^\n]*\n  ([^\n]+)" why "${err}")
    set(why "${CMAKE_MATCH_1}")
    message("${fault}: failed as it must (${why})")
  endif()
endforeach()
