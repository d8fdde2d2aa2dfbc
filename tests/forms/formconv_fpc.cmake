# formconv beside Free Pascal's converter (Debian's fp-compiler): a text form with strings in
# several scripts, as Delphi (#n codes) and Lazarus (UTF-8 in quotes) write them, gives the same
# binary form with both, and ours gives the text back byte for byte.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FPC} -O2 -FE${WORK} -o${WORK}/fpc_formconv ${SOURCE}/bench/fpc_formconv.pas
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "fpc failed: ${out}")
endif()
set(form ${SOURCE}/tests/data/forms/languages.txt)
foreach(step "${WORK}/fpc_formconv;tobinary;${form};${WORK}/fpc.bin"
             "${FORMCONV};tobinary;${form};${WORK}/ours.bin"
             "${FORMCONV};totext;${WORK}/fpc.bin;${WORK}/back.txt")
  execute_process(COMMAND ${step} RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${step}: ${err}")
  endif()
endforeach()
file(SHA256 ${WORK}/fpc.bin theirs)
file(SHA256 ${WORK}/ours.bin ours)
if(NOT theirs STREQUAL ours)
  message(FATAL_ERROR "languages.txt: the binary form differs from Free Pascal's")
endif()
file(SHA256 ${form} original)
file(SHA256 ${WORK}/back.txt back)
if(NOT original STREQUAL back)
  message(FATAL_ERROR "languages.txt did not come back identical from Free Pascal's binary form")
endif()
