# A form file written by the 32-bit build is read by the 64-bit build and written back, and the
# other way round: the bytes stay the same at every step. FORMCOPY32 and FORMCOPY64 are the two
# builds' formcopy.exe, each run under its own Wine loader; FORM is a text form with a tray icon
# (its icon) and an icon list (its block).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(copy_form tool loader in out)
  execute_process(COMMAND ${loader} ${tool} ${in} ${out} RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out_text)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${tool} ${in} ${out}: exit ${code}: ${err}${out_text}")
  endif()
endfunction()
function(expect_same a b)
  file(SHA256 ${a} first)
  file(SHA256 ${b} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

copy_form(${FORMCOPY32} ${LOADER32} ${FORM} ${WORK}/by32.bin)
copy_form(${FORMCOPY64} ${LOADER64} ${FORM} ${WORK}/by64.bin)
expect_same(${WORK}/by32.bin ${WORK}/by64.bin)
copy_form(${FORMCOPY64} ${LOADER64} ${WORK}/by32.bin ${WORK}/32then64.bin)
expect_same(${WORK}/by32.bin ${WORK}/32then64.bin)
copy_form(${FORMCOPY32} ${LOADER32} ${WORK}/32then64.bin ${WORK}/32then64then32.bin)
expect_same(${WORK}/by32.bin ${WORK}/32then64then32.bin)
# Not an empty agreement: the icon list's block and the icon are in it.
file(READ ${WORK}/by32.bin bytes HEX)
if(NOT bytes MATCHES "49636f6e732e49636f6e73" OR NOT bytes MATCHES "49636f6e2e44617461")  # Icons.Icons, Icon.Data
  message(FATAL_ERROR "the copied form lost its icon or its icon list")
endif()
message(STATUS "same bytes from both architectures")
