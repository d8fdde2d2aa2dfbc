# formconv's output: a write that fails (a full device, a file size limit) is an error, and the file
# written, even when it is the input, keeps its old contents; no temporary file stays behind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_failure what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 1)
    message(FATAL_ERROR "${what}: exit '${code}', expected 1: ${err}")
  endif()
  set(last_error "${err}" PARENT_SCOPE)
endfunction()

function(expect_alone file)
  file(GLOB present RELATIVE ${WORK} ${WORK}/*)
  if(NOT present STREQUAL "${file}")
    message(FATAL_ERROR "expected only ${file} in ${WORK}, found: ${present}")
  endif()
endfunction()

# A full device takes nothing: before, the dropped result of the last flush made this a success.
# The device is a node of the test's own where it may make one (as root), so that a converter that
# wrongly renamed over it cannot replace the machine's /dev/full.
set(full /dev/full)
execute_process(COMMAND mknod ${WORK}/full c 1 7 RESULT_VARIABLE made ERROR_QUIET)
if(made EQUAL 0)
  set(full ${WORK}/full)
endif()
expect_failure("totext to ${full}" ${FORMCONV} totext ${DATA}/small.bin ${full})
if(NOT last_error MATCHES "EWriteError: Cannot write file \"${full}\"\\. No space left on device")
  message(FATAL_ERROR "unexpected message: ${last_error}")
endif()
execute_process(COMMAND test -c ${full} RESULT_VARIABLE still_device)
if(NOT still_device EQUAL 0)
  message(FATAL_ERROR "${full} is no longer a device")
endif()
file(REMOVE ${WORK}/full)

# A form large enough to pass the size limit below, in the converter's own text.
set(body "")
foreach(i RANGE 1 3000)
  string(APPEND body "  Item${i} = ${i}\r\n")
endforeach()
file(WRITE ${WORK}/p.txt "object Big: TBig\r\n${body}end\r\n")
file(SHA256 ${WORK}/p.txt before)
execute_process(COMMAND ${FORMCONV} totext ${WORK}/p.txt ${WORK}/p.txt RESULT_VARIABLE code ERROR_VARIABLE err)
file(SHA256 ${WORK}/p.txt after)
if(NOT code EQUAL 0 OR NOT before STREQUAL after)
  message(FATAL_ERROR "totext onto its own input changed it (exit ${code}): ${err}")
endif()
expect_alone(p.txt)

# Output = input under a file size limit far below the form's size: the write fails partway.
file(SIZE ${WORK}/p.txt size)
if(size LESS 20000)
  message(FATAL_ERROR "the test form is too small for the limit: ${size} bytes")
endif()
foreach(direction totext tobinary)
  expect_failure("${direction} onto its input under ulimit -f"
                 sh -c "ulimit -f 8 && exec \"$0\" ${direction} \"$1\" \"$1\"" ${FORMCONV} ${WORK}/p.txt)
  if(NOT last_error MATCHES "EWriteError: Cannot write file \".*p\\.txt\"\\. File too large")
    message(FATAL_ERROR "unexpected message: ${last_error}")
  endif()
  file(SHA256 ${WORK}/p.txt after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${direction}: the input was cut short by a failed write onto itself")
  endif()
  expect_alone(p.txt)
endforeach()
